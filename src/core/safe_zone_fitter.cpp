/*
 * Converts the safe area into fractions of the screen's width and height and sets them as the
 * rectangle's anchors.
 */
#include "core/safe_zone_fitter.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/services.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/screen/screen.h"

void SafeZoneFitter::OnCreate() {
    auto* rect = Object().Rect();
    const auto* screen = Platform().screen;
    if (rect == nullptr || screen == nullptr) {
        engine::Log::Error("SafeZoneFitter on '" + Object().Path() + "' needs a RectTransform and a screen");
        return;
    }
    const engine::Rect safe = screen->SafeArea();
    const auto width = static_cast<float>(screen->Width());
    const auto height = static_cast<float>(screen->Height());
    // On a 1000 by 2000 screen, a safe area starting at y 100 with height 1800 gives vertical
    // anchors 0.05 and 0.95.
    rect->SetAnchors({safe.x / width, safe.y / height},
                     {(safe.x + safe.width) / width, (safe.y + safe.height) / height});
}
