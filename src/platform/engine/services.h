// Services: the platform services of one running app, as components reach them (Platform()).
// The host fills it before the scene starts; the engine's own parts (clock, input, routines, jobs,
// dispatcher, tweens) come from the scene. A service the host does not offer is null.
#pragma once

namespace engine {
class Clock;
class Random;
class Input;
class RoutineScheduler;
class JobScheduler;
class MainThreadDispatcher;
class TextMetrics;
namespace tween {
class TweenRunner;
}
}  // namespace engine

namespace platform {
class PrefStore;
class HttpClient;
struct AppPaths;
class ExternalOpener;
class Audio;
class Screen;
namespace ads {
class MediationSdk;
class NativeAdSdk;
}  // namespace ads
namespace review {
class ReviewService;
}
namespace localization {
class LocalizationSystem;
}
namespace java {
struct JavaHost;
class PluginFaultPlan;
}  // namespace java
}  // namespace platform

namespace engine {

struct Services {
    // The engine's own, owned by the scene.
    Clock* clock = nullptr;
    Random* random = nullptr;
    Input* input = nullptr;
    RoutineScheduler* routines = nullptr;
    JobScheduler* jobs = nullptr;
    MainThreadDispatcher* dispatcher = nullptr;
    tween::TweenRunner* tweens = nullptr;

    // The host's.
    platform::PrefStore* prefs = nullptr;
    platform::HttpClient* http = nullptr;
    platform::AppPaths* paths = nullptr;
    platform::ExternalOpener* opener = nullptr;
    platform::Audio* audio = nullptr;
    platform::Screen* screen = nullptr;
    platform::ads::MediationSdk* mediation = nullptr;
    platform::ads::NativeAdSdk* nativeAds = nullptr;
    platform::review::ReviewService* review = nullptr;
    platform::localization::LocalizationSystem* localization = nullptr;
    platform::java::JavaHost* java = nullptr;
    platform::java::PluginFaultPlan* pluginFaults = nullptr;  // headless only: scripted plugin failures
    const TextMetrics* textMetrics = nullptr;  // null: the even estimate
    // Work handed to a background thread is waited for within the frame that looks for its answer,
    // so that the same inputs give the same frames (the headless host and its scenarios).
    bool deterministic = false;
};

}  // namespace engine
