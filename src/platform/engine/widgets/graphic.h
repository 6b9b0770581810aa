// Image and RawImage: the drawn rectangles of the UI. An Image shows a colour and, optionally, a
// sprite (a PNG of the asset folder); a RawImage shows a texture made at run time (the native ad's
// pictures). Both can be the target of a tap (raycastTarget) and carry an alpha that tweens fade.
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
    Color color;
    bool raycastTarget = true;

    float Alpha() const { return color.a; }
    void SetAlpha(float alpha) { color.a = alpha; }

    static void Describe(layout::ComponentFields& f);
};

class Image : public Graphic {
public:
    std::string sprite;        // path below the asset folder's images/, or empty for a plain colour
    float cornerRadius = 0;    // canvas units; drawn rounded on the desktop
    bool preserveAspect = false;

    static void Describe(layout::ComponentFields& f);
};

class RawImage : public Graphic {
public:
    Texture texture;

    static void Describe(layout::ComponentFields& f);
};

}  // namespace engine
