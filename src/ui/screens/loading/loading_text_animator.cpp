/*
 * Animates a label by rewriting it as fetched text plus a growing suffix of dots, from one endless
 * routine that pauses between steps. Starting kills the old routine, fetches the text and launches
 * a new one; stopping kills it and clears the handle. The enable and disable hooks drive this pair
 * only when animateWhileEnabled is set, otherwise the layout's bound methods do.
 */
#include "ui/screens/loading/loading_text_animator.h"

#include "platform/engine/routine_scheduler.h"
#include "platform/engine/scene.h"
#include "platform/engine/services.h"
#include "platform/engine/widgets/text_label.h"
#include "platform/layout/fields.h"
#include "platform/localization/localization_system.h"

void LoadingTextAnimator::Describe(layout::ComponentFields& f) {
    f.Field("localizationKey", &LoadingTextAnimator::localizationKey);
    f.Field("delay", &LoadingTextAnimator::delay);
    f.Field("animateWhileEnabled", &LoadingTextAnimator::animateWhileEnabled);
    f.Method("StartTextAnimation", &LoadingTextAnimator::StartTextAnimation);
    f.Method("StopTextAnimation", &LoadingTextAnimator::StopTextAnimation);
}

void LoadingTextAnimator::OnCreate() {
    targetText = GetComponent<engine::TextLabel>();
}

void LoadingTextAnimator::OnEnable() {
    if (!animateWhileEnabled) return;
    // The application core selects the stored language on the first frame; a text fetched before
    // that would keep the start-up language for as long as this animation runs.
    const auto& scene = GetScene();
    if (!scene.InFrame() && scene.FrameCount() == 0) {
        startOnFirstFrame = true;
        return;
    }
    StartTextAnimation();
}

void LoadingTextAnimator::OnFirstFrame() {
    if (!startOnFirstFrame) return;
    startOnFirstFrame = false;
    StartTextAnimation();
}

void LoadingTextAnimator::OnDisable() {
    if (!animateWhileEnabled) return;
    // Cancels a start still waiting for the first frame, so an object disabled before then does
    // not begin animating.
    startOnFirstFrame = false;
    StopTextAnimation();
}

void LoadingTextAnimator::UpdateLocalizedStr() {
    localizedStr = Platform().localization->GetLocalizedString("Translations", localizationKey);
}

void LoadingTextAnimator::StartTextAnimation() {
    StopTextAnimation();
    // The routine reads the stored copy only, so a language change while it runs shows after the
    // next start.
    UpdateLocalizedStr();
    animationJob = RunJob(UpdateText(), "LoadingTextAnimator.UpdateText");
}

void LoadingTextAnimator::StopTextAnimation() {
    // The handle is emptied after the kill, which makes a second stop harmless.
    if (animationJob) Platform().jobs->Kill(*animationJob);
    animationJob.reset();
}

engine::Routine LoadingTextAnimator::UpdateText() {
    while (true) {
        // From 0 the counter goes 1, 2, 3 with ".", "..", "..."; at 4 it returns to 0 with no
        // dots, so the cycle has four states.
        ++counter;
        if (counter >= 4) {
            counter = 0;
            suffix.clear();
        } else {
            suffix += ".";
        }
        if (targetText != nullptr) targetText->SetText(localizedStr + suffix);
        co_await engine::WaitSeconds{delay};
    }
}
