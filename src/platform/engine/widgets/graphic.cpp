/*
 * Holds the setters behind which the drawn state of graphics changes, and the field tables for
 * layouts. The setters go through Change, so hosts learn of a new look without comparing widgets
 * themselves.
 */
#include "platform/engine/widgets/graphic.h"

#include "platform/engine/visual_revision.h"
#include "platform/layout/fields.h"

namespace engine {

namespace {

// An equal value returns before the mark, so setting the same colour on each frame causes no
// redraw.
template <class V>
void Change(V& field, V value) {
    if (field == value) return;
    field = std::move(value);
    MarkVisualsChanged();
}

}  // namespace

void Graphic::SetColor(Color color) {
    Change(color_, color);
}

void Image::SetSprite(std::string sprite) {
    Change(sprite_, std::move(sprite));
}
void Image::SetCornerRadius(float radius) {
    Change(cornerRadius_, radius);
}
void Image::SetPreserveAspect(bool preserve) {
    Change(preserveAspect_, preserve);
}

void RawImage::SetTexture(Texture texture) {
    // Textures are immutable once shared, so the pointer tells a new picture.
    Change(texture_, std::move(texture));
}

void Graphic::Describe(layout::ComponentFields& f) {
    f.Property("color", &Graphic::GetColor, &Graphic::SetColor)
        .Field("raycastTarget", &Graphic::raycastTarget);
}

// The base's fields are added first, so an image also takes color and raycastTarget.
void Image::Describe(layout::ComponentFields& f) {
    Graphic::Describe(f);
    f.Property("sprite", &Image::Sprite, &Image::SetSprite)
        .Property("cornerRadius", &Image::CornerRadius, &Image::SetCornerRadius)
        .Property("preserveAspect", &Image::PreserveAspect, &Image::SetPreserveAspect);
}

// The texture is not offered as a field.
void RawImage::Describe(layout::ComponentFields& f) {
    Graphic::Describe(f);
}

}  // namespace engine
