/*
 * Keeps a modal dialog's state (visible_, rating_, focus_), draws it and feeds input into it. A
 * launch only raises launched_; Update, called before Draw in a frame, turns that into a fresh
 * card. Draw and Tap both take their rectangles from Targets, so they must be given the same
 * canvas size for taps to land on what is seen. The y axis points up: a rectangle's y is its
 * bottom edge. Tap, Back, Key and Digit return false while the card is hidden, which leaves the
 * input to the caller.
 */
#include "platform/desktop/review_card.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/desktop/sdl_renderer.h"
#include "platform/desktop/ui_drawer.h"
#include "platform/review/sandbox_review_service.h"

namespace desktop {

namespace {

// A five-pointed star as a fan around its centre (the first point), which suits a star-shaped polygon.
std::vector<engine::Vec2> Star(engine::Rect box) {
    // The top point reaches a full radius up, the lower ones only about 0.81 of it down, so the
    // centre sits slightly low to even this out.
    engine::Vec2 centre{box.x + box.width / 2, box.y + box.height / 2 - box.height * 0.03f};
    float outer = box.width / 2, inner = outer * 0.45f;
    std::vector<engine::Vec2> points{centre};
    // Starts at the top and turns 36 degrees a step, outer and inner points in turn. Step 10
    // repeats step 0 exactly (i % 10), which closes the outline: 12 points with the centre.
    for (int i = 0; i <= 10; ++i) {
        float angle = 3.14159265f / 2 + static_cast<float>(i % 10) * 3.14159265f / 5;
        float r = i % 2 == 0 ? outer : inner;
        points.push_back({centre.x + std::cos(angle) * r, centre.y + std::sin(angle) * r});
    }
    return points;
}

}  // namespace

ReviewCard::Texts ReviewCard::TextsFor(const std::string& languageCode) {
    struct Entry {
        const char* code;
        Texts texts;
    };
    static const Entry entries[] = {
        {"ru",
         {"Нравится приложение?", "Коснитесь звезды, чтобы оценить.",
          "Песочница отзывов · ничего не отправляется", "Не сейчас", "Отправить"}},
        {"id",
         {"Suka aplikasinya?", "Ketuk bintang untuk memberi nilai.",
          "Sandbox ulasan · tidak ada yang dikirim", "Nanti saja", "Kirim"}},
        {"pt",
         {"Está gostando do app?", "Toque numa estrela para avaliar.",
          "Sandbox de avaliações · nada é enviado", "Agora não", "Enviar"}},
        {"es",
         {"¿Te gusta la app?", "Toca una estrella para valorarla.", "Sandbox de reseñas · no se envía nada",
          "Ahora no", "Enviar"}},
        {"de",
         {"Gefällt dir die App?", "Tippe auf einen Stern, um sie zu bewerten.",
          "Bewertungs-Sandbox · nichts wird gesendet", "Nicht jetzt", "Senden"}},
    };
    // The match is exact: "pt" finds its entry, while "pt-BR" gets English.
    for (const auto& entry : entries)
        if (languageCode == entry.code) return entry.texts;
    return {"Enjoying the app?", "Tap a star to rate it.", "Store review sandbox · nothing is sent",
            "Not now", "Submit"};
}

ReviewCard::ReviewCard(platform::review::SandboxReviewService& service, const std::string& languageCode)
    : service_(service), texts_(TextsFor(languageCode)) {
    // The handler touches nothing but the atomic flag, so a launch raised on another thread cannot
    // change the card halfway through a frame.
    subscription_ = service_.OnLaunch.Subscribe([this](const auto&) { launched_ = true; });
}

ReviewCard::~ReviewCard() {
    // The handler captured this, so it must go before the card does; the service has to outlive
    // the card.
    service_.OnLaunch.Unsubscribe(subscription_);
}

void ReviewCard::Update(bool keyboardInUse) {
    // Reads and clears the flag in one step. Several launches between two frames open one card,
    // and a launch while it is up starts it over without a rating.
    if (launched_.exchange(false)) {
        visible_ = true;
        rating_ = 0;
        focus_.reset();
        if (keyboardInUse) focus_ = ReviewCardControl::Stars;
    }
}

std::uint64_t ReviewCard::DrawnState() const {
    if (!visible_) return 0;
    const std::uint64_t focus = focus_ ? 1 + static_cast<std::uint64_t>(*focus_) : 0;
    // A rating has six values (0 to 5), hence the factor 6: four stars with Submit focused gives 1
    // + 4 + 6 * 3 = 23. The largest value, 24, stays below the 31 that FramePresenter::Layers
    // multiplies the overlay's state by. Anything new that Draw shows must be counted here, or the
    // screen will not be redrawn for it.
    return 1 + static_cast<std::uint64_t>(rating_) + 6 * focus;
}

ReviewCardTargets ReviewCard::Targets(engine::Vec2 size) {
    // The unit is a hundredth of the canvas width, for heights too. On a 1000 by 2000 canvas u is
    // 10, and the card is 840 by 740 at (80, 630).
    const float u = size.x / 100;
    ReviewCardTargets t;
    const float width = u * 84, height = u * 74;
    t.card = {(size.x - width) / 2, (size.y - height) / 2, width, height};
    const float star = u * 11, gap = u * 2.5f;
    // 5 * 11 + 4 * 2.5 = 65 units, which leaves 9.5 on either side within the card's 84.
    const float rowWidth = star * 5 + gap * 4;
    for (int i = 0; i < 5; ++i)
        t.stars[i] = {t.card.x + (width - rowWidth) / 2 + static_cast<float>(i) * (star + gap),
                      t.card.y + u * 26, star, star};
    t.starRow = {t.stars[0].x, t.stars[0].y, rowWidth, star};
    t.notNow = {t.card.x + u * 6, t.card.y + u * 5, u * 34, u * 10};
    // Starts at 84 - 40 = 44 units and ends at 78, so its right margin of 6 mirrors that of "Not
    // now".
    t.submit = {t.card.x + width - u * 40, t.card.y + u * 5, u * 34, u * 10};
    return t;
}

void ReviewCard::Draw(SdlRenderer& renderer, engine::Vec2 size) {
    if (!visible_) return;
    const float u = size.x / 100;
    auto t = Targets(size);
    renderer.FillRect({0, 0, size.x, size.y}, {0, 0, 0, 0.5f});
    renderer.FillRect(t.card, {1, 1, 1, 1}, u * 4);

    const float top = t.card.y + t.card.height;
    // Without the icon its space stays empty; the texts are placed from the card's top and do not
    // move.
    if (const CachedTexture* icon = renderer.Textures().Sprite("app_icon.png"))
        renderer.DrawTexture(
            *icon, CornersOf({t.card.x + (t.card.width - u * 13) / 2, top - u * 17, u * 13, u * 13}),
            {1, 1, 1, 1});
    renderer.DrawTextBlock(texts_.title, {t.card.x + u * 4, top - u * 27, t.card.width - u * 8, u * 8},
                           u * 4.6f, true, {0.12f, 0.13f, 0.16f, 1}, TextAlign::Center);
    renderer.DrawTextBlock(texts_.hint, {t.card.x + u * 4, top - u * 34, t.card.width - u * 8, u * 6},
                           u * 3.6f, false, {0.38f, 0.4f, 0.45f, 1}, TextAlign::Center);
    for (int i = 0; i < 5; ++i)
        renderer.FillPolygon(Star(t.stars[i]), i < rating_ ? engine::Color{1.0f, 0.7f, 0.0f, 1}
                                                           : engine::Color{0.82f, 0.84f, 0.87f, 1});
    renderer.DrawTextBlock(texts_.footer,
                           {t.card.x + u * 4, t.card.y + u * 18.5f, t.card.width - u * 8, u * 5}, u * 2.8f,
                           false, {0.55f, 0.57f, 0.62f, 1}, TextAlign::Center);

    const engine::Color action{0.1f, 0.45f, 0.95f, 1};
    renderer.DrawTextBlock(texts_.notNow, t.notNow, u * 4, true, action, TextAlign::Center);
    engine::Color submit = action;
    // Faded while there is no rating, when Tap and Press do not act on it and Focusable refuses
    // it.
    if (rating_ == 0) submit.a = 0.35f;
    renderer.DrawTextBlock(texts_.submit, t.submit, u * 4, true, submit, TextAlign::Center);

    // Drawn last, so that nothing of the card covers the ring.
    if (focus_)
        DrawFocusRing(renderer, *focus_ == ReviewCardControl::Stars    ? t.starRow
                                : *focus_ == ReviewCardControl::NotNow ? t.notNow
                                                                       : t.submit);
}

bool ReviewCard::Tap(engine::Vec2 point, engine::Vec2 size) {
    if (!visible_) return false;
    // Any tap ends keyboard focus, even one that changes nothing else.
    focus_.reset();
    auto t = Targets(size);
    if (!t.card.Contains(point) || t.notNow.Contains(point)) {
        visible_ = false;
        return true;
    }
    if (t.submit.Contains(point)) {
        // Without a rating the tap is still taken, but the card stays open.
        if (rating_ > 0) visible_ = false;
        return true;
    }
    for (int i = 0; i < 5; ++i)
        if (t.stars[i].Contains(point)) rating_ = i + 1;
    // Taps between the controls are taken too and leave the rating as it was.
    return true;
}

bool ReviewCard::Back() {
    if (!visible_) return false;
    visible_ = false;
    return true;
}

const char* ReviewCard::Name(ReviewCardControl control) {
    switch (control) {
        case ReviewCardControl::Stars:
            return "stars";
        case ReviewCardControl::NotNow:
            return "notNow";
        case ReviewCardControl::Submit:
            return "submit";
    }
    return "";
}

bool ReviewCard::Focusable(ReviewCardControl control) const {
    return control != ReviewCardControl::Submit || rating_ > 0;
}

// Tab's order is the reading order: the stars, then "Not now" and "Submit" side by side below.
void ReviewCard::Move(ReviewCardControl from, int step) {
    int at = static_cast<int>(from);
    // Adding 3 keeps the remainder from going negative: from Stars, step -1 gives 2 (Submit), and
    // with no rating one more step gives 1 (NotNow). The loop ends because Stars and NotNow are
    // always focusable.
    do at = (at + step + 3) % 3;
    while (!Focusable(static_cast<ReviewCardControl>(at)));
    focus_ = static_cast<ReviewCardControl>(at);
}

void ReviewCard::Press(ReviewCardControl control) {
    // Stars and Submit act alike here: both close the card once there is a rating and do nothing
    // before.
    if (control == ReviewCardControl::NotNow || rating_ > 0) visible_ = false;
}

bool ReviewCard::Key(engine::NavKey key) {
    using engine::NavKey;
    using Control = ReviewCardControl;
    if (!visible_) return false;
    // The first key is spent on showing the focus, whichever key it is, so an Enter here does not
    // submit.
    if (!focus_) {
        focus_ = Control::Stars;
        return true;
    }
    const Control at = *focus_;
    switch (key) {
        case NavKey::Next:
            Move(at, 1);
            break;
        case NavKey::Previous:
            Move(at, -1);
            break;
        case NavKey::Activate:
            Press(at);
            break;
        case NavKey::Up:
            focus_ = Control::Stars;
            break;
        case NavKey::Down:
            // To the button row, on the button a rating leads to.
            if (at == Control::Stars) focus_ = rating_ > 0 ? Control::Submit : Control::NotNow;
            break;
        case NavKey::Left:
            // As the app's arrows: along the row, then on to the previous control; never round.
            if (at == Control::Stars) {
                // Stops at 1. With Digit's range this means a rating, once given, does not fall
                // back to 0 while the card is up, so a focus on Submit stays valid.
                if (rating_ > 1) --rating_;
            } else {
                focus_ = at == Control::Submit ? Control::NotNow : Control::Stars;
            }
            break;
        case NavKey::Right:
            // From no rating the first press gives one star. On Submit, or on NotNow without a
            // rating, the key is taken without effect.
            if (at == Control::Stars)
                rating_ = std::min(rating_ + 1, 5);
            else if (at == Control::NotNow && Focusable(Control::Submit))
                focus_ = Control::Submit;
            break;
    }
    return true;
}

bool ReviewCard::Digit(int digit) {
    if (!visible_) return false;
    // Other digits are swallowed without effect, and the focus stays where it is.
    if (digit >= 1 && digit <= 5) rating_ = digit;
    return true;
}

}  // namespace desktop
