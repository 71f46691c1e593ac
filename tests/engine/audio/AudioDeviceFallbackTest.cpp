// A machine without a sound card: OpenAL finds no driver, and the game plays on silently.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace hr {
namespace {

// OpenAL reads its driver list once, on first use, so it is set before any test runs. This file
// is its own executable for that reason.
const int kNoDrivers = setenv("ALSOFT_DRIVERS", "no-such-driver", 1);

TEST(AudioDeviceFallbackTest, NoDeviceFallsBackToHeadlessWithOneLine) {
  ASSERT_EQ(kNoDrivers, 0);
  Log::SetEcho(false);
  Log::ClearHistory();
  AudioSystem audio(AudioSystemOptions{.output = AudioOutput::Device});
  EXPECT_FALSE(audio.IsAudible());
  ASSERT_EQ(Log::History().size(), 1u);
  EXPECT_NE(Log::History()[0].find("[warning] audio: no sound device"), std::string::npos);

  AudioSourceId source = audio.CreateSource();
  audio.SetClip(source, AudioClip::FromSamples("beep", 1000, 1, std::vector<std::int16_t>(100)));
  audio.Play(source);
  EXPECT_TRUE(audio.IsPlaying(source));
  audio.Update(0.1f);
  EXPECT_FALSE(audio.IsPlaying(source));
  EXPECT_EQ(audio.GetPlayCount("beep"), 1);
  Log::SetEcho(true);
}

}  // namespace
}  // namespace hr
