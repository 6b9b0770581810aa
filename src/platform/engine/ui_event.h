// UiEvent: the click and value-changed events of widgets, and the app's own main-thread events.
// Listeners added by the layout are persistent; RemoveAllListeners() removes only those added at
// run time. A listener bound to (object, member function) can be removed by naming the same pair.
// Raising copies the list first, so a listener may add or remove listeners while it runs; a
// listener that throws is logged and the others still run. Main thread only.
#pragma once

#include <cstring>
#include <functional>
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

    // A listener set by the layout; it survives RemoveAllListeners().
    int AddPersistentListener(Callback callback) { return Add({}, nullptr, std::move(callback), true); }

    // Removes one run-time listener bound to obj->method (the latest added), if any.
    template <class T, class C, class R, class... P>
        requires std::is_base_of_v<C, T>
    void RemoveListener(const T* obj, R (C::*method)(P...)) {
        auto key = ListenerKey::Of(static_cast<const C*>(obj), method);
        for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
            if (!it->persistent && it->key == key) {
                listeners_.erase(std::next(it).base());
                return;
            }
        }
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
    }
    void RemoveAllListeners() {
        std::erase_if(listeners_, [](const Listener& l) { return !l.persistent; });
    }

    std::size_t RuntimeListenerCount() const {
        std::size_t n = 0;
        for (auto& l : listeners_) n += l.persistent ? 0 : 1;
        return n;
    }
    // How many run-time listeners are bound to the same (object, method) more than once.
    std::size_t DuplicateBindings() const {
        std::size_t duplicates = 0;
        for (std::size_t i = 0; i < listeners_.size(); ++i)
            for (std::size_t j = i + 1; j < listeners_.size(); ++j)
                if (listeners_[i].key.Bound() && listeners_[i].key == listeners_[j].key) ++duplicates;
        return duplicates;
    }

    void Invoke(Args... args) const {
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
    };

    int Add(ListenerKey key, Bound bound, Callback callback, bool persistent) {
        int id = ++lastId_;
        listeners_.push_back({id, key, bound, std::move(callback), persistent});
        return id;
    }

    std::vector<Listener> listeners_;
    int lastId_ = 0;
};

}  // namespace engine
