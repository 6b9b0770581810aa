// Image and RawImage: the drawn rectangles of the UI. An Image shows a colour and, optionally, a
// sprite (a PNG of the asset folder); a RawImage shows a texture made at run time (the native ad's
// pictures). Both can be the target of a tap (raycastTarget) and carry an alpha that tweens fade.
// What they look like is behind setters, which note a change for the hosts that draw.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/texture.h"

namespace layout {
class ComponentFields;
}

namespace engine {

class Graphic : public Component {
public:
    bool raycastTarget = true;

    Color GetColor() const { return color_; }
    void SetColor(Color color);
    float Alpha() const { return color_.a; }
    void SetAlpha(float alpha) { SetColor({color_.r, color_.g, color_.b, alpha}); }

    static void Describe(layout::ComponentFields& f);

private:
    Color color_;
};

class Image : public Graphic {
public:
    // A path below the asset folder's images/, or empty for a plain colour.
    const std::string& Sprite() const { return sprite_; }
    void SetSprite(std::string sprite);
    // Canvas units; drawn rounded on the desktop.
    float CornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float radius);
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve);

    static void Describe(layout::ComponentFields& f);

private:
    std::string sprite_;
    float cornerRadius_ = 0;
    bool preserveAspect_ = false;
};

class RawImage : public Graphic {
public:
    const Texture& GetTexture() const { return texture_; }
    void SetTexture(Texture texture);

    static void Describe(layout::ComponentFields& f);

private:
    Texture texture_;
};

}  // namespace engine
