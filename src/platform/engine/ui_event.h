// UiEvent: the click and value-changed events of widgets, and the app's own main-thread events.
// Listeners added by the layout are persistent; RemoveAllListeners() removes only those added at
// run time. A listener bound to (object, member function) can be removed by naming the same pair.
// Raising copies the list first, so a listener may add or remove listeners while it runs; a
// listener that throws is logged and the others still run. Main thread only.
//
// A ListenerScope takes listeners off in bulk without touching the events that hold them: a
// listener tied to a scope, and every run-time listener of an event that the scope clears, is gone
// as of the scope's Close(), as if removed then. The event notices at its next use (raising,
// adding, removing, counting), before anything else, so nothing can tell the difference; a
// screen switching off writes to its own memory instead of to each of its buttons.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/log.h"

namespace engine {

// Identity of a bound member function: the object and the bytes of the member pointer, held in
// place, so that binding and unbinding a listener allocates nothing.
struct ListenerKey {
    const void* object = nullptr;
    alignas(void*) unsigned char method[2 * sizeof(void*)] = {};  // zero for an anonymous listener
    bool operator==(const ListenerKey&) const = default;
    bool Bound() const { return object != nullptr; }

    template <class T, class M>
    static ListenerKey Of(const T* object, M method) {
        static_assert(sizeof(M) <= sizeof(ListenerKey::method), "a member pointer wider than two words");
        ListenerKey key;
        key.object = object;
        std::memcpy(key.method, &method, sizeof(M));
        return key;
    }
};

// What a component keeps to take its listeners off in bulk (see the top of this file). Closing it
// is one write to a counter inside it; the events reach the counter through a small shared record,
// which keeps the count once the scope is gone, so an event outliving the scope's owner still reads
// live memory.
class ListenerScope {
public:
    ListenerScope() = default;
    ~ListenerScope() {
        if (record_) {
            record_->closesAtEnd = closes_;
            record_->scope = nullptr;
        }
    }
    ListenerScope(const ListenerScope&) = delete;
    ListenerScope& operator=(const ListenerScope&) = delete;

    // Every listener tied to the scope until now, and every run-time listener of the events it
    // clears, is removed as of this call. Listeners tied afterwards live until the next Close().
    void Close() { ++closes_; }

private:
    template <class... Args>
    friend class UiEvent;
    struct Record {
        const ListenerScope* scope;
        std::uint64_t closesAtEnd = 0;
        std::uint64_t Closes() const { return scope != nullptr ? scope->closes_ : closesAtEnd; }
    };
    std::shared_ptr<const Record> Shared() const {
        if (!record_) record_ = std::make_shared<Record>(Record{this});
        return record_;
    }

    std::uint64_t closes_ = 0;
    mutable std::shared_ptr<Record> record_;  // made when the first tie is made
};

template <class... Args>
class UiEvent {
public:
    using Callback = std::function<void(Args...)>;

    // An anonymous run-time listener; only RemoveAllListeners() or the returned id remove it.
    int AddListener(Callback callback) { return Add({}, nullptr, std::move(callback), false); }

    // A run-time listener bound to obj->method (the method may belong to a base of obj's class).
    template <class T, class C, class R, class... P>
    requires std::is_base_of_v<C, T>
    int AddListener(T* obj, R (C::*method)(P...)) {
        const C* self = obj;
        return Add(ListenerKey::Of(self, method), &CallBound<C, R, P...>, {}, false);
    }

    // The same, tied to `scope`: it is also removed when the scope is next closed.
    template <class T, class C, class R, class... P>
    requires std::is_base_of_v<C, T>
    int AddListener(T* obj, R (C::*method)(P...), const ListenerScope& scope) {
        const C* self = obj;
        const int id = Add(ListenerKey::Of(self, method), &CallBound<C, R, P...>, {}, false);
        Listener& added = listeners_.back();
        added.scope = scope.Shared();
        added.scopeCloses = added.scope->Closes();
        ++tied_;
        return id;
    }

    // A listener set by the layout; it survives RemoveAllListeners().
    int AddPersistentListener(Callback callback) { return Add({}, nullptr, std::move(callback), true); }

    // Each later Close() of `scope` removes the run-time listeners the event holds then, as
    // RemoveAllListeners() would. Asking again for the same scope changes nothing.
    void ClearWith(const ListenerScope& scope) {
        Settle();
        const auto record = scope.Shared();
        for (const auto& clearer : clearers_)
            if (clearer.scope == record) return;
        clearers_.push_back({record, record->Closes()});
    }

    // Removes one run-time listener bound to obj->method (the latest added), if any.
    template <class T, class C, class R, class... P>
    requires std::is_base_of_v<C, T>
    void RemoveListener(const T* obj, R (C::*method)(P...)) {
        Settle();
        auto key = ListenerKey::Of(static_cast<const C*>(obj), method);
        for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
            if (!it->persistent && it->key == key) {
                listeners_.erase(std::next(it).base());
                return;
            }
        }
    }
    void RemoveListener(int id) {
        Settle();
        std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
    }
    void RemoveAllListeners() {
        Settle();
        std::erase_if(listeners_, [](const Listener& l) { return !l.persistent; });
    }

    std::size_t RuntimeListenerCount() const {
        Settle();
        std::size_t n = 0;
        for (auto& l : listeners_) n += l.persistent ? 0 : 1;
        return n;
    }
    // How many run-time listeners are bound to the same (object, method) more than once.
    std::size_t DuplicateBindings() const {
        Settle();
        std::size_t duplicates = 0;
        for (std::size_t i = 0; i < listeners_.size(); ++i)
            for (std::size_t j = i + 1; j < listeners_.size(); ++j)
                if (listeners_[i].key.Bound() && listeners_[i].key == listeners_[j].key) ++duplicates;
        return duplicates;
    }

    void Invoke(Args... args) const {
        Settle();
        auto snapshot = listeners_;
        for (auto& listener : snapshot) {
            try {
                if (listener.bound != nullptr)
                    listener.bound(listener.key, args...);
                else
                    listener.callback(args...);
            } catch (const std::exception& e) {
                Log::Error(std::string("Exception in an event listener: ") + e.what());
            } catch (...) {
                Log::Error("Unknown exception in an event listener");
            }
        }
    }

private:
    // Calls the member function that a bound listener's key names.
    using Bound = void (*)(const ListenerKey&, Args...);
    template <class C, class R, class... P>
    static void CallBound(const ListenerKey& key, Args... args) {
        R (C::*method)(P...);
        std::memcpy(&method, key.method, sizeof(method));
        C* self = const_cast<C*>(static_cast<const C*>(key.object));
        if constexpr (sizeof...(P) == 0 && sizeof...(Args) > 0)
            (self->*method)();
        else
            (self->*method)(args...);
    }

    struct Listener {
        int id;
        ListenerKey key;
        Bound bound;        // for a bound listener; else
        Callback callback;  // for an anonymous or persistent one
        bool persistent;
        // For one tied to a scope: the scope's count of closes, and its value when tied.
        std::shared_ptr<const ListenerScope::Record> scope = nullptr;
        std::uint64_t scopeCloses = 0;
    };
    struct Clearer {
        std::shared_ptr<const ListenerScope::Record> scope;
        std::uint64_t seen;  // the closes already applied
    };

    int Add(ListenerKey key, Bound bound, Callback callback, bool persistent) {
        Settle();
        int id = ++lastId_;
        listeners_.push_back({id, key, bound, std::move(callback), persistent});
        return id;
    }

    // Applies the closes of scopes since the event was last used: every listener there now was
    // there when they happened, since each use settles first.
    void Settle() const {
        if (tied_ == 0 && clearers_.empty()) return;
        bool cleared = false;
        for (auto& clearer : clearers_) {
            if (const std::uint64_t closes = clearer.scope->Closes(); closes != clearer.seen) {
                clearer.seen = closes;
                cleared = true;
            }
        }
        const auto gone = [cleared](const Listener& l) {
            return (cleared && !l.persistent) || (l.scope != nullptr && l.scope->Closes() != l.scopeCloses);
        };
        if (!cleared && std::none_of(listeners_.begin(), listeners_.end(), gone)) return;
        std::erase_if(listeners_, gone);
        tied_ = static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                                       [](const Listener& l) { return l.scope != nullptr; }));
    }

    mutable std::vector<Listener> listeners_;
    mutable std::vector<Clearer> clearers_;
    mutable std::size_t tied_ = 0;  // at least the listeners tied to a scope
    int lastId_ = 0;
};

}  // namespace engine
