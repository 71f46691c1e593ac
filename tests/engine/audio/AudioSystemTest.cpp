/*
 * Exercises AudioSystem in two ways: by its own bookkeeping with no device at all, and by the
 * samples OpenAL mixes when its output is captured. The first group moves time by calling Update
 * in steps of a sixtieth of a second and then asks which sources play, how many voices are in use
 * and what was recorded. The second pulls mixed frames with RenderLoopback and compares channel
 * peaks, usually throwing away a short block first so that gain changes have settled. Both build
 * their clips from computed sine tones, so no sound files are needed, and the usual order is
 * create a source, set its clip, then play.
 */
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/Log.h"

namespace hr {
namespace {

// The float nearest 1/60 lies slightly above it, so thirty of these steps make just over half a
// second and a 0.5 s clip can end on frame 30, not 31.
constexpr float kFrame = 1.0f / 60.0f;

// A mono sine of `seconds` at 22050 Hz, loud enough to find in a mix.
AudioClipPtr Tone(const std::string& name, double seconds, double hz = 440.0) {
  const int rate = 22050;
  // The cast drops a fraction of a sample: 0.25 s gives 5512.5 and so 5512 samples, a clip a hair
  // shorter than asked.
  std::vector<std::int16_t> samples(std::size_t(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // A peak of 16000 is about 0.49 of full scale, well within 16 bits, so the cast cannot
    // overflow.
    samples[i] = std::int16_t(16000.0 * std::sin(2.0 * std::numbers::pi * hz * double(i) / rate));
  }
  return AudioClip::FromSamples(name, rate, 1, std::move(samples));
}

// Frames until the source stops, at 60 frames per second; -1 after `limit` frames.
int FramesUntilStopped(AudioSystem& audio, AudioSourceId source, int limit = 1000) {
  // Counting starts at 1 because the update comes before the check: the result is the number of
  // updates run. A source that was already stopped or paused therefore also gives 1, never 0.
  for (int frame = 1; frame <= limit; ++frame) {
    audio.Update(kFrame);
    if (!audio.IsPlaying(source)) return frame;
  }
  return -1;
}

// GoogleTest builds a new fixture object for each test, so play counts, voices and handles start
// fresh.
class AudioSystemTest : public ::testing::Test {
protected:
  void SetUp() override { Log::SetEcho(false); }
  void TearDown() override { Log::SetEcho(true); }
  // Eight voices are few enough for a test to fill them with a handful of sounds.
  AudioSystem audio{AudioSystemOptions{.output = AudioOutput::Headless, .maxVoices = 8}};
};

TEST_F(AudioSystemTest, HelloSource) {
  AudioSourceId music = audio.CreateSource();
  audio.SetClip(music, Tone("theme", 0.5));
  audio.Play(music);
  EXPECT_TRUE(audio.IsPlaying(music));
  EXPECT_EQ(FramesUntilStopped(audio, music), 30);
  EXPECT_EQ(audio.GetPlayCount("theme"), 1);
  EXPECT_EQ(audio.GetActiveVoiceCount(), 0);
}

TEST_F(AudioSystemTest, PitchScalesHowLongAClipPlays) {
  struct Case {
    float pitch;
    int frames;
  };
  // Expected frames are 60 divided by the pitch: at pitch 2 the one-second clip lasts half a
  // second, 30 frames.
  for (const Case c : {Case{1.0f, 60}, Case{2.0f, 30}, Case{0.5f, 120}}) {
    SCOPED_TRACE(c.pitch);
    AudioSourceId source = audio.CreateSource();
    audio.SetClip(source, Tone("one second", 1.0));
    audio.SetPitch(source, c.pitch);
    audio.Play(source);
    EXPECT_EQ(FramesUntilStopped(audio, source), c.frames);
  }
}

TEST_F(AudioSystemTest, LoopingPlaysOnUntilStoppedAndWrapsItsTime) {
  AudioSourceId hum = audio.CreateSource();
  audio.SetClip(hum, Tone("hum", 0.25));
  audio.SetLoop(hum, true);
  audio.Play(hum);
  // 100 frames are about 1.67 s, six whole passes of the quarter-second clip and part of a
  // seventh, so both the looping and the wrapped time are put to use.
  for (int i = 0; i < 100; ++i) audio.Update(kFrame);
  EXPECT_TRUE(audio.IsPlaying(hum));
  EXPECT_LT(audio.GetTime(hum), 0.25);
  audio.SetLoop(hum, false);  // lets the current pass finish
  // Any positive count will do, as the test does not fix where in the pass the loop was switched
  // off; -1 would mean it went on looping.
  EXPECT_GT(FramesUntilStopped(audio, hum), 0);
  audio.SetLoop(hum, true);
  audio.Play(hum);
  audio.Stop(hum);
  EXPECT_FALSE(audio.IsPlaying(hum));
}

TEST_F(AudioSystemTest, PlayRestartsFromTheBeginning) {
  AudioSourceId source = audio.CreateSource();
  audio.SetClip(source, Tone("click", 0.5));
  audio.Play(source);
  for (int i = 0; i < 20; ++i) audio.Update(kFrame);
  audio.Play(source);
  EXPECT_EQ(audio.GetTime(source), 0.0);
  // The first play had only 10 frames left, so 30 shows that the second one began again at the
  // top.
  EXPECT_EQ(FramesUntilStopped(audio, source), 30);
  EXPECT_EQ(audio.GetPlayCount("click"), 2);
  EXPECT_EQ(audio.GetActiveVoiceCount(), 0);
}

TEST_F(AudioSystemTest, OneShotsPlayOverTheClipAndStopWithTheSource) {
  AudioSourceId camera = audio.CreateSource();
  audio.SetClip(camera, Tone("music", 10.0));
  audio.SetLoop(camera, true);
  audio.Play(camera);
  audio.PlayOneShot(camera, Tone("fail", 0.5));
  audio.PlayOneShot(camera, Tone("click", 0.1));
  // One voice for the looping clip and one for each of the two one-shots.
  EXPECT_EQ(audio.GetActiveVoiceCount(), 3);
  audio.Stop(camera);
  EXPECT_FALSE(audio.IsPlaying(camera));
  EXPECT_EQ(audio.GetActiveVoiceCount(), 0);
  EXPECT_EQ(audio.GetPlayCount("fail"), 1);
  EXPECT_EQ(audio.GetPlayCount("click"), 1);

  // A source with no clip of its own plays only while a one-shot lasts.
  AudioSourceId dialogs = audio.CreateSource();
  audio.PlayOneShot(dialogs, Tone("complete", 0.5));
  EXPECT_TRUE(audio.IsPlaying(dialogs));
  EXPECT_EQ(FramesUntilStopped(audio, dialogs), 30);
}

TEST_F(AudioSystemTest, PauseHoldsTimeAndUnPauseResumes) {
  AudioSourceId source = audio.CreateSource();
  audio.SetClip(source, Tone("line", 1.0));
  audio.Play(source);
  for (int i = 0; i < 30; ++i) audio.Update(kFrame);
  audio.Pause(source);
  // A paused source reports not playing, just as a stopped one does; IsPaused tells the two apart.
  EXPECT_FALSE(audio.IsPlaying(source));
  EXPECT_TRUE(audio.IsPaused(source));
  // Five seconds of paused updates are far more than the clip's one second, so time leaking
  // through the pause would show.
  for (int i = 0; i < 300; ++i) audio.Update(kFrame);
  // Thirty float steps do not add up to exactly 0.5, hence the tolerance.
  EXPECT_NEAR(audio.GetTime(source), 0.5, 1e-6);
  audio.UnPause(source);
  EXPECT_EQ(FramesUntilStopped(audio, source), 30);
}

TEST_F(AudioSystemTest, MissingClipsAndDeadHandlesDoNothing) {
  AudioSourceId source = audio.CreateSource();
  audio.Play(source);  // no clip
  EXPECT_FALSE(audio.IsPlaying(source));

  audio.SetClip(source, AudioClip::Silent("lost"));
  audio.Play(source);
  // The silent clip does start, and it is over at the first update.
  EXPECT_EQ(FramesUntilStopped(audio, source), 1);
  EXPECT_EQ(audio.GetPlayCount("lost"), 1);  // the game asked for it, so it is on the record

  audio.SetClip(source, Tone("long", 5.0));
  audio.Play(source);
  audio.DestroySource(source);
  EXPECT_FALSE(audio.IsAlive(source));
  EXPECT_FALSE(audio.IsPlaying(source));
  EXPECT_EQ(audio.GetActiveVoiceCount(), 0);
  AudioSourceId reused = audio.CreateSource();
  // The freed slot is used again, so both handles carry the same index and the index alone cannot
  // tell them apart. That is what makes the stale calls below a real test.
  EXPECT_EQ(reused.index, source.index);
  audio.SetClip(source, Tone("stale", 1.0));
  audio.Play(source);  // the old handle must not reach the new source
  EXPECT_FALSE(audio.IsPlaying(reused));
  EXPECT_FALSE(audio.IsPlaying(AudioSourceId{}));
}

TEST_F(AudioSystemTest, FullVoicesCutTheOldestSoundThatEndsByItself) {
  AudioSourceId music = audio.CreateSource();
  audio.SetClip(music, Tone("music", 10.0));
  audio.SetLoop(music, true);
  audio.Play(music);
  AudioSourceId guns = audio.CreateSource();
  // Eleven shots start within eleven frames and each lasts a second, so none ends by itself. With
  // the music that is twelve sounds for eight voices: four shots have to give theirs up, and the
  // looping music must not.
  for (int i = 0; i < audio.GetMaxVoices() + 3; ++i) {
    audio.PlayOneShot(guns, Tone("shot", 1.0));
    audio.Update(kFrame);
  }
  EXPECT_EQ(audio.GetActiveVoiceCount(), audio.GetMaxVoices());
  EXPECT_TRUE(audio.IsPlaying(music));
  // Shots that were cut still count as played.
  EXPECT_EQ(audio.GetPlayCount("shot"), audio.GetMaxVoices() + 3);
}

TEST_F(AudioSystemTest, ClipAtPointPlaysOnceOnItsOwn) {
  audio.PlayClipAtPoint(Tone("explosion", 0.25), {10.0f, 0.0f, 0.0f});
  EXPECT_EQ(audio.GetActiveVoiceCount(), 1);
  for (int i = 0; i < 15; ++i) audio.Update(kFrame);
  EXPECT_EQ(audio.GetActiveVoiceCount(), 0);
  // Asserted rather than expected, because the next line reads element 0.
  ASSERT_EQ(audio.GetRecentPlays().size(), 1u);
  EXPECT_EQ(audio.GetRecentPlays()[0].kind, AudioPlayKind::AtPoint);
  audio.ClearRecords();
  EXPECT_EQ(audio.GetPlayCount("explosion"), 0);
}

// [Loopback: OpenAL really mixes what the system plays]

class AudioLoopbackTest : public ::testing::Test {
protected:
  // Peak of each channel over the next `frames` mixed frames.
  std::pair<float, float> Peaks(int frames) {
    // Two floats per frame, left then right, so frame i sits at 2i and 2i + 1.
    std::vector<float> mix(std::size_t(frames) * 2);
    EXPECT_TRUE(audio.RenderLoopback(mix.data(), frames));
    float left = 0.0f;
    float right = 0.0f;
    for (int i = 0; i < frames; ++i) {
      left = std::max(left, std::abs(mix[std::size_t(i) * 2]));
      right = std::max(right, std::abs(mix[std::size_t(i) * 2 + 1]));
    }
    return {left, right};
  }
  AudioSystem audio{AudioSystemOptions{.output = AudioOutput::Loopback}};
};

TEST_F(AudioLoopbackTest, PlayedClipsAreHeardAndStoppedOnesAreNot) {
  ASSERT_TRUE(audio.IsAudible()) << audio.DescribeOutput();
  AudioSourceId source = audio.CreateSource();
  audio.SetClip(source, Tone("tone", 2.0));
  audio.Play(source);
  // At the loopback's 44100 Hz this is a tenth of a second, 44 cycles of the 440 Hz tone, so the
  // peak found is the tone's own.
  const auto [left, right] = Peaks(4410);
  EXPECT_GT(left, 0.1f);
  EXPECT_GT(right, 0.1f);

  audio.SetVolume(source, 0.25f);
  Peaks(1024);  // gain changes glide over the first mixed block
  const auto quieter = Peaks(4410);
  // A quarter of the level is expected; asking for less than half leaves room for the mixer.
  EXPECT_LT(quieter.first, left * 0.5f);

  audio.Stop(source);
  Peaks(1024);  // the mixer fades a stopped voice out over a few samples
  EXPECT_EQ(Peaks(4410).first, 0.0f);
}

TEST_F(AudioLoopbackTest, SpatialSourcesSitBesideTheListener) {
  // Facing +Z, the engine's +X is on the right.
  audio.SetListener({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
  AudioSourceId source = audio.CreateSource();
  audio.SetClip(source, Tone("right", 2.0));
  audio.SetSpatialBlend(source, 1.0f);
  audio.SetPosition(source, {3.0f, 0.0f, 0.0f});
  audio.Play(source);
  Peaks(1024);
  const auto [left, right] = Peaks(4410);
  EXPECT_GT(right, left * 2.0f);

  // Only the listener turns. The source stays at +X, which is now on the left.
  audio.SetListener({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});  // turn round
  Peaks(1024);
  const auto turned = Peaks(4410);
  EXPECT_GT(turned.first, turned.second * 2.0f);
}

TEST_F(AudioLoopbackTest, OneShotsMixOverTheClip) {
  AudioSourceId source = audio.CreateSource();
  audio.SetClip(source, Tone("low", 2.0, 220.0));
  // At half volume the clip and the one-shot reach at most about 0.24 + 0.49 = 0.73 of full scale,
  // so their sum is not clipped.
  audio.SetVolume(source, 0.5f);
  audio.Play(source);
  Peaks(1024);
  const float alone = Peaks(4410).first;
  audio.PlayOneShot(source, Tone("high", 2.0, 660.0));
  Peaks(256);
  // The peaks of the two tones need not fall on the same sample, so the check asks for clearly
  // louder, not for the full sum.
  EXPECT_GT(Peaks(4410).first, alone * 1.3f);
}

// The player's two volumes and the pause duck act on their own mix only, and the duck glides by
// unscaled time.
TEST_F(AudioLoopbackTest, GroupVolumeAndDuckActOnTheirMixOnly) {
  AudioSourceId music = audio.CreateSource();
  audio.SetClip(music, Tone("music", 3.0, 220.0));
  audio.SetGroup(music, AudioGroup::Music);
  audio.SetLoop(music, true);
  audio.Play(music);
  Peaks(1024);
  // The level at full volume, which the expected values below are fractions of.
  const float full = Peaks(4410).first;
  ASSERT_GT(full, 0.1f);

  audio.SetGroupVolume(AudioGroup::Effects, 0.0f);  // effects off: the music does not care
  Peaks(1024);
  EXPECT_NEAR(Peaks(4410).first, full, full * 0.05f);

  audio.SetGroupVolume(AudioGroup::Music, 0.5f);
  Peaks(1024);
  EXPECT_NEAR(Peaks(4410).first, full * 0.5f, full * 0.05f);

  audio.SetGroupDuck(AudioGroup::Music, 0.2f, 0.5f);
  // Halfway through the half-second glide from 1 to 0.2 the duck stands at 0.6. Peaks mixes
  // without calling Update, so it does not move the glide on.
  audio.Update(0.25f);
  EXPECT_NEAR(audio.GetGroupGain(AudioGroup::Music), 0.5f * 0.6f, 1e-4f);
  // This step is longer than the 0.25 s that remain, so the duck must stop at 0.2 and not run past
  // it.
  audio.Update(0.5f);
  EXPECT_NEAR(audio.GetGroupGain(AudioGroup::Music), 0.5f * 0.2f, 1e-4f);
  Peaks(1024);
  EXPECT_NEAR(Peaks(4410).first, full * 0.1f, full * 0.02f);

  // A one-shot played as an effect is silent while the effects are off.
  AudioSourceId effects = audio.CreateSource();
  // The source was given no group, so this also relies on effects being the default one. The level
  // must stay that of the ducked music alone.
  audio.PlayOneShot(effects, Tone("bang", 2.0, 660.0));
  Peaks(1024);
  EXPECT_NEAR(Peaks(4410).first, full * 0.1f, full * 0.02f);
}

}  // namespace
}  // namespace hr
