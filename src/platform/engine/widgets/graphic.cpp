#include "platform/engine/widgets/graphic.h"

#include "platform/layout/fields.h"

namespace engine {

void Graphic::Describe(layout::ComponentFields& f) {
    f.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

void Image::Describe(layout::ComponentFields& f) {
    Graphic::Describe(f);
    f.Field("sprite", &Image::sprite)
        .Field("cornerRadius", &Image::cornerRadius)
        .Field("preserveAspect", &Image::preserveAspect);
}

void RawImage::Describe(layout::ComponentFields& f) { Graphic::Describe(f); }

}  // namespace engine
