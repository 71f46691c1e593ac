/*
 * Checks how WAV bytes become 16-bit samples and what happens when they cannot. The first tests
 * build files in memory with MakeWav and pass them to AudioClip::Decode, comparing samples,
 * lengths and refusals. The fixture tests write real files to a temporary directory and load them
 * through a runtime's assets or straight from a path. Decode reports failure as a null clip with
 * an error text, while loading gives a usable silent clip and a log line instead.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/engine/audio/WavBytes.h"

namespace hr {
namespace {

using test::Float32;
using test::MakeWav;
using test::Pcm16;
using test::WavSpec;

// EXPECT lets the function go on and return a null clip, so callers assert on the result before
// using it.
AudioClipPtr DecodeOk(const std::vector<std::uint8_t>& bytes) {
  std::string error;
  AudioClipPtr clip = AudioClip::Decode(bytes, "clip", error);
  EXPECT_TRUE(clip) << error;
  return clip;
}

// The payload holds raw bytes in the source format; channels and expected describe the clip after
// decoding, which differ from the source when channels are mixed down.
struct FormatCase {
  const char* label;
  WavSpec format;
  std::vector<std::uint8_t> payload;
  int channels;
  std::vector<std::int16_t> expected;
};

TEST(AudioClipTest, DecodesEveryWavSampleFormatToPcm16) {
  // Worked values: the 8-bit 255 becomes (255 - 128) * 256 = 32512; the 24-bit bytes 00 34 12 are
  // little-endian 0x123400 and lose the low byte, giving 0x1234; the float 0.5 * 32767 rounds to
  // 16384, and 2.0 is held to 32767; four channels of 100 to 400 average to 250.
  const std::vector<FormatCase> cases = {
      {"pcm8 is unsigned", {.bits = 8}, {0, 128, 255}, 1, {-32768, 0, 32512}},
      {"pcm16", {.bits = 16}, Pcm16({-32768, 0, 1234, 32767}), 1, {-32768, 0, 1234, 32767}},
      {"pcm24 keeps the top bits", {.bits = 24}, {0x00, 0x34, 0x12, 0xFF, 0xFF, 0xFF}, 1,
       {0x1234, -1}},
      {"float32 is clamped", {.encoding = 3, .bits = 32}, Float32({0.5f, -1.0f, 2.0f}), 1,
       {16384, -32767, 32767}},
      {"extensible float", {.encoding = 0xFFFE, .subEncoding = 3, .bits = 32},
       Float32({0.25f}), 1, {8192}},
      {"stereo stays interleaved", {.channels = 2, .bits = 16}, Pcm16({100, -100, 200, -200}),
       2, {100, -100, 200, -200}},
      {"four channels mix to mono", {.channels = 4, .bits = 16}, Pcm16({100, 200, 300, 400}), 1,
       {250}},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.label);
    AudioClipPtr clip = DecodeOk(MakeWav(c.format, c.payload));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->GetChannels(), c.channels);
    // No case sets a rate, so this is the default of WavSpec.
    EXPECT_EQ(clip->GetSampleRate(), 22050);
    EXPECT_EQ(std::vector<std::int16_t>(clip->GetSamples().begin(), clip->GetSamples().end()),
              c.expected);
  }
}

TEST(AudioClipTest, LengthFollowsFramesAndRate) {
  // 1000 samples in two channels are 500 frames, which last 0.5 s at 1000 frames a second.
  AudioClipPtr clip = DecodeOk(MakeWav({.channels = 2, .sampleRate = 1000}, Pcm16(std::vector<std::int16_t>(1000, 1))));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->GetFrames(), 500);
  EXPECT_DOUBLE_EQ(clip->GetLengthSeconds(), 0.5);
}

TEST(AudioClipTest, DataSizeBeyondTheFileIsCutToWhatIsThere) {
  std::vector<std::uint8_t> bytes = MakeWav({}, Pcm16({1, 2, 3, 4}));
  // Four samples take 8 bytes and 5 remain, while the header still announces 8. Two whole samples
  // survive and the odd byte is dropped.
  bytes.erase(bytes.end() - 3, bytes.end());  // a torn write: half a sample short at the end
  AudioClipPtr clip = DecodeOk(bytes);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->GetFrames(), 2);
}

TEST(AudioClipTest, RejectsBadFilesWithAReason) {
  struct BadCase {
    const char* label;
    std::vector<std::uint8_t> bytes;
  };
  // With an empty payload the data chunk is nothing but its 8-byte header at the end of the file,
  // so cutting 8 bytes removes the chunk entirely.
  std::vector<std::uint8_t> noData = MakeWav({}, {});
  noData.erase(noData.end() - 8, noData.end());  // drop the data chunk header
  const std::vector<BadCase> cases = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}},
      {"adpcm", MakeWav({.encoding = 2, .bits = 4}, {0, 0})},
      {"12-bit", MakeWav({.bits = 12}, {0, 0})},
      {"zero channels", MakeWav({.channels = 0}, {0, 0})},
      {"zero rate", MakeWav({.sampleRate = 0}, {0, 0})},
      {"block align lies", MakeWav({.blockAlignOverride = 7}, {0, 0})},
      {"no data chunk", noData},
      {"ogg header only", {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Declared afresh for each case, so a reason left by the previous one cannot satisfy the check
    // below.
    std::string error;
    EXPECT_FALSE(AudioClip::Decode(c.bytes, "bad", error));
    EXPECT_FALSE(error.empty());
  }
}

class AudioClipFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearHistory();
    // The test's name in the path keeps the tests of this fixture out of each other's directories.
    dir_ = std::filesystem::temp_directory_path() /
           ("hr_audio_clip_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    Log::SetEcho(true);
  }
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = (dir_ / name).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  int WarningsMentioning(const std::string& text) {
    int count = 0;
    for (const std::string& line : Log::History()) {
      if (line.find(text) != std::string::npos) ++count;
    }
    return count;
  }
  std::filesystem::path dir_;
};

TEST_F(AudioClipFileTest, AssetsShareOneClipPerPathAndNameItByStem) {
  Write("pistol.wav", MakeWav({}, Pcm16({1, 2, 3})));
  Runtime runtime;
  runtime.GetAssets().AddRoot(dir_);
  auto first = runtime.GetAssets().Load<AudioClip>("pistol.wav");
  auto second = runtime.GetAssets().Load<AudioClip>("pistol.wav");
  ASSERT_TRUE(first);
  // Compares the pointers: the second load has to give back the same clip, not an equal one.
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->GetName(), "pistol");
  EXPECT_EQ(first->GetPath(), "pistol.wav");
  EXPECT_FALSE(first->IsStandIn());
  EXPECT_EQ(first->GetFrames(), 3);
}

TEST_F(AudioClipFileTest, MissingOrBrokenFileIsReportedOnceAndPlaysAsSilence) {
  Write("broken.ogg", {'O', 'g', 'g', 'S', 1, 2, 3});
  Runtime runtime;
  runtime.GetAssets().AddRoot(dir_);
  // One path has no file and the other has a file that cannot be decoded; both must end the same
  // way.
  for (const std::string path : {"sounds/nothing_here.wav", "broken.ogg"}) {
    SCOPED_TRACE(path);
    auto clip = runtime.GetAssets().Load<AudioClip>(path);
    auto again = runtime.GetAssets().Load<AudioClip>(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip, again);
    EXPECT_TRUE(clip->IsStandIn());
    EXPECT_EQ(clip->GetFrames(), 0);
    EXPECT_EQ(clip->GetLengthSeconds(), 0.0);
    // Two loads of the path leave one line, so a sound that is asked for again and again does not
    // fill the log.
    EXPECT_EQ(WarningsMentioning(path), 1);
  }
  // Straight from a file path, as tools load them.
  const std::string missing = (dir_ / "gone.wav").string();
  EXPECT_TRUE(AudioClip::Load(missing)->IsStandIn());
  EXPECT_EQ(AudioClip::Load(missing)->GetName(), "gone");
  EXPECT_EQ(WarningsMentioning(missing), 1);
  // A FIFO in a clip's place is refused at once, never waited on.
  const std::string pipe = (dir_ / "pipe.wav").string();
  // Opening a FIFO for reading normally blocks until something opens it for writing. Nothing does
  // so here, so a loader that simply opened the path would hang this test.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_TRUE(AudioClip::Load(pipe)->IsStandIn());
  EXPECT_EQ(WarningsMentioning("pipe.wav: cannot read the file (not a regular file"), 1);
}

}  // namespace
}  // namespace hr
