/*
 * Relays SDK callbacks to the main thread through state shared with every wrapper, so a wrapper
 * that outlives the forwarder still finds a valid mutex and a null dispatcher.
 */
#include "ads/sdk_event_forwarder.h"

SdkEventForwarder::SdkEventForwarder(engine::MainThreadDispatcher& dispatcher, engine::RoutineOwner owner,
                                     std::string label)
    : shared_(std::make_shared<Shared>()) {
    shared_->dispatcher = &dispatcher;
    shared_->owner = std::move(owner);
    shared_->label = std::move(label);
}

SdkEventForwarder::~SdkEventForwarder() {
    Detach();
}

void SdkEventForwarder::Detach() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->dispatcher = nullptr;
    }
    // Runs after the lock is released, so the mutex is not held while calling into an SDK event.
    for (auto& unsubscribe : subscriptions_) unsubscribe();
    subscriptions_.clear();
}

void SdkEventForwarder::Post(Shared& shared, std::function<void()> action) {
    // Held through Enqueue, so no post is still under way once Detach returns.
    std::lock_guard lock(shared.mutex);
    if (shared.dispatcher == nullptr) return;
    shared.dispatcher->Enqueue(std::move(action), shared.owner, shared.label);
}
