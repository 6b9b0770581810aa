/*
 * Plays clips through the host's audio service at the component's own volume, which layouts can
 * set.
 */
#include "platform/engine/widgets/audio_source.h"

#include "platform/audio/audio.h"
#include "platform/engine/services.h"
#include "platform/layout/fields.h"

namespace engine {

void AudioSource::PlayOneShot(const std::string& clip) {
    // A host without audio leaves this null, and the clip is dropped silently.
    if (auto* audio = Platform().audio) audio->PlayOneShot(clip, volume);
}

void AudioSource::Describe(layout::ComponentFields& f) {
    f.Field("volume", &AudioSource::volume);
}

}  // namespace engine
