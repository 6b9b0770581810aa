// SoundsManager: the app's one interface sound, a short click, and the user's choice of sound on or
// off, kept in the preference store under "sound" (1 on, 0 off). The choice is class-level state, so
// the application core can restore it before this component exists.
#pragma once

#include <string>

#include "platform/engine/component.h"

namespace engine {
class AudioSource;
}
namespace layout {
class ComponentFields;
}
namespace platform {
class PrefStore;
}

class SoundsManager : public engine::Component {
public:
    std::string clickClip = "sounds/click.wav";  // set by the layout

    static bool IsSoundOn() { return soundOn; }
    // Sets the choice and stores it at once under "sound".
    static void SetIsSoundOn(bool value, platform::PrefStore& store);

    // Plays the click once, as a one-shot that mixes with one still sounding; silent while off.
    void PlayClick();

    void OnCreate() override;

    // Back to the state of a fresh process (a restarted app in the same process).
    static void ResetStatics() { soundOn = false; }

    static void Describe(layout::ComponentFields& f);

private:
    static inline bool soundOn = false;
    engine::AudioSource* mainSource = nullptr;
};
