/*
 * Assembles one run of the app and takes it apart again. The constructor builds the services
 * first, hands the scene pointers to them, loads the layout into that scene and finally injects
 * dependencies; later steps rely on the earlier ones. After that Start and RunFrame pass control
 * to the scene, whose frame services poll HTTP and advance the sandboxes by the host's clock.
 * NextFrameWork and SetWake let a host sleep between frames without missing work.
 */
#include "platform/host/app_instance.h"

#include <algorithm>
#include <filesystem>

#include "platform/engine/log.h"
#include "platform/files/file_system.h"
#include "platform/files/user_folders.h"

namespace host {

namespace {

// The locales the app offers; the startup code is matched against what the localization system
// makes of this list.
std::vector<platform::localization::Locale> AppLocales() {
    std::vector<platform::localization::Locale> locales;
    for (const char* code : {"ru", "en", "id", "pt", "es", "de"})
        locales.push_back(platform::localization::Locale::FromCode(code));
    return locales;
}

}  // namespace

std::string AppInstance::DefaultLayout(const std::string& assetsDir) {
    return assetsDir + "/layouts/default.json";
}

AppInstance::AppInstance(const AppOptions& options, HostParts parts, const AppCatalogue& catalogue)
    : options_(options), parts_(parts) {
    // Relative folders would be read as host names by the HTTP client and shift with the working
    // directory; the app sees absolute ones only.
    options_.assetsDir = std::filesystem::absolute(options.assetsDir).lexically_normal().string();
    options_.dataDir = std::filesystem::absolute(options.dataDir).lexically_normal().string();
    // Everything below reads the member copy, not the argument, and so gets the absolute folders.
    // With a working directory of /opt/app, "./x/../assets" has become "/opt/app/assets".
    const AppOptions& opts = options_;
    paths_.persistentDataPath = opts.dataDir;
    paths_.assetsPath = opts.assetsDir;
    if (!platform::FileSystem::DirectoryExists(opts.dataDir))
        platform::FileSystem::CreateDirectory(opts.dataDir);

    prefs_ = std::make_unique<platform::PrefStore>(opts.dataDir + "/prefs.json", opts.files.preferencesBytes);
    http_ = std::make_unique<platform::HttpClient>(opts.http);

    // The settings are copied because the host's determinism and the run's seed override whatever
    // the options carried in those two fields. The review settings below take only the
    // determinism.
    auto adSettings = opts.ads;
    adSettings.deterministic = parts.deterministic;
    adSettings.seed = opts.seed;
    ads_ = std::make_unique<platform::ads::SandboxAdNetwork>(adSettings);
    auto reviewSettings = opts.review;
    reviewSettings.deterministic = parts.deterministic;
    review_ = std::make_unique<platform::review::SandboxReviewService>(reviewSettings);

    localization_ = std::make_unique<platform::localization::LocalizationSystem>(AppLocales());
    std::string table = opts.assetsDir + "/localization/Translations.csv";
    // A missing table is no error: the app starts without one.
    if (std::filesystem::exists(table))
        localization_->AddTable(
            platform::localization::StringTable::LoadCsv(table, "Translations", opts.files.stringTableBytes));
    auto startup = platform::localization::LocalizationSystem::StartupLocaleCode(
        localization_->AvailableCodes(), platform::localization::LocalizationSystem::ProcessEnvironment());
    // When the startup code matches no available locale, none is selected here.
    if (auto* locale = localization_->FindAvailableLocale(startup)) localization_->SetSelectedLocale(*locale);

    // The scene shares its seed with the ad sandbox, so one number governs both. Its services are
    // filled in before the layout is loaded, so that components created by the loader find them in
    // place.
    scene_ = std::make_unique<engine::Scene>(parts_.clock, opts.seed);
    auto& services = scene_->Platform();
    services.prefs = prefs_.get();
    services.http = http_.get();
    services.paths = &paths_;
    services.opener = &parts_.opener;
    services.audio = &parts_.audio;
    services.screen = &parts_.screen;
    services.mediation = ads_.get();
    services.nativeAds = ads_.get();
    services.review = review_.get();
    services.localization = localization_.get();
    services.java = &java_;
    services.pluginFaults = parts_.pluginFaults;
    services.textMetrics = parts_.textMetrics;
    services.deterministic = parts_.deterministic;

    // Taps reach the EventSystem through the focus, which a pointer press puts away.
    focus_.Attach(*scene_);
    // A full-screen ad covers the app: the screens beneath take no taps and no back key.
    scene_->GetInput().SetBlocker([ads = ads_.get()] { return ads->ShowingFormat().has_value(); });
    // Both frame services capture this, so the instance must stay at one address; its unique_ptr
    // members and declared destructor already rule out copying and moving.
    scene_->AddFrameService([this] {
        http_->Poll();
        ads_->Tick(parts_.clock.Time());
        ads_->Update();
        review_->Tick(parts_.clock.Time());
    });

    layout::ComponentRegistry registry;
    layout::RegisterEngineComponents(registry);
    // The catalogue adds the app's component types to the engine's; both must be registered before
    // the layout that names them is loaded.
    catalogue(registry);
    layout::LoadOptions loadOptions;
    loadOptions.fileBytes = opts.files.layoutBytes;
    loadOptions.assetsDir = opts.assetsDir;
    std::string layoutFile = opts.layoutFile.empty() ? DefaultLayout(opts.assetsDir) : opts.layoutFile;
    layout_ = std::make_unique<layout::LoadedLayout>(
        layout::LoadLayout(layoutFile, *scene_, registry, loadOptions));

    // The banner's button, over every page, once the pages are there.
    bannerButton_ = std::make_unique<platform::ads::SandboxBannerButton>(*scene_, *ads_);
    scene_->AddFrameService([this] { bannerButton_->Update(); });

    // The identifier comes from the layout, so it can be set only after loading. The scene's
    // services point at paths_ and java_ themselves, so these late writes are seen through the
    // same pointers, and they are done before injection.
    paths_.applicationIdentifier =
        layout_->Setting("applicationIdentifier", std::string("com.addoninstaller.app"));
    java_.applicationIdentifier = paths_.applicationIdentifier;
    // The plugin is always told its folders, so that the app knows (and can name) where it writes.
    const auto env = platform::UserFolders::ProcessEnvironment();
    java_.gameDataDir = opts.gameDir.empty() ? platform::UserFolders::DefaultGameDataDir(env) : opts.gameDir;
    java_.downloadDir = opts.downloadsDir.empty()
                            ? platform::UserFolders::DefaultDownloadDir(env, opts.files.userFoldersBytes)
                            : opts.downloadsDir;

    container_ = std::make_unique<inject::Container>();
    inject::InstallAndInject(*scene_, *container_);
}

// By declaration order alone container_ would be destroyed before scene_; the explicit resets
// reverse that, once the scene has let go of its injector. layout_ and bannerButton_ go after this
// body, so their destructors must not reach into the scene.
AppInstance::~AppInstance() {
    // The scene goes first: its components hold pointers into every service below.
    if (scene_) scene_->SetInjector(nullptr);
    scene_.reset();
    container_.reset();
}

void AppInstance::Start() {
    scene_->Start();
}

void AppInstance::RunFrame() {
    scene_->RunFrame();
}

double AppInstance::NextFrameWork() const {
    // A transfer advances by being polled in a frame, so while one is active the host must not
    // sleep, whatever the timed events say.
    if (http_->ActiveCount() > 0) return engine::Scene::kWorkNow;
    // The earliest time wins: with the scene at 12.0, ads at 10.5 and review at 11.0, the result
    // is 10.5. All three must be times on the same clock.
    return std::min({scene_->NextFrameWork(), ads_->NextEventTime(), review_->NextEventTime()});
}

// The HTTP client is given no wake-up; its active transfers keep NextFrameWork at kWorkNow
// instead.
void AppInstance::SetWake(const std::function<void()>& wake) {
    scene_->Dispatcher().SetWake(wake);
    ads_->SetWake(wake);
    review_->SetWake(wake);
}

void AppInstance::SetPaused(bool paused) {
    scene_->SetPaused(paused);
}

}  // namespace host
