// Long clips kept compressed: decoded in chunks by a stream, and played from queued buffers.
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"

namespace hr {
namespace {

AudioClipPtr PlayMusic() {
  return AudioClip::Load((std::filesystem::path(HR_SOURCE_DIR) / "content/music/play.ogg").string());
}

// Read through its end with looping on, a stream gives the clip's last frames and then its
// first, sample for sample as the whole decode has them: the loop has no gap and no click.
TEST(AudioStreamTest, AStreamReadsTheWholeClipAndWrapsWithoutAGap) {
  const AudioClipPtr clip = PlayMusic();
  ASSERT_TRUE(clip->IsStreamed());
  AudioClipStream stream(clip);
  ASSERT_TRUE(stream.IsOpen());
  const std::size_t channels = std::size_t(clip->GetChannels());
  const std::int64_t frames = clip->GetFrames();
  const int chunk = 4096;
  std::vector<std::int16_t> read(std::size_t(frames + 2 * chunk) * channels);
  std::int64_t done = 0;
  while (done < frames + chunk) {
    const int got = stream.Read(read.data() + std::size_t(done) * channels, chunk, true);
    ASSERT_EQ(got, chunk);
    done += got;
  }
  const auto whole = clip->GetSamples();
  ASSERT_EQ(whole.size(), std::size_t(frames) * channels);
  EXPECT_TRUE(std::equal(whole.begin(), whole.end(), read.begin()));
  EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + std::ptrdiff_t(chunk * channels),
                         read.begin() + std::ptrdiff_t(whole.size())));

  AudioClipStream once(clip);  // without looping it ends with the clip
  std::int64_t total = 0;
  for (int got; (got = once.Read(read.data(), chunk, false)) > 0;) total += got;
  EXPECT_EQ(total, frames);
}

// Music played through the loopback: heard for longer than its queued buffers last (so they are
// refilled frame by frame), silent once stopped, and heard again from the top.
TEST(AudioStreamTest, StreamedMusicPlaysOnStopsAndRestarts) {
  Log::SetEcho(false);
  AudioSystem audio{AudioSystemOptions{.output = AudioOutput::Loopback}};
  ASSERT_TRUE(audio.IsAudible()) << audio.DescribeOutput();
  const int rate = 44100;  // the loopback's default mix rate
  const int perFrame = rate / 60;
  std::vector<float> mix(std::size_t(perFrame) * 2);
  // The quietest frame's peak over `frames` frames of play.
  const auto quietest = [&](int frames) {
    float lowest = 1.0f;
    for (int f = 0; f < frames; ++f) {
      audio.Update(1.0f / 60.0f);
      EXPECT_TRUE(audio.RenderLoopback(mix.data(), perFrame));
      float peak = 0.0f;
      for (const float s : mix) peak = std::max(peak, std::abs(s));
      lowest = std::min(lowest, peak);
    }
    return lowest;
  };
  AudioSourceId music = audio.CreateSource();
  audio.SetClip(music, PlayMusic());
  audio.SetGroup(music, AudioGroup::Music);
  audio.SetLoop(music, true);
  audio.Play(music);
  quietest(6);  // the music's first beat may start soft
  EXPECT_GT(quietest(180), 0.0f);

  audio.Stop(music);
  quietest(3);
  EXPECT_EQ(quietest(30), 0.0f);

  audio.Play(music);
  quietest(6);
  EXPECT_GT(quietest(60), 0.0f);
  Log::SetEcho(true);
}

}  // namespace
}  // namespace hr
