/*
 * Keeps the sound switch in static state and plays the click through an audio source found on the
 * same object at creation.
 */
#include "core/sounds_manager.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/widgets/audio_source.h"
#include "platform/layout/fields.h"
#include "platform/prefs/pref_store.h"

void SoundsManager::SetIsSoundOn(bool value, platform::PrefStore& store) {
    soundOn = value;
    // Written on every call, so after AppCore's first start a missing key has become 1.
    store.SetInt("sound", value ? 1 : 0);
}

void SoundsManager::PlayClick() {
    // Without a source the click is skipped quietly.
    if (!soundOn || mainSource == nullptr) return;
    mainSource->PlayOneShot(clickClip);
}

void SoundsManager::OnCreate() {
    mainSource = GetComponent<engine::AudioSource>();
    if (mainSource == nullptr)
        engine::Log::Error("SoundsManager on '" + Object().Path() +
                           "' has no AudioSource on its object: clicks stay silent");
}

void SoundsManager::Describe(layout::ComponentFields& f) {
    f.Field("clickClip", &SoundsManager::clickClip);
}
