// The click and the stored sound choice: the setter writes "sound" at once, and PlayClick plays one
// overlapping one-shot per call while the sound is on and nothing while it is off.
#include "core/sounds_manager.h"

#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/widgets/audio_source.h"
#include "platform/prefs/pref_store.h"
#include "support/temp_folder.h"

namespace {

// The members are built in the order they are declared, and that order matters: the folder must
// exist before the store that writes into it, and the scene goes first at the end because it
// points at the services above it.
struct SoundScene {
    testsupport::TempFolder folder;
    platform::PrefStore prefs{folder.Join("prefs.json")};
    platform::RecordingAudio audio;
    engine::VirtualClock clock;
    engine::Scene scene{clock};
    SoundsManager* sounds = nullptr;

    explicit SoundScene(bool withSource = true) {
        scene.Platform().prefs = &prefs;
        scene.Platform().audio = &audio;
        auto& core = scene.CreateRoot("AppCore");
        if (withSource) core.AddComponent<engine::AudioSource>();
        sounds = &core.AddComponent<SoundsManager>();
        scene.Start();
    }
    // The sound choice is static and would otherwise carry over into the next test.
    ~SoundScene() { SoundsManager::ResetStatics(); }
};

TEST(SoundsManager, TheSetterStoresOneForOnAndZeroForOff) {
    SoundScene s;
    SoundsManager::SetIsSoundOn(false, s.prefs);
    EXPECT_FALSE(SoundsManager::IsSoundOn());
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(s.prefs.GetInt("sound", -1), 0);
    SoundsManager::SetIsSoundOn(true, s.prefs);
    EXPECT_TRUE(SoundsManager::IsSoundOn());
    // A second store reads the file afresh, so this passes only if the value has reached the disk
    // and not just the first store's memory.
    EXPECT_EQ(platform::PrefStore(s.folder.Join("prefs.json")).GetInt("sound", -1), 1)
        << "written to disk at once";
}

TEST(SoundsManager, PlaysOneOverlappingClickPerCallOnlyWhileTheSoundIsOn) {
    SoundScene s;
    s.sounds->clickClip = "sounds/tick.wav";
    SoundsManager::SetIsSoundOn(false, s.prefs);
    s.sounds->PlayClick();
    EXPECT_EQ(s.audio.PlayCount(), 0u);

    SoundsManager::SetIsSoundOn(true, s.prefs);
    s.sounds->PlayClick();
    s.sounds->PlayClick();
    EXPECT_EQ(s.audio.Clips(), (std::vector<std::string>{"sounds/tick.wav", "sounds/tick.wav"}));
}

TEST(SoundsManager, IsSilentWithoutAnAudioSourceOnItsObject) {
    SoundScene s(false);
    // With the sound on, the missing audio source is the only reason left for silence.
    SoundsManager::SetIsSoundOn(true, s.prefs);
    s.sounds->PlayClick();
    EXPECT_EQ(s.audio.PlayCount(), 0u);
}

}  // namespace
