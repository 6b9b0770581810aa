// ReviewCard: the rating dialog a store would put up when the review sandbox launches its flow: a
// small card over the app with five stars, "Not now" and "Submit", in the system's language as a
// store's dialog is. It is modal while shown: taps land on it, the back key or a tap beside it
// dismisses it. The app learns nothing from it (the sandbox has already completed the launch
// step), so it calls nothing but its own drawing.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/math.h"

namespace platform::review {
class SandboxReviewService;
}

namespace desktop {

class SdlRenderer;

struct ReviewCardTargets {
    engine::Rect card;
    engine::Rect stars[5];
    engine::Rect notNow;
    engine::Rect submit;
};

class ReviewCard {
public:
    // `languageCode`: ru, en, id, pt, es or de; any other shows the English card.
    ReviewCard(platform::review::SandboxReviewService& service, const std::string& languageCode);
    ~ReviewCard();
    ReviewCard(const ReviewCard&) = delete;
    ReviewCard& operator=(const ReviewCard&) = delete;

    // Once per frame on the main thread: shows the card for a launch that came in.
    void Update();
    bool Visible() const { return visible_; }
    int Rating() const { return rating_; }
    // Tells apart any two states that Draw would draw differently, without drawing.
    std::uint64_t DrawnState() const { return visible_ ? 1 + static_cast<std::uint64_t>(rating_) : 0; }
    void Draw(SdlRenderer& renderer, engine::Vec2 canvasSize);
    // True when the card took the tap (always, while it is shown).
    bool Tap(engine::Vec2 point, engine::Vec2 canvasSize);
    // True when the back key dismissed the card.
    bool Back();

    static ReviewCardTargets Targets(engine::Vec2 canvasSize);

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

    Texts texts_;
    int subscription_ = 0;
    std::atomic<bool> launched_{false};
    bool visible_ = false;
    int rating_ = 0;
};

}  // namespace desktop
