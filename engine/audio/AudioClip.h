// A decoded sound: 16-bit PCM frames in memory, shared by every source that plays it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"

namespace hr {

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

// Immutable once made, so one clip can play on any number of voices at once. As an asset it loads
// by content path ("sounds/click.wav") through Assets, which shares one clip per path. WAV (PCM 8/16/24/32
// bit, float32/64, extensible) and Ogg Vorbis decode to interleaved int16; more than two channels
// are mixed down to mono (OpenAL only places mono sounds in space).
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
  // Interleaved frames, GetFrames() * GetChannels() values.
  std::span<const std::int16_t> GetSamples() const { return samples_; }
  // True for the stand-in of a clip that failed to load.
  bool IsStandIn() const { return standIn_; }

  AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);

private:
  std::string name_;
  int sampleRate_ = 44100;
  int channels_ = 1;
  std::int64_t frames_ = 0;
  double lengthSeconds_ = 0.0;
  std::vector<std::int16_t> samples_;
  bool standIn_ = false;
};

}  // namespace hr
