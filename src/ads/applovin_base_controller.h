// ApplovinBaseController: what the four ad format controllers share: the ad unit key, the load-failure
// count with its exponential back-off (2, 4, 8, 16, 32, then 64 seconds for every further failure), and
// the one delayed load a controller may stop again. Controllers are plain objects owned by the ad
// manager; their handlers run on the main thread only, and their jobs end with the manager.
#pragma once

#include <string>

#include "platform/engine/routine.h"
#include "platform/engine/routine_scheduler.h"

namespace engine {
class Clock;
}
namespace platform::ads {
class MediationSdk;
}
class SdkEventForwarder;

// What a controller reaches, handed over by the ad manager that owns it.
struct AdControllerContext {
    platform::ads::MediationSdk& sdk;
    engine::JobScheduler& jobs;
    // Hands the SDK's events to the main thread before a handler runs.
    SdkEventForwarder& events;
    // The manager: a controller's jobs never outlive it.
    engine::RoutineOwner owner;
    const engine::Clock& clock;
};

class ApplovinBaseController {
public:
    const std::string& AdsKey() const { return adsKey; }
    int RetryAttempt() const { return retryAttempt; }
    // The tracked delayed load (invalid until the first one starts).
    const engine::JobHandle& TrackedLoad() const { return loadAdJob; }

protected:
    ApplovinBaseController(std::string key, const AdControllerContext& context);
    ~ApplovinBaseController() = default;
    ApplovinBaseController(const ApplovinBaseController&) = delete;
    ApplovinBaseController& operator=(const ApplovinBaseController&) = delete;

    // Counts one more failure and returns the wait before the next attempt, in seconds.
    double BackOffDelay();
    // Kills the tracked load, if any, and starts this one as the tracked load.
    void StartTrackedLoad(engine::Routine load, std::string label);
    // Starts a load that nothing stops (the tracked load is left alone).
    void StartUntrackedLoad(engine::Routine load, std::string label);

    std::string adsKey = "Default";
    int retryAttempt = 0;
    engine::JobHandle loadAdJob;
    AdControllerContext context;
};
