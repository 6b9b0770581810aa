/*
 * Runs each connectivity check as a coroutine job and keeps one shared helper in static state.
 * Instance goes through Init, which creates the helper on demand, while OnCreate lets a helper
 * already in the scene claim the role. The pointer counts only while its weak lifetime handle has
 * not expired, so a destroyed helper is replaced and not used again.
 */
#include "core/internet_helper.h"

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/services.h"
#include "platform/http/http_client.h"
#include "platform/layout/fields.h"

InternetHelper& InternetHelper::Instance(engine::Scene& scene) {
    Init(scene);
    return *instance;
}

// Pointer and lifetime handle change together; null clears both, which the next Init takes as
// having no instance.
void InternetHelper::SetInstance(InternetHelper* value) {
    instance = value;
    instanceLife = value ? value->Lifetime() : std::weak_ptr<const void>();
}

void InternetHelper::Init(engine::Scene& scene) {
    if (instance != nullptr && !instanceLife.expired()) return;
    SetInstance(&scene.CreateRoot("InternetHelper").AddComponent<InternetHelper>());
}

void InternetHelper::OnCreate() {
    if (instance == nullptr || instanceLife.expired()) SetInstance(this);
}

void InternetHelper::ResetStatics() {
    SetInstance(nullptr);
}

void InternetHelper::CheckInternetConnection(std::function<void(bool)> result) {
    RunJob(CheckConnectionInternal(std::move(result)), "InternetHelper check");
}

engine::Routine InternetHelper::CheckConnectionInternal(std::function<void(bool)> result) {
    auto* http = Platform().http;
    if (http == nullptr) {
        // A host without an HTTP client has no network to reach.
        if (result) result(false);
        co_return;
    }
    // Any answer that is not an error tells that the network is there; its body is not wanted.
    auto settings = http->Settings().request;
    // The settings are a copy, so asking for the status only affects this one request.
    settings.statusOnly = true;
    auto request = http->Get(checkHost, settings);
    co_await request;
    // An empty callback is allowed: the request still runs, but nothing is reported.
    if (!result) co_return;
    switch (request->Result()) {
        case platform::HttpResult::Success:
            result(true);
            break;
        case platform::HttpResult::ConnectionError:
        case platform::HttpResult::ProtocolError:
        case platform::HttpResult::DataProcessingError:
            result(false);
            break;
        case platform::HttpResult::InProgress:
            break;
    }
}

void InternetHelper::Describe(layout::ComponentFields& f) {
    f.Field("checkHost", &InternetHelper::checkHost);
}
