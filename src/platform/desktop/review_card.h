// ReviewCard: the rating dialog a store would put up when the review sandbox launches its flow: a
// small card over the app with five stars, "Not now" and "Submit", in the system's language as a
// store's dialog is. It is modal while shown: taps and keys land on it, the back key or a tap beside
// it dismisses it. The keyboard (or a controller, whose moves arrive as the same keys) works it as
// a desktop dialog, with the app's rules of focus: opened from the keyboard (over a focused widget)
// the focus starts on the stars, otherwise the first key puts it there, and a tap puts it away.
// Tab / Shift+Tab and the arrows move it among the stars, "Not now" and "Submit" (only once there is
// a rating to submit); on the stars Left / Right rate, and so do the digits 1 to 5 wherever the
// focus is; Enter or Space presses the focused button (on the stars, Submit, as a dialog's default
// button). The focus shows as the app's ring. The app learns nothing from it (the sandbox has
// already completed the launch step), so it calls nothing but its own drawing.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/input.h"
#include "platform/engine/math.h"

namespace platform::review {
class SandboxReviewService;
}

namespace desktop {

class SdlRenderer;

enum class ReviewCardControl { Stars, NotNow, Submit };

struct ReviewCardTargets {
    engine::Rect card;
    engine::Rect stars[5];
    engine::Rect notNow;
    engine::Rect submit;
    engine::Rect starRow;  // the five stars together: where the ring goes round them
};

class ReviewCard {
public:
    // `languageCode`: ru, en, id, pt, es or de; any other shows the English card.
    ReviewCard(platform::review::SandboxReviewService& service, const std::string& languageCode);
    ~ReviewCard();
    ReviewCard(const ReviewCard&) = delete;
    ReviewCard& operator=(const ReviewCard&) = delete;

    // Once per frame on the main thread: shows the card for a launch that came in; with
    // `keyboardInUse` (a widget of the app has the focus) its focus starts on the stars.
    void Update(bool keyboardInUse = false);
    bool Visible() const { return visible_; }
    int Rating() const { return rating_; }
    // The focused control, or none (before the first key, after a tap).
    std::optional<ReviewCardControl> Focus() const { return focus_; }
    // Tells apart any two states that Draw would draw differently, without drawing.
    std::uint64_t DrawnState() const;
    void Draw(SdlRenderer& renderer, engine::Vec2 canvasSize);
    // True when the card took the tap (always, while it is shown).
    bool Tap(engine::Vec2 point, engine::Vec2 canvasSize);
    // True when the back key dismissed the card.
    bool Back();
    // A navigation key, or a digit key (0 to 9; 1 to 5 rate): true when the card took it (always,
    // while it is shown, so that nothing reaches the app beneath).
    bool Key(engine::NavKey key);
    bool Digit(int digit);

    static ReviewCardTargets Targets(engine::Vec2 canvasSize);
    // "stars", "notNow" or "submit": the control as the window's UI report names it.
    static const char* Name(ReviewCardControl control);

private:
    platform::review::SandboxReviewService& service_;
    struct Texts {
        const char* title;
        const char* hint;
        const char* footer;
        const char* notNow;
        const char* submit;
    };
    static Texts TextsFor(const std::string& languageCode);
    bool Focusable(ReviewCardControl control) const;
    void Move(ReviewCardControl from, int step);
    void Press(ReviewCardControl control);

    Texts texts_;
    int subscription_ = 0;
    std::atomic<bool> launched_{false};
    bool visible_ = false;
    int rating_ = 0;
    std::optional<ReviewCardControl> focus_;
};

}  // namespace desktop
