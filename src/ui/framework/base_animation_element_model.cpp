/*
 * Binds the record's layout fields by name, once for both value types.
 */
#include "ui/framework/base_animation_element_model.h"

#include "platform/layout/fields.h"

template <class T>
void BaseAnimationElementModel<T>::Describe(layout::RecordFields<BaseAnimationElementModel>& f) {
    f.Field("animationMode", &BaseAnimationElementModel::animationMode);
    f.Field("duration", &BaseAnimationElementModel::duration);
    f.Field("startValue", &BaseAnimationElementModel::startValue);
    f.Field("endValue", &BaseAnimationElementModel::endValue);
}

// The template's body is visible only here, so another value type needs its own instantiation here
// or its Describe will not link.
template struct BaseAnimationElementModel<engine::Vec3>;
template struct BaseAnimationElementModel<float>;
