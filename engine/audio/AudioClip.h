// A sound shared by every source that plays it: 16-bit PCM frames in memory, or an Ogg Vorbis
// stream kept compressed and decoded when something plays or reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"

struct stb_vorbis;

namespace hr {

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

// Immutable once made, so one clip can play on any number of voices at once. As an asset it loads
// by content path ("sounds/click.wav") through Assets, which shares one clip per path. WAV (PCM 8/16/24/32
// bit, float32/64, extensible) decodes to interleaved int16 at once. Ogg Vorbis keeps its bytes and
// reads only its header at load (rate, channels, length), so a headless run decodes nothing; the
// samples are decoded whole on the first GetSamples(), or read in chunks by an AudioClipStream
// (what the device does for long clips such as music). More than two channels are mixed down to
// mono (OpenAL only places mono sounds in space).
class AudioClip final : public Asset {
public:
  // Decodes the file at `path`. Never null: a missing or unreadable file is reported once (with
  // its path) and replaced by a silent clip of that name.
  static AudioClipPtr Load(const std::string& path);

  // Decodes WAV or Ogg Vorbis bytes (sniffed from the header). Null with `error` set on bad data.
  static AudioClipPtr Decode(std::span<const std::uint8_t> bytes, std::string name,
                             std::string& error);

  // A clip from interleaved samples (1 or 2 channels); used by generators and tests.
  static AudioClipPtr FromSamples(std::string name, int sampleRate, int channels,
                                  std::vector<std::int16_t> samples);

  // The stand-in for a clip that could not be loaded: no frames, plays as silence, ends at once.
  static AudioClipPtr Silent(std::string name);

  // The file's stem ("fail" for content/sounds/fail.wav): what play records and scenarios name.
  const std::string& GetName() const { return name_; }
  int GetSampleRate() const { return sampleRate_; }
  int GetChannels() const { return channels_; }
  std::int64_t GetFrames() const { return frames_; }
  // Playing time at pitch 1, in seconds.
  double GetLengthSeconds() const { return lengthSeconds_; }
  // Interleaved frames, GetFrames() * GetChannels() values. Decodes a compressed clip whole on
  // the first call and keeps the result (players of long clips use an AudioClipStream instead).
  std::span<const std::int16_t> GetSamples() const;
  // True for a compressed clip long enough to be played in chunks rather than decoded whole.
  bool IsStreamed() const { return !encoded_.empty() && lengthSeconds_ > kStreamAboveSeconds; }
  // The Ogg Vorbis bytes of a compressed clip; empty for PCM clips.
  std::span<const std::uint8_t> GetEncoded() const { return encoded_; }
  // True for the stand-in of a clip that failed to load.
  bool IsStandIn() const { return standIn_; }

  // Compressed clips longer than this, in seconds, are streamed; shorter ones decode whole.
  static constexpr double kStreamAboveSeconds = 8.0;

  AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);
  // A compressed clip of `frames` frames (as the stream's header gives them).
  AudioClip(std::string name, int sampleRate, int channels, std::int64_t frames,
            std::vector<std::uint8_t> encoded);

private:
  std::string name_;
  int sampleRate_ = 44100;
  int channels_ = 1;
  std::int64_t frames_ = 0;
  double lengthSeconds_ = 0.0;
  mutable std::vector<std::int16_t> samples_;  // PCM, or a compressed clip once decoded
  mutable bool decoded_ = true;                 // false until a compressed clip is decoded
  std::vector<std::uint8_t> encoded_;           // Ogg Vorbis bytes; empty for PCM
  bool standIn_ = false;
};

// Reads a compressed clip in chunks, from the top, wrapping round when asked: what a device
// voice queues for long clips. Holds the clip, so it stays valid while the stream lives.
class AudioClipStream {
public:
  // A stream over `clip`'s compressed bytes; IsOpen() is false when it has none or they are bad.
  explicit AudioClipStream(AudioClipPtr clip);
  ~AudioClipStream();
  AudioClipStream(const AudioClipStream&) = delete;
  AudioClipStream& operator=(const AudioClipStream&) = delete;

  bool IsOpen() const { return decoder_ != nullptr; }
  const AudioClip& GetClip() const { return *clip_; }
  // Fills `out` with up to `frames` interleaved frames (GetClip().GetChannels() values each);
  // with `loop` the end leads straight into the top. Returns the frames written, 0 at the end.
  int Read(std::int16_t* out, int frames, bool loop);
  // Back to the first frame.
  void Rewind();

private:
  AudioClipPtr clip_;
  stb_vorbis* decoder_ = nullptr;
};

}  // namespace hr
