// The sounds the build synthesises: every one is there, decodes, and is a usable game sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "engine/audio/AudioClip.h"

namespace hr {
namespace {

// One row of limits. Both length bounds are inclusive, and `loops` picks which end check the test
// applies: a matching seam or silent ends.
struct Expected {
  const char* name;
  double minSeconds;
  double maxSeconds;
  bool loops;
};

constexpr Expected kSounds[] = {
    {"pistol", 0.2, 1.0, false},    {"rifle", 0.2, 1.0, false},
    {"shotgun", 0.4, 1.5, false},   {"sniper", 0.6, 2.5, false},
    {"reload", 0.2, 1.0, false},    {"footstep", 0.05, 0.4, false},
    {"hit_flesh", 0.1, 0.5, false}, {"hit_metal", 0.2, 1.0, false},
    {"explosion", 1.0, 4.0, false}, {"door", 0.5, 2.0, false},
    {"lift", 1.0, 6.0, true},       {"click", 0.02, 0.2, false},
    {"success", 0.8, 3.0, false},   {"fail", 0.8, 3.0, false},
    {"ambient", 2.0, 10.0, true},   {"alert", 0.2, 1.0, false},
    {"death", 0.5, 2.0, false},     {"ambient_deck", 6.0, 20.0, true},
    {"ambient_roof", 6.0, 20.0, true}, {"ambient_offices", 2.0, 10.0, true},
};

// Scales a sample to the range -1 to 1: -32768 gives -1.0 and 32767 gives about 0.99997. The index
// counts single samples, which equals the frame number only because the clips are required to have
// one channel.
double Sample(const AudioClip& clip, std::size_t i) { return clip.GetSamples()[i] / 32768.0; }

TEST(GeneratedSoundsTest, EverySoundIsThereAndFitForTheGame) {
  for (const Expected& expected : kSounds) {
    SCOPED_TRACE(expected.name);
    const std::string path = std::string(HR_SOUNDS_DIR) + "/" + expected.name + ".wav";
    const AudioClipPtr clip = AudioClip::Load(path);
    ASSERT_FALSE(clip->IsStandIn()) << path;
    EXPECT_EQ(clip->GetChannels(), 1);
    EXPECT_GE(clip->GetSampleRate(), 22050);
    EXPECT_LE(clip->GetSampleRate(), 44100);
    EXPECT_GE(clip->GetLengthSeconds(), expected.minSeconds);
    EXPECT_LE(clip->GetLengthSeconds(), expected.maxSeconds);

    const std::size_t frames = std::size_t(clip->GetFrames());
    double peak = 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
      peak = std::max(peak, std::abs(Sample(*clip, i)));
      sum += Sample(*clip, i);
    }
    EXPECT_GT(peak, 0.3);      // audible next to the others
    // A full-scale positive sample, 32767 / 32768 or about 0.99997, already fails this limit;
    // 32764 is the highest that passes.
    EXPECT_LT(peak, 0.9999);   // and never clipped
    EXPECT_LT(std::abs(sum / double(frames)), 0.005);  // no offset to thump the speaker
    if (expected.loops) {
      // The seam: the last sample leads into the first as any two neighbours do.
      EXPECT_LT(std::abs(Sample(*clip, frames - 1) - Sample(*clip, 0)), 0.05);
    } else {
      EXPECT_LT(std::abs(Sample(*clip, 0)), 0.01);  // starts and ends without a click
      EXPECT_LT(std::abs(Sample(*clip, frames - 1)), 0.01);
    }
  }
}

// The music committed under content/music: stereo loops of a minute or more, compact, mixed
// with room left under the effects, and seamless where they wrap.
TEST(GeneratedSoundsTest, TheMusicLoopsAreLongCompactAndSeamless) {
  for (const char* name : {"title", "play"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path path = std::filesystem::path(HR_SOURCE_DIR) / "content/music" /
                                       (std::string(name) + ".ogg");
    EXPECT_LT(std::filesystem::file_size(path), 1500u * 1024u);
    const AudioClipPtr clip = AudioClip::Load(path.string());
    ASSERT_FALSE(clip->IsStandIn());
    EXPECT_EQ(clip->GetChannels(), 2);
    EXPECT_GE(clip->GetLengthSeconds(), 60.0);
    const auto samples = clip->GetSamples();
    double peak = 0.0;
    double energy = 0.0;
    double step = 0.0;  // the mean jump between neighbouring samples of one channel
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const double s = samples[i] / 32768.0;
      peak = std::max(peak, std::abs(s));
      energy += s * s;
      if (i >= 2) step += std::abs(s - samples[i - 2] / 32768.0);
    }
    step /= double(samples.size());
    const double rmsDb = 10.0 * std::log10(energy / double(samples.size()));
    EXPECT_LT(peak, 0.9);  // headroom for the effects over it
    EXPECT_GT(rmsDb, -20.0);
    EXPECT_LT(rmsDb, -6.0);
    const std::size_t n = samples.size();
    for (std::size_t channel = 0; channel < 2; ++channel) {
      const double last = samples[n - 2 + channel] / 32768.0;
      const double first = samples[channel] / 32768.0;
      EXPECT_LT(std::abs(last - first), 6.0 * step + 0.01);
    }
  }
}

// Reads in binary mode so that no byte is translated. A file that can't be opened gives an empty
// string.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(GeneratedSoundsTest, TheGeneratorWritesTheSameBytesEveryTime) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("hr_generated_sounds_test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const std::string tool = HR_MAKE_SOUNDS;
  const std::string command = "\"" + tool + "\" \"" + dir.string() + "\" shotgun explosion";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* name : {"shotgun", "explosion"}) {
    EXPECT_EQ(ReadAll(dir / (std::string(name) + ".wav")),
              ReadAll(std::filesystem::path(HR_SOUNDS_DIR) / (std::string(name) + ".wav")))
        << name;
  }
  EXPECT_NE(std::system(("\"" + tool + "\" \"" + dir.string() + "\" no_such_sound 2>/dev/null").c_str()), 0);
  std::filesystem::remove_all(dir);
}

#ifdef HR_MAKE_MUSIC
// The committed music is what its sources render: a change to the sequencer or the pieces that
// was not rendered again into content/music fails here (where the encoder is installed).
TEST(GeneratedSoundsTest, TheCommittedMusicIsWhatTheSequencerRenders) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
      ("hr_music_test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const std::string command =
      std::string("\"") + HR_MAKE_MUSIC + "\" \"" + dir.string() + "\" title play";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* name : {"title", "play"}) {
    const std::string file = std::string(name) + ".ogg";
    const std::filesystem::path committed =
        std::filesystem::path(HR_SOURCE_DIR) / "content/music" / file;
    EXPECT_TRUE(ReadAll(dir / file) == ReadAll(committed))
        << file << ": render it again with the music target";
  }
  std::filesystem::remove_all(dir);
}
#endif

}  // namespace
}  // namespace hr
