/*
 * Turns the overlay's state and the scene's active objects into one JSON text and replaces a file
 * with it when that text changes. Each update builds the overlay's part first; together with the
 * canvas rectangle and the scene's visual revision it decides whether the objects are walked at
 * all. The finished text is then compared with the last one, written to a temporary file and
 * renamed into place. The first failure to write or rename sets a flag that ends all later
 * updates.
 */
#include "platform/desktop/ui_report.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/visual_revision.h"
#include "platform/engine/widgets/event_system.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/engine/widgets/text_label.h"

namespace desktop {

namespace {

using nlohmann::json;

// Position and size are rounded separately, so x + w can differ by a point from the rounded right
// edge: at 0.5 points per pixel, x = 21 and w = 21 give 11 and 11, though the edge lies at 21.
json RectJson(const CanvasMapping& mapping, float pointsPerPixel, engine::Rect canvas) {
    PixelRect p = mapping.ToPixelRect(canvas);
    auto round = [&](float v) { return std::lround(v * pointsPerPixel); };
    return json::array({round(p.x), round(p.y), round(p.w), round(p.h)});
}

json MaybeRect(const CanvasMapping& mapping, float pointsPerPixel, const std::optional<engine::Rect>& rect) {
    return rect ? RectJson(mapping, pointsPerPixel, *rect) : json(nullptr);
}

engine::Rect Bounds(const engine::RectTransform& rect) {
    auto c = rect.GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The object itself counts as within. A null object gives false, so a raycast that hits nothing
// makes nothing tappable.
bool IsWithin(const engine::GameObject* object, const engine::GameObject& ancestor) {
    for (; object; object = object->Parent())
        if (object == &ancestor) return true;
    return false;
}

}  // namespace

UiReport::UiReport(std::string file) : file_(std::move(file)) {}

void UiReport::Update(const engine::Scene& scene, const CanvasMapping& mapping, float pointsPerPixel,
                      const OverlayState& overlay) {
    if (file_.empty() || failed_) return;
    // The reward's remainder is rounded up, so 4.8 and 4.2 both report 5 and a running countdown
    // does not force a new walk on each call.
    json report{{"paused", overlay.paused},
                {"ad", overlay.ads.format ? json(std::string(platform::ads::ToString(*overlay.ads.format)))
                                          : json(nullptr)},
                {"adClose", MaybeRect(mapping, pointsPerPixel, overlay.ads.close)},
                {"adAction", MaybeRect(mapping, pointsPerPixel, overlay.ads.action)},
                {"rewardLeft", std::ceil(overlay.ads.rewardLeft)},
                {"banner", MaybeRect(mapping, pointsPerPixel, overlay.ads.banner)},
                {"review", overlay.reviewVisible},
                {"reviewRating", overlay.reviewRating},
                {"reviewFocus", overlay.reviewFocus.empty() ? json(nullptr) : json(overlay.reviewFocus)},
                {"focus", overlay.focused.empty() ? json(nullptr) : json(overlay.focused)},
                {"clicks", {{"native", overlay.nativeClicks}, {"banner", overlay.bannerClicks}}}};
    // The objects' part only changes with the scene's visual revision (and the overlay, which can
    // make objects untappable): a still screen is not walked again.
    const std::uint64_t revision = engine::VisualRevision(scene);
    // The canvas rectangle joins the key because a resized window moves every object's reported
    // rectangle without the scene changing.
    std::string head =
        report.dump() +
        RectJson(mapping, pointsPerPixel, {0, 0, mapping.ReferenceWidth(), mapping.ReferenceHeight()}).dump();
    // The first call always passes: the stored head starts empty, while a built one never is.
    if (revision == lastRevision_ && head == lastHead_) return;
    lastRevision_ = revision;
    lastHead_ = std::move(head);
    const bool modal = overlay.ads.format.has_value() || overlay.reviewVisible;
    const engine::Rect canvas{0, 0, mapping.ReferenceWidth(), mapping.ReferenceHeight()};

    json objects = json::array();
    // An inactive or destroyed object hides its whole subtree, but one without a rectangle is only
    // left out itself and its children are still visited.
    std::function<void(const engine::GameObject&)> visit = [&](const engine::GameObject& object) {
        if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
        if (auto* rect = object.Rect()) {
            engine::Rect bounds = Bounds(*rect);
            // The centre alone decides: a hit on a descendant, such as a label inside a button,
            // counts for the button too.
            engine::Vec2 centre = rect->WorldCenter();
            // A centre outside a scroll view's viewport is not tappable there (the raycast says so):
            // the test scrolls first.
            bool tappable = !modal && canvas.Contains(centre) &&
                            !(overlay.ads.banner && overlay.ads.banner->Contains(centre)) &&
                            IsWithin(engine::EventSystem::Raycast(scene, centre), object) &&
                            engine::InteractableInHierarchy(object);
            json entry{{"path", object.Path()},
                       {"rect", RectJson(mapping, pointsPerPixel, bounds)},
                       {"tappable", tappable}};
            if (auto* label = object.GetComponent<engine::TextLabel>()) entry["text"] = label->PlainText();
            if (auto* toggle = object.GetComponent<engine::Toggle>()) entry["on"] = toggle->isOn;
            objects.push_back(std::move(entry));
        }
        for (const auto& child : object.Children()) visit(*child);
    };
    for (const auto& root : scene.Roots()) visit(*root);

    report["objects"] = std::move(objects);
    std::string text = report.dump(1);
    // A new revision can still give the same text, as when a move from 10.1 to 10.3 points rounds
    // away.
    if (text == last_) return;
    last_ = text;

    const std::string temp = file_ + ".tmp";
    {
        // The stream lives only in this block, so its buffer is flushed and the file closed before
        // the rename.
        std::ofstream out(temp, std::ios::trunc);
        out << text << "\n";
        if (!out) {
            engine::Log::Error("UI report not written: cannot write '" + temp + "'");
            failed_ = true;
            return;
        }
    }
    // Readers must never see half a report: the new one replaces the old in one step.
    if (std::rename(temp.c_str(), file_.c_str()) != 0) {
        engine::Log::Error("UI report not written: cannot replace '" + file_ + "'");
        failed_ = true;
    }
}

}  // namespace desktop
