// BaseAnimationElementModel: the layout's settings of one animation element: its place in the
// sequence, its duration and the values of the shown state's beginning and of the fully shown state.
// A plain record; it never touches the widget it describes. Instantiated for Vec3 and float.
#pragma once

#include "platform/engine/math.h"
#include "ui/framework/animation_mode.h"

namespace layout {
template <class R>
class RecordFields;
}

template <class T>
struct BaseAnimationElementModel {
    AnimationMode animationMode = AnimationMode::Append;
    float duration = 0.5f;  // seconds
    T startValue{};         // where a show starts and a hide ends
    T endValue{};           // where a show ends and a hide starts

    static void Describe(layout::RecordFields<BaseAnimationElementModel>& f);
};

extern template struct BaseAnimationElementModel<engine::Vec3>;
extern template struct BaseAnimationElementModel<float>;
