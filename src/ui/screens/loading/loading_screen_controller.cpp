/*
 * Runs the start-up wait: the first frame puts the overlay up and starts a timer job, which writes
 * a percentage each frame and finally opens the main menu. An app-open ad may arrive during the
 * wait through a listener on the ad manager. The listener is removed on both ways out, after the
 * ad is shown and when the menu opens, so no ad that loads later appears through this screen.
 */
#include "ui/screens/loading/loading_screen_controller.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "ads/applovin_manager.h"
#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/services.h"
#include "platform/engine/widgets/text_label.h"
#include "ui/framework/windows_manager.h"
#include "ui/screens/loading/loading_screen_view.h"

namespace {

// Half-way values go to the even neighbour whatever the floating-point rounding mode is.
int RoundHalfToEven(float value) {
    // Both steps work on the floor, so 12.5 gives 12 with fraction 0.5 and stays at the even 12,
    // while 13.5 gives 13 and moves up to 14.
    const float floor = std::floor(value);
    const float fraction = value - floor;
    if (fraction > 0.5f) return static_cast<int>(floor) + 1;
    if (fraction < 0.5f) return static_cast<int>(floor);
    const int lower = static_cast<int>(floor);
    return lower % 2 == 0 ? lower : lower + 1;
}

// The sign is set aside while padding, so 7 becomes "07" and -5 becomes "-05".
std::string TwoDigits(int value) {
    std::string digits = std::to_string(std::abs(value));
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

}  // namespace

std::string LoadingScreenController::ProgressDigits(float currentTime, float targetTime) {
    return TwoDigits(RoundHalfToEven(currentTime / targetTime * 100.0f));
}

void LoadingScreenController::OnCreate() {
    BaseScreenController::OnCreate();
    currentView = dynamic_cast<LoadingScreenView*>(view);
}

void LoadingScreenController::OnFirstFrame() {
    BaseScreenController::OnFirstFrame();
    if (currentView != nullptr && currentView->PreloaderOverlay() != nullptr)
        currentView->PreloaderOverlay()->SetActive(true);
    StartLoading();
}

void LoadingScreenController::StartLoading() {
    // Listening starts before the timer job, so the whole counted wait is covered.
    adsManager->OnOpenAdLoadedOnStart().AddListener(this, &LoadingScreenController::OnOpenAdLoaded);
    targetTime = adsManager->PopupDelay() + adsManager->PopupDelay();
    timerJob = RunJob(TimerCoroutine(), "LoadingScreenController.TimerCoroutine");
}

engine::Routine LoadingScreenController::TimerCoroutine() {
    co_await engine::WaitSeconds{1};
    if (currentView != nullptr && currentView->PreloaderOverlay() != nullptr)
        currentView->PreloaderOverlay()->SetActive(false);
    while (true) {
        // The negated comparison also ends the wait when either time is not a number. A target of
        // 0 leaves here at once, before ProgressDigits could divide by it.
        if (!(currentTime < targetTime)) {
            ToMainMenu();
            co_return;
        }
        // Time is added before the text is written: with a target of 10, a count of 2.5 shows
        // "25".
        currentTime += Platform().clock->DeltaTime();
        if (currentView != nullptr && currentView->ProgressText() != nullptr)
            currentView->ProgressText()->SetText(ProgressDigits(currentTime, targetTime));
        co_await engine::NextFrame{};
    }
}

void LoadingScreenController::OnOpenAdLoaded() {
    engine::Log::Warning("OPEN APP AD LOADED");
    adsManager->ShowAppOpenAd();
    adsManager->OnOpenAdLoadedOnStart().RemoveListener(this, &LoadingScreenController::OnOpenAdLoaded);
}

void LoadingScreenController::ToMainMenu() {
    adsManager->OnOpenAdLoadedOnStart().RemoveListener(this, &LoadingScreenController::OnOpenAdLoaded);
    // The check comes before this screen is switched off, so a missing main screen throws while
    // the loading screen is still showing.
    if (windowsManager->mainScreenController == nullptr)
        throw std::logic_error("LoadingScreenController: the window manager has no main screen to open");
    windowsManager->mainScreenController->ShowScreen(false);
    Object().SetActive(false);
    adsManager->ShowBanner();
}
