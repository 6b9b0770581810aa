/*
 * Keeps the failure count and the tracked job on which the ad controllers build their retries.
 */
#include "ads/applovin_base_controller.h"

#include <algorithm>
#include <cmath>

ApplovinBaseController::ApplovinBaseController(std::string key, const AdControllerContext& controllerContext)
    : context(controllerContext) {
    adsKey = std::move(key);
}

double ApplovinBaseController::BackOffDelay() {
    ++retryAttempt;
    // The count already includes this failure: the first gives 2^1 = 2, the seventh min(6, 7) = 6
    // and so 64.
    return std::pow(2.0, std::min(6, retryAttempt));
}

void ApplovinBaseController::StartTrackedLoad(engine::Routine load, std::string label) {
    // Otherwise an earlier load still waiting out its delay would reach the SDK as well.
    if (loadAdJob.Valid()) context.jobs.Kill(loadAdJob);
    loadAdJob = context.jobs.Make(std::move(load), std::move(label), context.owner);
    context.jobs.Start(loadAdJob);
}

void ApplovinBaseController::StartUntrackedLoad(engine::Routine load, std::string label) {
    context.jobs.Run(std::move(load), std::move(label), context.owner);
}
