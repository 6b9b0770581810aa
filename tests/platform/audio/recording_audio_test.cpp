/*
 * Checks that recorded audio stores repeated plays compactly yet gives back each play in order.
 */
#include "platform/audio/audio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RecordingAudio, KeepsEveryPlayInOrderAndHoldsOneEntryPerRunOfAClip) {
    platform::RecordingAudio audio;
    for (int i = 0; i < 10000; ++i) audio.PlayOneShot("sounds/click.wav", 1);
    audio.PlayOneShot("sounds/tick.wav", 0.5f);
    audio.PlayOneShot("sounds/click.wav", 1);

    EXPECT_EQ(audio.PlayCount(), 10002u);
    // The runs are 10000 clicks, one tick and one click; the last click starts a new run because
    // the tick lies between.
    EXPECT_EQ(audio.HeldRuns(), 3u) << "a session of clicks holds an entry per change of clip";
    const std::vector<std::string> clips = audio.Clips();
    ASSERT_EQ(clips.size(), 10002u);
    EXPECT_EQ(clips.front(), "sounds/click.wav");
    EXPECT_EQ(clips[9999], "sounds/click.wav");
    EXPECT_EQ(clips[10000], "sounds/tick.wav");
    EXPECT_EQ(clips.back(), "sounds/click.wav");
}

}  // namespace
