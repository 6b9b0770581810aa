/*
 * Offers one entry point per screen and translates it into the controller protocol: ShowScreen to
 * replace or cover the current page, ShowScreenDirectly for messages on top, HideScreen to switch
 * off. Screens come from layout settings and are checked at the time of use, so an empty setting
 * only fails the calls that need it. Some steps pass through AdGate, which asks for an
 * interstitial and posts the rest of the work to the main-thread dispatcher. Callbacks for the
 * policy and watch-ad screens are stored before the screen is shown.
 */
#include "ui/framework/windows_manager.h"

#include <charconv>
#include <stdexcept>
#include <system_error>

#include "ads/applovin_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/main_thread_dispatcher.h"
#include "platform/engine/random.h"
#include "platform/engine/services.h"
#include "platform/engine/widgets/scroll_view.h"
#include "platform/inject/container.h"
#include "platform/layout/fields.h"
#include "platform/localization/localization_system.h"
#include "ui/framework/base_screen_controller.h"
#include "ui/framework/ui_page_controller.h"
#include "ui/screens/app_description/app_description_screen_controller.h"
#include "ui/screens/install/install_screen_controller.h"
#include "ui/screens/install/install_screen_result_controller.h"
#include "ui/screens/saving/saving_screen_controller.h"
#include "ui/screens/universal_message/universal_message_controller.h"
#include "ui/screens/watch_ad/watch_ad_screen_controller.h"

namespace {

constexpr float kDescriptionAdChance = 0.3f;

// A screen the layout left empty is a broken layout: say which one instead of crashing.
template <class T>
T& Screen(T* controller, const char* field) {
    if (controller == nullptr)
        throw std::logic_error(std::string("WindowsManager: the setting '") + field + "' names no screen");
    return *controller;
}

// The shortest text that reads back as the same float, as a float prints by default.
std::string FloatText(float value) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return std::to_string(value);
    // to_chars writes no terminating zero, so the string is built from the two ends. A value of
    // 0.3f gives "0.3", where the to_string fallback would give "0.300000".
    return std::string(buffer, end);
}

}  // namespace

void WindowsManager::Describe(layout::ComponentFields& f) {
    // Screen repeats these field names in its error messages, so a name changed here has to be
    // changed there as well, the spelling of modSelectionScreemController included.
    f.Field("mainScreenController", &WindowsManager::mainScreenController);
    f.Field("privacyPolicyScreenController", &WindowsManager::privacyPolicyScreenController);
    f.Field("modSelectionScreemController", &WindowsManager::modSelectionScreemController);
    f.Field("appDescriptionScreens", &WindowsManager::appDescriptionScreens);
    f.Field("watchAdScreenController", &WindowsManager::watchAdScreenController);
    f.Field("helpScreenController", &WindowsManager::helpScreenController);
    f.Field("savingScreenController", &WindowsManager::savingScreenController);
    f.Field("installModScreenController", &WindowsManager::installModScreenController);
    f.Field("installModResultScreenController", &WindowsManager::installModResultScreenController);
    f.Field("universalMessageController", &WindowsManager::universalMessageController);
    // The entry points without arguments, for controls of the layout.
    f.Method("ShowStartMenu", &WindowsManager::ShowStartMenu);
    f.Method("HideStartMenu", &WindowsManager::HideStartMenu);
    f.Method("ShowModSelectionScreen", &WindowsManager::ShowModSelectionScreen);
    f.Method("HideModSelectionScreen", &WindowsManager::HideModSelectionScreen);
    f.Method("HideAppDescriptionScreen", &WindowsManager::HideAppDescriptionScreen);
    f.Method("HideInstallModScreen", &WindowsManager::HideInstallModScreen);
    f.Method("ShowInstallModResultScreen", &WindowsManager::ShowInstallModResultScreen);
    f.Method("HideInstallModResultScreen", &WindowsManager::HideInstallModResultScreen);
    f.Method("HideUniversalMessage", &WindowsManager::HideUniversalMessage);
    f.Method("ShowHelpScreen", &WindowsManager::ShowHelpScreen);
    f.Method("HidePrevious", &WindowsManager::HidePrevious);
    f.Method("ShowSavingPopup", &WindowsManager::ShowSavingPopup);
    f.Method("HideSavingPopup", &WindowsManager::HideSavingPopup);
    f.Method("HideWatchAdPopup", &WindowsManager::HideWatchAdPopup);
}

void WindowsManager::Inject(inject::Injector& injector) {
    injector(adsManager);
    injector(pageController);
}

// The policy page is still on at this moment (pages switch themselves off on their first frame).
void WindowsManager::OnCreate() {
    // A missing policy screen is tolerated at this point and is reported only when someone tries
    // to show or leave it.
    if (privacyPolicyScreenController != nullptr)
        policyScrollRect =
            privacyPolicyScreenController->Object().GetComponentInChildren<engine::ScrollView>();
}

// Records the main page without showing it, so that the first screen opened through ShowThis has a
// current page to hide and to link back to.
void WindowsManager::OnFirstFrame() {
    pageController->Show(Screen(mainScreenController, "mainScreenController").GetPage());
}

// Runs `post` when the ad manager calls back, which may be long after this call. `post` should
// only queue work on the dispatcher it is given, not switch screens itself.
void WindowsManager::AdGate(std::function<void(engine::MainThreadDispatcher&)> post) {
    adsManager->ShowInterstitialAd(
        [this, life = Lifetime(), post = std::move(post)] {
            // The functions passed in capture this manager, so they must not run once it is gone.
            if (!life.expired()) post(*Platform().dispatcher);
        },
        true);
}

void WindowsManager::ShowStartMenu() {
    Screen(mainScreenController, "mainScreenController").ShowScreen(false);
}

void WindowsManager::HideStartMenu() {
    // An empty callback selects the immediate path: the page goes off with no animation, its back
    // link is not followed and the record of the current page stays as it was. The other
    // HideScreen(nullptr) calls below work the same way.
    Screen(mainScreenController, "mainScreenController").HideScreen(nullptr);
}

void WindowsManager::ShowModSelectionScreen() {
    Screen(modSelectionScreemController, "modSelectionScreemController").ShowScreen(false);
}

void WindowsManager::HideModSelectionScreen() {
    Screen(modSelectionScreemController, "modSelectionScreemController").HideScreen(nullptr);
}

// The id is an index into appDescriptionScreens: with three screens, 0 to 2 are valid, while -1
// and 3 are logged and ignored.
void WindowsManager::ShowAppDescriptionScreen(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= appDescriptionScreens.size()) {
        engine::Log::Error("Unknown description screen ID -> " + std::to_string(id));
        return;
    }
    float r = Platform().random->Value();
    engine::Log::Info("=>>> " + FloatText(r));
    // Resolved before the ad decision, so an empty slot throws right here in the caller and not
    // later from a queued job.
    auto& screen = Screen(appDescriptionScreens[static_cast<std::size_t>(id)], "appDescriptionScreens");
    // The bound is inclusive: draws of 0.12 and 0.3 go through the ad, a draw of 0.75 opens the
    // screen straight away.
    if (r <= kDescriptionAdChance) {
        // Captures the controller's address, since the reference is a local of this call and the
        // job runs after it has returned.
        AdGate([this, page = &screen](engine::MainThreadDispatcher& dispatcher) {
            dispatcher.Enqueue([page] { page->ShowScreen(false); }, AsOwner(),
                               "WindowsManager.ShowAppDescriptionScreen");
        });
        return;
    }
    screen.ShowScreen(false);
}

void WindowsManager::HideAppDescriptionScreen() {
    pageController->Hide();
}

void WindowsManager::ShowInstallModScreen(int id) {
    // Looked up first, so that a missing screen throws before the banner is changed.
    auto& install = Screen(installModScreenController, "installModScreenController");
    adsManager->ShowBanner();
    // The id has to be in place before the screen is switched on, because showing can run its
    // enable hooks at once.
    install.Init(id);
    install.ShowScreen(false);
}

void WindowsManager::HideInstallModScreen() {
    Screen(installModScreenController, "installModScreenController").HideScreen(nullptr);
}

void WindowsManager::ShowInstallModResultScreen() {
    Screen(installModResultScreenController, "installModResultScreenController").ShowScreen(false);
}

void WindowsManager::HideInstallModResultScreen() {
    Screen(installModResultScreenController, "installModResultScreenController").HideScreen(nullptr);
}

void WindowsManager::ShowUniversalMessage(const std::string& localizedKey) {
    auto& message = Screen(universalMessageController, "universalMessageController");
    // The text is set while the message is still off, so it never appears with the previous
    // wording.
    message.SetMessage(Platform().localization->GetLocalizedString("Translations", localizedKey));
    // Showing directly just switches the page on. The page beneath remains the current one, and
    // the message gets no back link.
    message.ShowScreenDirectly();
}

void WindowsManager::HideUniversalMessage() {
    Screen(universalMessageController, "universalMessageController").HideScreen(nullptr);
}

void WindowsManager::ShowPolicyScreen(std::function<void()> callback) {
    auto& policy = Screen(privacyPolicyScreenController, "privacyPolicyScreenController");
    // The same page is reused for each showing, so the scroll position left by the last reader is
    // reset. The pointer is null when OnCreate found no scroll view.
    if (policyScrollRect != nullptr) policyScrollRect->SetVerticalNormalizedPosition(1);
    // Replaces a callback still waiting from an earlier showing, which is then not called.
    onPolicyScreenClose = std::move(callback);
    policy.ShowScreen(false);
}

// Leaving happens only after the ad manager has called back, so the policy page is still on when
// this returns. With withCallback false the stored callback is neither called nor cleared.
void WindowsManager::HidePolicyScreen(bool withCallback) {
    AdGate([this, withCallback](engine::MainThreadDispatcher& dispatcher) {
        dispatcher.Enqueue(AfterPolicyAdsJob(withCallback), AsOwner(), "WindowsManager.AfterPolicyAdsJob");
    });
}

engine::Routine WindowsManager::AfterPolicyAdsJob(bool withCallback) {
    if (withCallback) {
        // The callback runs while the policy page is still on, ahead of GoBack. Clearing it
        // afterwards means one showing leads to at most one call.
        if (onPolicyScreenClose) onPolicyScreenClose();
        onPolicyScreenClose = nullptr;
    }
    Screen(privacyPolicyScreenController, "privacyPolicyScreenController").GoBack();
    // The work is already done by now; the await is what makes this function a coroutine that can
    // return a Routine. AfterHelpScreenJob ends the same way.
    co_await engine::NextFrame{};
}

void WindowsManager::ShowHelpScreen() {
    Screen(helpScreenController, "helpScreenController").ShowScreen(false);
}

// With ads, the same hide-and-go-back step is put off until the ad manager calls back; without
// them it begins immediately.
void WindowsManager::HideHelpScreen(bool withAds) {
    if (withAds) {
        AdGate([this](engine::MainThreadDispatcher& dispatcher) {
            dispatcher.Enqueue(AfterHelpScreenJob(), AsOwner(), "WindowsManager.AfterHelpScreenJob");
        });
        return;
    }
    auto& help = Screen(helpScreenController, "helpScreenController");
    // A hide with a callback leaves the page on, so GoBack is what takes it away once any
    // animation has ended. The capture refers to the controller itself, not to this function's
    // local, so it stays usable after the return.
    help.HideScreen([&help] { help.GoBack(); });
}

engine::Routine WindowsManager::AfterHelpScreenJob() {
    auto& help = Screen(helpScreenController, "helpScreenController");
    help.HideScreen([&help] { help.GoBack(); });
    co_await engine::NextFrame{};
}

void WindowsManager::HidePrevious() {
    pageController->Hide();
}

void WindowsManager::ShowSavingPopup() {
    // Passing true keeps the page beneath switched on; the popup still becomes the current page
    // and links back to it.
    Screen(savingScreenController, "savingScreenController").ShowScreen(true);
}

void WindowsManager::HideSavingPopup() {
    Screen(savingScreenController, "savingScreenController").HideScreen(nullptr);
    Screen(installModResultScreenController, "installModResultScreenController").ShowScreen(false);
}

// Closes the popup on its own, whereas HideSavingPopup goes on to the result screen.
void WindowsManager::DismissSavingPopup() {
    Screen(savingScreenController, "savingScreenController").HideScreen(nullptr);
}

void WindowsManager::ShowWatchAdPopup(std::function<void()> shownCallback,
                                      std::function<void()> closedCallback) {
    auto& watchAd = Screen(watchAdScreenController, "watchAdScreenController");
    // Both callbacks are overwritten before the popup is switched on, even with empty ones, so it
    // never starts with those of an earlier caller.
    watchAd.shownCallback = std::move(shownCallback);
    watchAd.closedCallback = std::move(closedCallback);
    watchAd.ShowScreenDirectly();
}

void WindowsManager::HideWatchAdPopup() {
    Screen(watchAdScreenController, "watchAdScreenController").HideScreen(nullptr);
}
