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

// Identity of a bound member function: the object and the bytes of the member pointer.
struct ListenerKey {
    const void* object = nullptr;
    std::string method;  // raw bytes of the member pointer; empty for an anonymous listener
    bool operator==(const ListenerKey&) const = default;
    bool Bound() const { return object != nullptr; }

    template <class T, class M>
    static ListenerKey Of(const T* object, M method) {
        ListenerKey key{object, std::string(sizeof(M), '\0')};
        std::memcpy(key.method.data(), &method, sizeof(M));
        return key;
    }
};

template <class... Args>
class UiEvent {
public:
    using Callback = std::function<void(Args...)>;

    // An anonymous run-time listener; only RemoveAllListeners() or the returned id remove it.
    int AddListener(Callback callback) { return Add({}, std::move(callback), false); }

    // A run-time listener bound to obj->method (the method may belong to a base of obj's class).
    template <class T, class C, class R, class... P>
        requires std::is_base_of_v<C, T>
    int AddListener(T* obj, R (C::*method)(P...)) {
        C* self = obj;
        if constexpr (sizeof...(P) == 0 && sizeof...(Args) > 0) {
            return Add(ListenerKey::Of(static_cast<const C*>(self), method), [self, method](Args...) { (self->*method)(); },
                       false);
        } else {
            return Add(ListenerKey::Of(static_cast<const C*>(self), method),
                       [self, method](Args... args) { (self->*method)(args...); }, false);
        }
    }

    // A listener set by the layout; it survives RemoveAllListeners().
    int AddPersistentListener(Callback callback) { return Add({}, std::move(callback), true); }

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
                listener.callback(args...);
            } catch (const std::exception& e) {
                Log::Error(std::string("Exception in an event listener: ") + e.what());
            } catch (...) {
                Log::Error("Unknown exception in an event listener");
            }
        }
    }

private:
    struct Listener {
        int id;
        ListenerKey key;
        Callback callback;
        bool persistent;
    };

    int Add(ListenerKey key, Callback callback, bool persistent) {
        int id = ++lastId_;
        listeners_.push_back({id, std::move(key), std::move(callback), persistent});
        return id;
    }

    std::vector<Listener> listeners_;
    int lastId_ = 0;
};

}  // namespace engine
