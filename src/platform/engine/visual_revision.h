// The revision of everything a frame may draw: the objects that are on, the widgets' looks (colours,
// sprites, textures, texts, alphas, pressed buttons), the rectangles, and the input delivered. Every
// change of them bumps it, so a host that draws compares it with the revision it drew last and
// draws nothing in a frame in which nothing changed. Drawn state therefore sits behind setters; a
// host that draws state of its own (an overlay, a focus ring) tracks that apart, or bumps this.
#pragma once

#include <cstdint>

namespace engine {

class Scene;

// One counter for the process, as the rectangles' layout revision: a change in one scene makes the
// others draw again too, which costs a frame and is never wrong. Any thread may bump it. A scene's
// revision also moves with every switch and destruction of one of its objects (its hierarchy's
// epoch); read it on the scene's thread.
void MarkVisualsChanged();
std::uint64_t VisualRevision(const Scene& scene);

}  // namespace engine
