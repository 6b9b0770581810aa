// AudioSource: plays one-shot clips through the platform's audio output; clips overlap and interrupt
// nothing. A clip is a path below the asset folder (sounds/click.wav).
#pragma once

#include <string>

#include "platform/engine/component.h"

namespace layout {
class ComponentFields;
}

namespace engine {

class AudioSource : public Component {
public:
    float volume = 1;
    void PlayOneShot(const std::string& clip);

    static void Describe(layout::ComponentFields& f);
};

}  // namespace engine
