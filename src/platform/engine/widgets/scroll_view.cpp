/*
 * Keeps the scroll position as a fraction and turns it into the content's local y, from how much
 * taller the content is than the viewport. ScrollBy turns a distance into a change of that
 * fraction and goes through SetVerticalNormalizedPosition, so clamping and placing happen in one
 * place. Heights are read afresh on each call.
 */
#include "platform/engine/widgets/scroll_view.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/services.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/layout/fields.h"

namespace engine {

RectTransform* ScrollView::Viewport() const {
    return viewport ? viewport : Object().Rect();
}

bool ScrollView::EntryShows(const GameObject& entry, Rect viewBounds) {
    const RectTransform* rect = entry.Rect();
    if (!rect) return true;
    const auto c = rect->GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // The comparisons are strict, so an entry that only touches an edge of the viewport does not
    // show.
    return x1 > viewBounds.x && x0 < viewBounds.x + viewBounds.width && y1 > viewBounds.y &&
           y0 < viewBounds.y + viewBounds.height;
}

float ScrollView::ScrollableHeight() const {
    auto* view = Viewport();
    if (!content || !view) return 0;
    return std::max(0.0f, content->LayoutRect().height - view->LayoutRect().height);
}

void ScrollView::SetVerticalNormalizedPosition(float value) {
    // The fraction is stored even without content, so OnCreate can apply it later. With content
    // 1000 high in a view of 400, 0.75 gives an offset of 0.25 * 600 = 150.
    verticalNormalizedPosition_ = std::clamp(value, 0.0f, 1.0f);
    if (!content) return;
    // The content hangs from the viewport's top edge: at 1 its top is at the top.
    float offset = (1 - verticalNormalizedPosition_) * ScrollableHeight();
    content->SetAnchors({content->AnchorMin().x, 1}, {content->AnchorMax().x, 1});
    content->SetPivot({content->Pivot().x, 1});
    const Vec3 position = content->LocalPosition();
    content->SetLocalPosition({position.x, offset, position.z});
}

void ScrollView::ScrollBy(float distance) {
    float height = ScrollableHeight();
    // Content that fits has nothing to scroll, and its zero height must not become a divisor.
    if (height <= 0) return;
    SetVerticalNormalizedPosition(verticalNormalizedPosition_ - distance / height);
}

void ScrollView::Describe(layout::ComponentFields& f) {
    f.Field("viewport", &ScrollView::viewport).Field("content", &ScrollView::content);
}

}  // namespace engine
