// AppInstance: one run of the app: the platform services, the scene loaded from the layout, the
// injection container, and the frame loop, as every host (headless, desktop, command line) starts
// them. A host supplies what differs between hosts (clock, opener, audio, screen, text metrics,
// whether the sandboxes run deterministically); everything else is built here the same way.
// Ending the app is destroying the instance; a restart is a new instance on the same data folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/sandbox_ad_network.h"
#include "platform/ads/sandbox_banner_button.h"
#include "platform/audio/audio.h"
#include "platform/engine/clock.h"
#include "platform/engine/scene.h"
#include "platform/engine/widgets/focus_navigator.h"
#include "platform/files/app_paths.h"
#include "platform/files/external_opener.h"
#include "platform/files/read_limits.h"
#include "platform/http/http_client.h"
#include "platform/inject/container.h"
#include "platform/java/java_host.h"
#include "platform/java/plugin_fault_plan.h"
#include "platform/layout/layout_loader.h"
#include "platform/localization/localization_system.h"
#include "platform/prefs/pref_store.h"
#include "platform/review/sandbox_review_service.h"
#include "platform/screen/screen.h"

namespace host {

struct AppOptions {
    std::string assetsDir;     // the read-only asset folder
    std::string dataDir;       // the writable persistent data folder
    std::string layoutFile;    // empty: <assetsDir>/layouts/default.json
    std::uint64_t seed = 1;    // random draws and sandbox outcomes
    std::string gameDir;       // the game's data folder (empty: the usual one, UserFolders)
    std::string downloadsDir;  // where manual installs save (empty: the usual one, UserFolders)
    platform::ads::SandboxAdSettings ads;
    platform::review::SandboxReviewSettings review;
    platform::HttpSettings http;
    platform::ReadLimits files;  // how large each kind of outside file may be
};

// What a host provides; the instance keeps references, so these must outlive it.
struct HostParts {
    engine::Clock& clock;
    platform::ExternalOpener& opener;
    platform::Audio& audio;
    platform::Screen& screen;
    const engine::TextMetrics* textMetrics = nullptr;
    bool deterministic = false;  // sandboxes wait for their worker threads each frame
    platform::java::PluginFaultPlan* pluginFaults = nullptr;  // scripted plugin failures (headless)
};

// The app's side: which component types a layout may name, and the app's checks of a loaded layout.
using AppCatalogue = std::function<void(layout::ComponentRegistry&)>;

class AppInstance {
public:
    // Loads the layout and fills the injection points; throws layout::LayoutError or
    // inject::InjectionError (one clear line) when the layout is unusable.
    AppInstance(const AppOptions& options, HostParts parts, const AppCatalogue& catalogue);
    ~AppInstance();

    // Runs the creation and enable hooks of the loaded scene.
    void Start();
    void RunFrame();
    void SetPaused(bool paused);

    // For a host whose frame loop sleeps while the app has nothing to do. NextFrameWork: the clock time
    // at which a frame next has work that no input announces (engine::Scene::NextFrameWork, with the
    // frame services: HTTP transfers under way, the sandboxes' timed events and waiting actions).
    // SetWake: a thread-safe wake-up that the dispatcher and the sandboxes' threads call when they
    // hand the main thread work or change what it shows; it must outlive the instance (or be cleared).
    double NextFrameWork() const;
    void SetWake(const std::function<void()>& wake);

    engine::Scene& Scene() { return *scene_; }
    engine::Clock& Clock() { return parts_.clock; }
    platform::PrefStore& Prefs() { return *prefs_; }
    platform::HttpClient& Http() { return *http_; }
    const platform::AppPaths& Paths() const { return paths_; }
    platform::ads::SandboxAdNetwork& Ads() { return *ads_; }
    platform::review::SandboxReviewService& Review() { return *review_; }
    platform::localization::LocalizationSystem& Localization() { return *localization_; }
    engine::FocusNavigator& Focus() { return focus_; }
    const layout::LoadedLayout& Layout() const { return *layout_; }
    const AppOptions& Options() const { return options_; }
    HostParts& Parts() { return parts_; }

    static std::string DefaultLayout(const std::string& assetsDir);

private:
    AppOptions options_;
    HostParts parts_;
    platform::AppPaths paths_;
    platform::java::JavaHost java_;
    std::unique_ptr<platform::PrefStore> prefs_;
    std::unique_ptr<platform::HttpClient> http_;
    std::unique_ptr<platform::ads::SandboxAdNetwork> ads_;
    std::unique_ptr<platform::review::SandboxReviewService> review_;
    std::unique_ptr<platform::localization::LocalizationSystem> localization_;
    engine::FocusNavigator focus_;  // before the scene: the scene's handlers point at it
    std::unique_ptr<engine::Scene> scene_;
    std::unique_ptr<inject::Container> container_;
    std::unique_ptr<layout::LoadedLayout> layout_;
    std::unique_ptr<platform::ads::SandboxBannerButton> bannerButton_;  // its object is the scene's
};

}  // namespace host
