// A small scene for the ad tests: a virtual clock with quarter-second frames (so waits land on exact
// times), a recording mediation SDK, and helpers that run frames until something happens.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/applovin_base_controller.h"
#include "ads/fake_mediation_sdk.h"
#include "ads/sdk_event_forwarder.h"
#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace adstest {

inline constexpr double kStep = 0.25;

inline engine::WallClock::time_point FixedWallStart() {
    return engine::WallClock::time_point(std::chrono::seconds(1'700'000'000));
}

// Runs frames until `done` holds or `limit` virtual seconds have passed; true when it held.
inline bool RunUntil(engine::Scene& scene, const engine::VirtualClock& clock,
                     const std::function<bool()>& done, double limit = 300) {
    const double end = clock.Time() + limit;
    while (!done()) {
        if (clock.Time() > end) return false;
        scene.RunFrame();
    }
    return true;
}

inline void RunFor(engine::Scene& scene, const engine::VirtualClock& clock, double seconds) {
    const double end = clock.Time() + seconds;
    while (clock.Time() < end) scene.RunFrame();
}

inline std::vector<std::string> LogTexts() {
    std::vector<std::string> out;
    for (const auto& line : engine::Log::Lines()) out.push_back(line.text);
    return out;
}

inline int LogCount(const std::string& text) {
    int n = 0;
    for (const auto& line : engine::Log::Lines()) n += line.text == text ? 1 : 0;
    return n;
}

// Controllers on their own, owned by a plain component that stands for the ad manager.
struct ControllerScene {
    engine::VirtualClock clock{kStep, FixedWallStart()};
    FakeMediationSdk sdk{clock};
    engine::Scene scene{clock};
    engine::Component* owner = nullptr;
    std::unique_ptr<SdkEventForwarder> forwarder;

    ControllerScene() {
        engine::Log::Clear();
        owner = &scene.CreateRoot("Ads").AddComponent<engine::Component>();
        scene.Start();
        forwarder =
            std::make_unique<SdkEventForwarder>(scene.Dispatcher(), owner->AsOwner(), "test ad event");
    }
    ~ControllerScene() { forwarder->Detach(); }

    AdControllerContext Context() { return {sdk, scene.Jobs(), *forwarder, owner->AsOwner(), clock}; }

    bool RunUntil(const std::function<bool()>& done, double limit = 300) {
        return adstest::RunUntil(scene, clock, done, limit);
    }
    void RunFor(double seconds) { adstest::RunFor(scene, clock, seconds); }
    void Frame() { scene.RunFrame(); }
};

inline platform::ads::ErrorInfo NoFill() {
    return platform::ads::MakeError(platform::ads::AdErrorCode::NoFill);
}
inline platform::ads::AdInfo Info(const std::string& unit) {
    return {unit, "Fake", platform::ads::AdFormat::Interstitial};
}

}  // namespace adstest
