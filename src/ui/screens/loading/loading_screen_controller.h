// LoadingScreenController: the first screen: one second of overlay, then a count to 100 over twice the
// pop-up delay by the frames' delta time, an app-open ad shown at once if it loads meanwhile (once at
// most), then the menu and the banner. It switches itself off for good and is never a page of the stack.
#pragma once

#include <string>

#include "platform/engine/routine.h"
#include "platform/engine/routine_scheduler.h"
#include "ui/framework/base_screen_controller.h"

class LoadingScreenView;

class LoadingScreenController : public BaseScreenController {
public:
    LoadingScreenView* currentView = nullptr;  // the view, when it is a loading view
    float currentTime = 0;                     // seconds counted so far
    float targetTime = 0;                      // seconds that stand for 100
    engine::JobHandle timerJob;                // kept; nothing stops the timer through it

    void OnCreate() override;
    // The base's first-frame step, then the overlay on, then StartLoading.
    void OnFirstFrame() override;

    // Listens for the app-open ad, reads the pop-up delay once and starts the timer job.
    void StartLoading();
    // One second of overlay, then one step per frame until currentTime reaches targetTime. The value
    // written is not clamped: the last one can pass 100 by the share of its frame.
    engine::Routine TimerCoroutine();
    void OnOpenAdLoaded();
    void ToMainMenu();

    // currentTime / targetTime x 100, rounded half to even, as at least two digits ("07", "100").
    static std::string ProgressDigits(float currentTime, float targetTime);
};
