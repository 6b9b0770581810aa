/*
 * Starts an endless rotation tween on the circle when the component is enabled and kills it
 * through the stored handle when it is disabled. Without a circle, nothing is started.
 */
#include "ui/screens/loading/native_preloader.h"

#include "platform/engine/services.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/layout/fields.h"
#include "platform/tween/ease.h"
#include "platform/tween/rotate_mode.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_runner.h"

void NativePreloader::Describe(layout::ComponentFields& f) {
    f.Field("loadingCircle", &NativePreloader::loadingCircle);
}

void NativePreloader::OnEnable() {
    if (loadingCircle == nullptr) return;
    engine::RectTransform* circle = loadingCircle;
    namespace tween = engine::tween;
    // The tween is linked to this component's lifetime because its two lambdas hold a bare pointer
    // to the circle. Linear easing keeps the speed even where one turn meets the next.
    loadinAnim = Platform().tweens->Play(
        tween::RotateTo([circle] { return circle->LocalRotation(); },
                        [circle](engine::Vec3 angles) { circle->SetLocalRotation(angles); },
                        engine::Vec3{0, 0, -360}, 2, tween::RotateMode::Beyond360)
            .SetEase(tween::Ease::Linear)
            .SetLoops(-1)
            .SetLink(Lifetime()));
}

void NativePreloader::OnDisable() {
    loadinAnim.Kill(false);
}
