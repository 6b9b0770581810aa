// One outside thing broken at a time, on the shipped layout: after each, frames go on, the user can get
// back to the main menu, and no stored preference or staged pack is lost or torn.
#include <gtest/gtest.h>
#include <jni.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ads/applovin_manager.h"
#include "jvm/reliability/fault_app.h"
#include "platform/ads/ad_types.h"
#include "platform/java/java_calls.h"
#include "platform/java/jvm.h"
#include "platform/localization/localization_system.h"
#include "support/local_http_server.h"

namespace faulttest {
namespace {

using platform::ads::AdFormat;

// Stages mod 0 once (an automatic install) and sets both stored choices, so that a fault afterwards
// has something to lose; ends on the main menu.
void InstallOnceAndChoose(FaultApp& app) {
    ASSERT_TRUE(app.Steps(kToMenu));
    ASSERT_TRUE(app.Steps(std::string(kMenuToInstallPage) + R"(
tap InstallScreen/installModButton
wait 1
expect active InstallScreenResult
expect file addons/glow_ore_highlights.mcpack
)"));
    ASSERT_TRUE(app.GetBackToMenu());
    ASSERT_TRUE(app.Steps(R"(
toggle MainMenu/soundBtn off
tap MainMenu/languageBtn
wait 0.5
tap MainMenu/deLangBtn
wait 0.5
expect pref locale de
expect pref sound 0
)"));
    const auto stored = app.Stored();
    ASSERT_TRUE(stored.prefs.has_value());
    ASSERT_EQ(stored.staged.size(), 1u);
}

// Neither install of mod 0 can stage the pack: the automatic one ends on the message and, once the user
// is back on the main menu, so does the manual one, its saving pop-up closed; no result page opens.
// `toInstallPage`: the steps to the install page before the automatic one ("" when it is already on).
// The scenario line that expects the message of `messageKey`, in the chosen language.
std::string ExpectMessage(FaultApp& app, const std::string& messageKey) {
    return "expect text UniversalMessage/messageText \"" +
           app.Scene().Platform().localization->GetLocalizedString("Translations", messageKey) + "\"\n";
}

// A manual install that fails: no saving cover and no result, the install page still shown.
constexpr const char* kManualInstallStaysOnItsPage = R"(
tap InstallScreen/installModManuallyButton
wait 1
expect inactive SavingScreen
expect inactive InstallScreenResult
expect active InstallScreen)";

// Both installs fail on the install page, each with the message of `messageKey` in the chosen language.
void ExpectNeitherInstallStages(FaultApp& app, const std::string& toInstallPage,
                                const std::string& messageKey = "msg_install_failed") {
    const std::string shown = ExpectMessage(app, messageKey);
    ASSERT_TRUE(app.Steps(toInstallPage + R"(
tap InstallScreen/installModButton
wait 1
expect active UniversalMessage
expect inactive InstallScreenResult
)" + shown));
    EXPECT_TRUE(app.GetBackToMenu());
    ASSERT_TRUE(app.Steps(std::string(kMenuToInstallPage) + kManualInstallStaysOnItsPage + R"(
expect active UniversalMessage
)" + shown));
}

ApplovinManager& Ads(FaultApp& app) {
    for (auto* component : app.Scene().AllComponents())
        if (auto* ads = dynamic_cast<ApplovinManager*>(component)) return *ads;
    throw std::logic_error("no ApplovinManager in the layout");
}

TEST(FaultInjection, AnAdNetworkThatFillsNothingOrShowsNothingOrNeverStartsLeavesEveryWayOpen) {
    struct Case {
        const char* name;
        double fillRate;
        double displayFailureRate;
        bool neverInitialize;
    } cases[] = {
        {"every load fails", 0, 0, false},
        {"every display fails", 1, 1, false},
        {"never initializes", 1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaultApp app({.adjust = [&c](headless::HeadlessOptions& options) {
            options.app.ads.fillRate = c.fillRate;
            options.app.ads.displayFailureRate = c.displayFailureRate;
            options.app.ads.autoCloseSeconds = 1;
            options.app.ads.rewardSeconds = 0.5;
        }});
        if (c.neverInitialize) app.Host().App().Ads().SetManual(true);
        // Every chance drawn low: each route that can ask for an ad does.
        ASSERT_TRUE(app.Steps(R"(
wait 9
expect active MainMenu
random 0
tap MainMenu/toModsButton
wait 2
expect active ModSelectionScreen
random 0 0
tap ModSelectionScreen/ModItem0
wait 2
expect active AppDescriptionScreen0
tap AppDescriptionScreen0/installButton
wait 0.5
random 0
tap WatchAdScreen/yesButton
wait 2
)"));
        // A rewarded ad that cannot be shown calls nobody back: the user is still on the description
        // page and asks again; the draw now puts an interstitial in its place, whose failure does call back.
        if (c.displayFailureRate > 0) {
            ASSERT_TRUE(app.Steps(R"(
expect active AppDescriptionScreen0
tap AppDescriptionScreen0/installButton
wait 0.5
random 1
tap WatchAdScreen/yesButton
wait 2
)"));
        }
        ASSERT_TRUE(app.Steps(R"(
expect active InstallScreen
tap InstallScreen/installModButton
wait 1
expect active InstallScreenResult
expect opened addons/glow_ore_highlights.mcpack
)"));
        const auto before = app.Stored();
        // Ten minutes of failed loads are retried at most every 64 s once the back-off is at its cap.
        app.RunSeconds(600);
        auto& ads = app.Host().App().Ads();
        for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen})
            EXPECT_LE(ads.LoadRequests(format), 20) << platform::ads::ToString(format);
        EXPECT_TRUE(app.GetBackToMenu());
        EXPECT_EQ(app.CaughtExceptions(), std::vector<std::string>{});
        app.ExpectKept(before);
    }
}

// Events an SDK raises a second time, or long after the moment they belonged to, from its own thread.
TEST(FaultInjection, AdEventsThatComeTwiceOrLateAreSurvived) {
    FaultApp app;
    ASSERT_TRUE(app.Steps(R"(
ads manual
wait 0.2
ads init
frames 2
ads load-ok interstitial
ads load-ok rewarded
wait 8
expect active MainMenu
random 0
tap MainMenu/toModsButton
expect ad interstitial
ads close
frames 2
expect active ModSelectionScreen
)"));
    auto& manager = Ads(app);
    auto& sdk = app.Host().App().Ads();
    const platform::ads::AdInfo interstitial{manager.interstitialAdKey, "Sandbox", AdFormat::Interstitial};
    const platform::ads::AdInfo rewarded{manager.rewardedAdKey, "Sandbox", AdFormat::Rewarded};
    auto fromSdkThread = [](auto raise) { std::thread(raise).join(); };

    fromSdkThread([&] {
        sdk.OnSdkInitialized.Raise(platform::ads::SdkConfiguration{});
        sdk.interstitialEvents.OnHidden.Raise(interstitial.adUnitId, interstitial);
        sdk.interstitialEvents.OnHidden.Raise(interstitial.adUnitId, interstitial);
        sdk.interstitialEvents.OnLoaded.Raise(interstitial.adUnitId, interstitial);
    });
    app.RunSeconds(2);

    // A rewarded ad closed early, then its reward and its close again, late.
    ASSERT_TRUE(app.Steps(R"(
random 1 1
tap ModSelectionScreen/ModItem0
wait 5
tap AppDescriptionScreen0/installButton
wait 0.5
random 0.1
tap WatchAdScreen/yesButton
expect ad rewarded
ads close
frames 2
)"));
    fromSdkThread([&] {
        sdk.rewardedEvents.OnReceivedReward.Raise(rewarded.adUnitId, platform::ads::Reward{"coins", 1},
                                                  rewarded);
        sdk.rewardedEvents.OnHidden.Raise(rewarded.adUnitId, rewarded);
        sdk.rewardedEvents.OnDisplayFailed.Raise(
            rewarded.adUnitId, platform::ads::MakeError(platform::ads::AdErrorCode::DisplayFailed), rewarded);
        sdk.appOpenEvents.OnHidden.Raise(manager.appOpenAdKey, rewarded);
    });
    app.RunSeconds(2);
    const auto before = app.Stored();
    EXPECT_TRUE(app.GetBackToMenu());
    EXPECT_EQ(app.CaughtExceptions(), std::vector<std::string>{});
    app.ExpectKept(before);
}

// The plugin class's settings, which Init fills, set back to null: every later call of the plugin then
// throws, as a plugin in a broken state would.
void BreakThePlugin() {
    JNIEnv* env = platform::java::Jvm::Get().Env();
    jclass plugin = env->FindClass("com/mcpe/mcplugin/PluginMinecraft");
    ASSERT_NE(plugin, nullptr);
    jfieldID settings = env->GetStaticFieldID(plugin, "settings", "Lcom/mcpe/mcplugin/PluginSettings;");
    ASSERT_NE(settings, nullptr);
    env->SetStaticObjectField(plugin, settings, nullptr);
    env->DeleteLocalRef(plugin);
}

// A callback of null: the plugin still does its work, but reports to nobody.
void SilenceThePlugin() {
    platform::java::CallStaticVoid("com.mcpe.mcplugin.PluginMinecraft", "SetCallbacks",
                                   {static_cast<const platform::java::JavaObject*>(nullptr)});
}

TEST(FaultInjection, APluginThatFailsThrowsOrNeverAnswersLetsTheUserGoOn) {
    struct Case {
        const char* name;
        std::function<void(FaultApp&)> breakIt;
        bool saved;  // whether the pack still lands in the download folder
    } cases[] = {
        {"reports an error",
         [](FaultApp& app) {
             fs::remove_all(app.downloads);
             jvmtest::WriteBytes(app.downloads, "a file where the download folder should be");
         },
         false},
        {"throws", [](FaultApp&) { BreakThePlugin(); }, false},
        {"never answers", [](FaultApp&) { SilenceThePlugin(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaultApp app;
        InstallOnceAndChoose(app);
        const auto before = app.Stored();
        ASSERT_TRUE(app.Steps(kMenuToInstallPage));
        c.breakIt(app);

        // Automatic install: whatever the plugin does, the user is not stuck on the page.
        app.Scene().GetInput().QueueTap(
            app.Scene().Find("InstallScreen/installModButton")->Rect()->WorldCenter());
        app.RunSeconds(1);
        EXPECT_TRUE(app.GetBackToMenu());

        // Manual install: the saving pop-up comes, and goes again.
        ASSERT_TRUE(app.Steps(std::string(kMenuToInstallPage) + R"(
tap InstallScreen/installModManuallyButton
expect active SavingScreen
)"));
        app.RunSeconds(60);
        EXPECT_FALSE(app.Active("SavingScreen")) << "the saving pop-up waits for ever";
        EXPECT_EQ(fs::exists(app.downloads / kSave0), c.saved);
        EXPECT_TRUE(app.GetBackToMenu());
        app.ExpectKept(before);
    }
}

// The asset folder read over HTTP (as an app reads its packaged assets by URL), from a server that is
// not there or answers with an error status.
TEST(FaultInjection, PacksThatCannotBeFetchedOverHttpInstallNothingAndHarmNothing) {
    struct Case {
        const char* name;
        int status;  // 0: nothing listens
    } cases[] = {
        {"connection refused", 0},
        {"not found", 404},
        {"server error", 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaultApp app;
        InstallOnceAndChoose(app);
        const auto before = app.Stored();
        std::string base;
        std::optional<testsupport::LocalHttpServer> server;
        if (c.status == 0) {
            // A port that was just free: nothing accepts there.
            base = testsupport::LocalHttpServer().Url("");
        } else {
            server.emplace();
            server->SetRoute(std::string("/addons/") + kPack0, testsupport::Route(c.status, "no pack here"));
            base = server->Url("");
        }
        app.Scene().Platform().paths->assetsPath = base;
        ASSERT_NO_FATAL_FAILURE(ExpectNeitherInstallStages(app, kMenuToInstallPage));
        EXPECT_FALSE(fs::exists(app.downloads / kSave0)) << "nothing was handed to the plugin";
        EXPECT_TRUE(app.GetBackToMenu());
        app.ExpectKept(before);
    }
}

TEST(FaultInjection, AnUnreadablePackInTheAssetFolderInstallsNothingAndHarmsNothing) {
    FaultApp app({.adjust = {}, .copyAssets = true});
    InstallOnceAndChoose(app);
    const auto before = app.Stored();
    // A folder where the pack should be: it exists, but it cannot be read as a file.
    const fs::path pack = app.assets / "addons" / kPack0;
    fs::remove(pack);
    fs::create_directory(pack);
    ASSERT_NO_FATAL_FAILURE(ExpectNeitherInstallStages(app, kMenuToInstallPage));
    EXPECT_TRUE(app.GetBackToMenu());
    app.ExpectKept(before);
}

// Writes fail while it lasts: every file write of the process past zero bytes (a full disk), with the
// signal that would end the process ignored.
class FullDisk {
public:
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    sighandler_t previous_;
};

// The data folder cannot be written while it lasts: its modes say so, and root, whom modes do not
// stop, works as an unprivileged user on this thread (the one that runs the app) meanwhile.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(fs::path folder) : folder_(std::move(folder)) {
        SetWritable(false);
        if (::geteuid() == 0) ::setfsuid(65534);
    }
    ~ReadOnlyFolder() {
        if (::geteuid() == 0) ::setfsuid(0);
        SetWritable(true);
    }

private:
    void SetWritable(bool writable) {
        const auto mode = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        const auto how = writable ? fs::perm_options::add : fs::perm_options::remove;
        fs::permissions(folder_, fs::perms::owner_write, how);
        for (const auto& entry : fs::recursive_directory_iterator(folder_))
            if (entry.is_directory()) fs::permissions(entry.path(), mode & fs::perms::owner_write, how);
    }
    fs::path folder_;
};

TEST(FaultInjection, AFullOrReadOnlyDataFolderLosesNothingStored) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "full");
        FaultApp app;
        InstallOnceAndChoose(app);
        const auto before = app.Stored();
        ASSERT_TRUE(app.Steps(kMenuToInstallPage));
        {
            std::optional<FullDisk> full;
            std::optional<ReadOnlyFolder> locked;
            if (readOnly) {
                locked.emplace(app.data);
            } else {
                full.emplace();
            }
            // Every write the app makes: the staged pack (both installs), and both stored choices. A full
            // disk fails every try alike, so the user is told to make room rather than to try again.
            ASSERT_NO_FATAL_FAILURE(
                ExpectNeitherInstallStages(app, "", readOnly ? "msg_install_failed" : "msg_no_space"));
            EXPECT_TRUE(app.GetBackToMenu());
            ASSERT_TRUE(app.Steps(R"(
toggle MainMenu/soundBtn on
tap MainMenu/languageBtn
wait 0.5
tap MainMenu/enLangBtn
wait 0.5
expect active MainMenu
)"));
            app.ExpectKept(before);
        }
        // Once the disk can be written again the app goes on as before.
        ASSERT_TRUE(app.Steps(std::string(kMenuToInstallPage) + R"(
tap InstallScreen/installModButton
wait 1
expect active InstallScreenResult
expect opened addons/glow_ore_highlights.mcpack
)"));
        EXPECT_TRUE(app.GetBackToMenu());
    }
}

TEST(FaultInjection, AFullDownloadFolderAsksTheUserToMakeRoom) {
    FaultApp app;
    ASSERT_TRUE(app.Steps(kToMenu));
    jvmtest::FullFileSystem full(app.downloads);
    if (!full.Mounted()) GTEST_SKIP() << "mounting a small file system takes root";
    // The pack is staged in the data folder, which has room; the plugin's save is what fails.
    ASSERT_TRUE(app.Steps(std::string(kMenuToInstallPage) + kManualInstallStaysOnItsPage + R"(
expect file addons/glow_ore_highlights.mcpack
)" + ExpectMessage(app, "msg_no_space")));
    EXPECT_TRUE(app.GetBackToMenu());
}

}  // namespace
}  // namespace faulttest
