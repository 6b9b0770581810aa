#include "platform/desktop/ui_drawer.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/widgets/canvas_group.h"
#include "platform/engine/widgets/graphic.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/scroll_view.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/engine/widgets/text_label.h"

namespace desktop {

namespace {

// Keeps the order bottom-left, top-left, top-right, bottom-right, which At relies on, and drops
// the depth.
Corners WorldCorners(const engine::RectTransform& rect) {
    auto c = rect.GetWorldCorners();
    return {engine::Vec2{c[0].x, c[0].y}, engine::Vec2{c[1].x, c[1].y}, engine::Vec2{c[2].x, c[2].y},
            engine::Vec2{c[3].x, c[3].y}};
}

// The point at (u, v) of a quad, u from left to right and v from bottom to top.
engine::Vec2 At(const Corners& c, float u, float v) {
    // Corner 2 is not read, so the result is exact only for parallelograms, which includes rotated
    // rectangles.
    return c[0] + (c[3] - c[0]) * u + (c[1] - c[0]) * v;
}

// The upright box around the quad; for a rotated one it is larger than the quad, so clips made
// from it are too.
engine::Rect Bounds(const Corners& c) {
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

engine::Color WithAlpha(engine::Color color, float alpha) {
    color.a *= alpha;
    return color;
}

bool Pressed(const engine::GameObject& object) {
    auto* button = object.GetComponent<engine::Button>();
    return button && button->Pressed();
}

}  // namespace

// Only the roots themselves are looked at; a canvas deeper in the tree is not found.
engine::Vec2 UiDrawer::ReferenceSize(const engine::Scene& scene) {
    for (const auto& root : scene.Roots())
        if (auto* canvas = root->GetComponent<engine::Canvas>())
            return {canvas->ReferenceWidth(), canvas->ReferenceHeight()};
    return {1080, 1920};
}

void UiDrawer::Draw(const engine::Scene& scene, const engine::GameObject* focused) {
    lists_.clear();
    for (const auto& root : scene.Roots()) DrawObject(*root, 1);
    DrawRing(focused);
}

void UiDrawer::DrawRing(const engine::GameObject* focused) {
    if (focused && focused->Rect() && focused->ActiveInHierarchy()) DrawFocusRing(*focused);
}

void UiDrawer::DrawObject(const engine::GameObject& object, float parentAlpha) {
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    float alpha = parentAlpha;
    // Several groups on one object multiply in turn. Under a parent alpha of 0.5, a group of 0.5
    // gives 0.25, or 0.5 if it ignores parent groups.
    for (auto* group : object.GetComponents<engine::CanvasGroup>())
        alpha = (group->IgnoreParentGroups() ? 1 : alpha) * group->Alpha();

    const bool pressed = Pressed(object);
    // Only the object's own graphics are skipped when it is nearly transparent. Its children are
    // still visited, since a group below may ignore the parent's alpha and be visible.
    if (object.Rect() && alpha > 0.002f) {
        for (const auto& component : object.Components()) {
            if (component->IsDestroyed()) continue;
            if (auto* image = dynamic_cast<const engine::Image*>(component.get()))
                DrawImage(*image, alpha, pressed);
            else if (auto* raw = dynamic_cast<const engine::RawImage*>(component.get()))
                DrawRawImage(*raw, alpha);
            else if (auto* label = dynamic_cast<const engine::TextLabel*>(component.get()))
                DrawLabel(*label, alpha);
        }
    }

    const engine::ScrollView* scroll = object.GetComponent<engine::ScrollView>();
    const engine::RectTransform* viewport = scroll ? scroll->Viewport() : nullptr;
    if (viewport) {
        // Pushed after the object's own graphics, so a background on the scroll view itself is not
        // cut to the viewport.
        renderer_.PushClip(Bounds(WorldCorners(*viewport)));
        // The content may sit several levels below, so it is noted here and recognised when the
        // walk reaches it.
        if (scroll->content) lists_.push_back({&scroll->content->Object(), Bounds(WorldCorners(*viewport))});
    }
    // The entries of a scrolled list that lie wholly outside its viewport are skipped with all
    // they hold: a long list costs what it shows.
    const bool list = !lists_.empty() && lists_.back().content == &object;
    for (const auto& child : object.Children()) {
        // The list's view is read afresh for each child, because a nested scroll view may push to
        // the vector and move its storage. Nested pushes are popped by then, so the last entry is
        // this list again.
        if (list && !engine::ScrollView::EntryShows(*child, lists_.back().view)) continue;
        DrawObject(*child, alpha);
    }
    if (viewport) {
        if (scroll->content) lists_.pop_back();
        // Drawn after the children to lie over them, and before the clip is popped so it stays
        // within the viewport.
        DrawScrollIndicator(*scroll, alpha);
        renderer_.PopClip();
    }
}

void UiDrawer::DrawImage(const engine::Image& image, float alpha, bool pressed) {
    const auto& rect = *image.Object().Rect();
    Corners corners = WorldCorners(rect);
    // Tested before the sprite lookup, so an image out of view does not load its file.
    if (!renderer_.Visible(Bounds(corners))) return;
    engine::Color color = WithAlpha(image.GetColor(), alpha);
    if (pressed) {
        // Held down: a shade darker, as a phone button answers a finger.
        color.r *= 0.8f, color.g *= 0.8f, color.b *= 0.8f;
    }
    // Also null for an empty path, so plain coloured boxes with rounded corners take the fill
    // below.
    const CachedTexture* sprite = renderer_.Textures().Sprite(image.Sprite());
    if (!sprite) {
        // A sprite that cannot be read still shows the image's colour.
        renderer_.FillQuad(corners, color, image.CornerRadius());
        return;
    }
    if (image.PreserveAspect() && sprite->width > 0 && sprite->height > 0) {
        engine::Rect box = rect.LayoutRect();
        float boxAspect = box.width / std::max(box.height, 0.001f);
        float spriteAspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
        float fu = 1, fv = 1;
        // Shrinks the quad along one axis and centres it, so the whole sprite fits. A 200 x 100
        // box with a square sprite has aspects 2 and 1, so fu is 0.5 and u0 0.25: the sprite fills
        // the middle half at full height.
        if (boxAspect > spriteAspect)
            fu = spriteAspect / boxAspect;
        else
            fv = boxAspect / spriteAspect;
        float u0 = (1 - fu) / 2, v0 = (1 - fv) / 2;
        corners = {At(corners, u0, v0), At(corners, u0, v0 + fv), At(corners, u0 + fu, v0 + fv),
                   At(corners, u0 + fu, v0)};
    }
    renderer_.DrawTexture(*sprite, corners, color);
}

void UiDrawer::DrawRawImage(const engine::RawImage& image, float alpha) {
    // A raw image waits for its picture (the native ad's, once loaded); until then it shows nothing
    // rather than a blank box.
    const CachedTexture* texture = renderer_.Textures().Raw(image.GetTexture());
    // The lookup comes before the visibility test and marks the texture as used, so a picture
    // outside the clip is not freed while this method still runs for it.
    if (!texture) return;
    Corners corners = WorldCorners(*image.Object().Rect());
    if (!renderer_.Visible(Bounds(corners))) return;
    renderer_.DrawTexture(*texture, corners, WithAlpha(image.GetColor(), alpha));
}

void UiDrawer::DrawLabel(const engine::TextLabel& label, float alpha) {
    if (label.Text().empty()) return;
    const engine::TextLayout layout = label.Layout(renderer_.Metrics());
    for (const auto& piece : layout.pieces) {
        const bool link = piece.link >= 0;
        engine::Color color = WithAlpha(link ? label.LinkColor() : label.GetColor(), alpha);
        renderer_.DrawText(piece.text, {piece.x, piece.y}, layout.fontSize, piece.bold, color, piece.width,
                           link);
    }
}

void UiDrawer::DrawScrollIndicator(const engine::ScrollView& scroll, float alpha) {
    const float scrollable = scroll.ScrollableHeight();
    if (scrollable <= 0 || !scroll.content) return;
    engine::Rect view = Bounds(WorldCorners(*scroll.Viewport()));
    const float content = scroll.content->LayoutRect().height;
    const float width = 10, margin = 6;
    // The thumb is to the view as the view is to the content, but at least 60 long. A view of 800
    // over content of 1600 gives 400, leaving a travel of 388.
    float thumb = std::max(60.0f, view.height * view.height / std::max(content, 1.0f));
    // In a short view the margins win over the minimum: a height of 50 leaves a thumb of 38 and no
    // travel.
    thumb = std::min(thumb, view.height - 2 * margin);
    const float travel = view.height - 2 * margin - thumb;
    // Position 1 puts the thumb at the upper margin and 0 at the lower. With the numbers above,
    // its top lies 794 or 406 above the view's bottom edge.
    const float top = view.y + view.height - margin - (1 - scroll.VerticalNormalizedPosition()) * travel;
    renderer_.FillRect({view.x + view.width - margin - width, top - thumb, width, thumb},
                       {0, 0, 0, 0.28f * alpha}, width / 2);
}

}  // namespace desktop

namespace desktop {

void DrawFocusRing(SdlRenderer& renderer, engine::Rect box) {
    // Light on the app's dark pages and dark against its light cards and pictures: a white band
    // between two dark edges reads on anything, a little outside the widget so its own look stays.
    constexpr float kGap = 5, kDark = 4, kBand = 10;
    static_assert(kGap + kDark + kBand + kDark == kFocusRingReach);
    const engine::Color dark{0.02f, 0.05f, 0.03f, 0.9f};
    const engine::Color light{1, 1, 1, 1};
    auto frame = [&](float inset, float width, engine::Color color) {
        const engine::Rect r{box.x - inset, box.y - inset, box.width + 2 * inset, box.height + 2 * inset};
        renderer.FillRect({r.x, r.y + r.height - width, r.width, width}, color);
        renderer.FillRect({r.x, r.y, r.width, width}, color);
        renderer.FillRect({r.x, r.y + width, width, r.height - 2 * width}, color);
        renderer.FillRect({r.x + r.width - width, r.y + width, width, r.height - 2 * width}, color);
    };
    frame(kGap + kDark + kBand + kDark, kDark, dark);
    frame(kGap + kDark + kBand, kBand, light);
    frame(kGap + kDark, kDark, dark);
}

// A list cuts the ring where it cuts the entry: at its viewport's edge for an entry scrolled partly
// out. Round an entry that it shows whole (the focus scrolls its entry into view), the ring is drawn
// whole too, over the list's edge, so the first and last entries' rings are not cut off.
void UiDrawer::DrawFocusRing(const engine::GameObject& focused) {
    const engine::Rect box = Bounds(WorldCorners(*focused.Rect()));
    const auto holds = [&box](engine::Rect v) {
        return box.x >= v.x && box.y >= v.y && box.x + box.width <= v.x + v.width &&
               box.y + box.height <= v.y + v.height;
    };
    int clips = 0;
    for (const engine::GameObject* o = focused.Parent(); o; o = o->Parent()) {
        auto* scroll = o->GetComponent<engine::ScrollView>();
        if (scroll && scroll->Viewport()) {
            engine::Rect viewport = Bounds(WorldCorners(*scroll->Viewport()));
            if (holds(viewport)) {
                viewport = {viewport.x - kFocusRingReach, viewport.y - kFocusRingReach,
                            viewport.width + 2 * kFocusRingReach, viewport.height + 2 * kFocusRingReach};
            }
            renderer_.PushClip(viewport);
            ++clips;
        }
    }
    desktop::DrawFocusRing(renderer_, box);
    while (clips-- > 0) renderer_.PopClip();
}

}  // namespace desktop
