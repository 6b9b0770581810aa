// InternetHelper: answers whether the internet can be reached by fetching a public web host and
// reporting the outcome to a callback as a boolean, later, on the main thread. The first use makes its
// own scene object; each check is an independent job and nothing is cached, logged or retried.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace engine {
class Scene;
}
namespace layout {
class ComponentFields;
}

class InternetHelper : public engine::Component {
public:
    // The host fetched by a check: a bare host name (optionally with a port), no scheme and no path; the
    // HTTP client makes "http://HOST/" of it. Which public host to ask belongs to the deployment.
    std::string checkHost = "example.com";

    // The live service; Init() makes one first when there is none.
    static InternetHelper& Instance(engine::Scene& scene);
    static void SetInstance(InternetHelper* value);
    // Makes a root object "InternetHelper" with the service on it, unless a live one exists.
    static void Init(engine::Scene& scene);

    // Starts a check as a job and returns at once; `result` gets true (an answer that is not an error
    // status) or false (no connection, an error status, a body that could not be taken in).
    void CheckInternetConnection(std::function<void(bool)> result);
    engine::Routine CheckConnectionInternal(std::function<void(bool)> result);

    // A layout may place the service itself, with its own check host: it becomes the instance when
    // there is no live one.
    void OnCreate() override;

    static void ResetStatics();

    static void Describe(layout::ComponentFields& f);

private:
    static inline InternetHelper* instance = nullptr;
    static inline std::weak_ptr<const void> instanceLife;
};
