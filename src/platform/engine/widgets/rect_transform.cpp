#include "platform/engine/widgets/rect_transform.h"

#include <cmath>
#include <numbers>

#include "platform/engine/game_object.h"
#include "platform/layout/fields.h"

namespace engine {

namespace {

Rect ParentRect(const GameObject& object) {
    for (GameObject* p = object.Parent(); p; p = p->Parent()) {
        if (auto* rect = p->Rect()) return rect->LayoutRect();
    }
    return {};
}

}  // namespace

Rect RectTransform::LayoutRect() const {
    if (auto* canvas = Object().CanvasOf()) return {0, 0, canvas->referenceWidth, canvas->referenceHeight};
    Rect parent = ParentRect(Object());
    Vec2 refMin{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
    Vec2 refMax{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
    Vec2 size{refMax.x - refMin.x + sizeDelta.x, refMax.y - refMin.y + sizeDelta.y};
    Vec2 refPoint{Lerp(refMin.x, refMax.x, pivot.x), Lerp(refMin.y, refMax.y, pivot.y)};
    Vec2 pivotPos{refPoint.x + localPosition.x, refPoint.y + localPosition.y};
    return {pivotPos.x - size.x * pivot.x, pivotPos.y - size.y * pivot.y, size.x, size.y};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    Rect r = LayoutRect();
    Vec2 p{r.x + r.width * pivot.x, r.y + r.height * pivot.y};
    std::array<Vec2, 4> local{Vec2{r.x, r.y}, Vec2{r.x, r.y + r.height}, Vec2{r.x + r.width, r.y + r.height},
                              Vec2{r.x + r.width, r.y}};
    // Most rectangles are not turned; the overlap tests of the native ad panel ask every frame.
    const bool turned = localRotation.z != 0;
    const float radians = localRotation.z * std::numbers::pi_v<float> / 180.0f;
    const float c = turned ? std::cos(radians) : 1.0f, s = turned ? std::sin(radians) : 0.0f;
    std::array<Vec3, 4> out;
    for (std::size_t i = 0; i < 4; ++i) {
        float dx = (local[i].x - p.x) * localScale.x, dy = (local[i].y - p.y) * localScale.y;
        out[i] = {p.x + dx * c - dy * s, p.y + dx * s + dy * c, localPosition.z};
    }
    return out;
}

Vec2 RectTransform::WorldCenter() const {
    auto corners = GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

bool RectTransform::ContainsPoint(Vec2 point) const {
    // Undo the rotation and scale around the pivot, then test the layout rectangle.
    Rect r = LayoutRect();
    Vec2 p{r.x + r.width * pivot.x, r.y + r.height * pivot.y};
    float radians = -localRotation.z * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(radians), s = std::sin(radians);
    float dx = point.x - p.x, dy = point.y - p.y;
    float lx = dx * c - dy * s, ly = dx * s + dy * c;
    if (localScale.x == 0 || localScale.y == 0) return false;
    return r.Contains({p.x + lx / localScale.x, p.y + ly / localScale.y});
}

void RectTransform::Describe(layout::ComponentFields& f) {
    f.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("localPosition", &RectTransform::localPosition)
        .Field("localRotation", &RectTransform::localRotation)
        .Field("localScale", &RectTransform::localScale);
}

void Canvas::Describe(layout::ComponentFields& f) {
    f.Field("referenceWidth", &Canvas::referenceWidth).Field("referenceHeight", &Canvas::referenceHeight);
}

}  // namespace engine
