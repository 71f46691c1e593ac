/*
 * Turns WAV and Ogg Vorbis bytes into clips the audio system can play. Load reads a file and hands
 * its bytes to Decode, which picks a decoder by the leading tags. WAV becomes 16-bit samples at
 * once, while Vorbis keeps its compressed bytes until GetSamples decodes them whole or an
 * AudioClipStream reads them in chunks, both through OpenVorbis and ReadVorbis. Decoders report
 * failure as null plus an error text, and Load turns that into a warning and a silent clip. A
 * loader registered at static initialisation offers the same to Assets.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/MappedFile.h"
#include "engine/core/Str.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace hr {
namespace {

constexpr int kMaxSampleRate = 384000;

// Little-endian and read byte by byte, so the address needs no alignment: the bytes 0x44 0xAC give
// 0xAC44, which is 44100.
std::uint16_t ReadU16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t ReadU32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

// Scales by 32767 on both sides, so 1.0 gives 32767, -1.0 gives -32767 and 0.5 gives 16384
// (16383.5 rounded away from zero). Values outside the range are clamped first, since the result
// must fit 16 bits.
std::int16_t FloatToPcm16(double value) {
  if (!(value == value)) return 0;  // NaN
  const double scaled = std::clamp(value, -1.0, 1.0) * 32767.0;
  return std::int16_t(std::lround(scaled));
}

// Mixes more than two channels down to one by averaging; one and two pass through.
std::vector<std::int16_t> MixDown(std::vector<std::int16_t> samples, int& channels) {
  if (channels <= 2) return samples;
  const std::size_t frames = samples.size() / std::size_t(channels);
  std::vector<std::int16_t> mono(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    // Eight full-scale channels add up to at most 262144 in magnitude, so an int holds the sum,
    // and the average fits 16 bits again.
    int sum = 0;
    for (int c = 0; c < channels; ++c) sum += samples[f * std::size_t(channels) + std::size_t(c)];
    mono[f] = std::int16_t(sum / channels);
  }
  channels = 1;
  return mono;
}

struct WavFormat {
  int encoding = 0;  // 1 integer PCM, 3 IEEE float
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  int blockAlign = 0;
};

// Expects the RIFF and WAVE tags to have been checked, as Decode does. The walk only notes where
// the format and the samples lie, so the two chunks may come in either order and unknown ones are
// skipped; checks and conversion follow. With several data chunks the last one counts.
AudioClipPtr DecodeWav(std::span<const std::uint8_t> bytes, std::string name, std::string& error) {
  const std::uint8_t* data = bytes.data();
  const std::size_t size = bytes.size();
  WavFormat format;
  bool haveFormat = false;
  const std::uint8_t* pcm = nullptr;
  std::size_t pcmBytes = 0;

  std::size_t at = 12;
  while (at + 8 <= size) {
    const std::uint8_t* chunk = data + at;
    const std::size_t declared = ReadU32(chunk + 4);
    const std::size_t available = size - (at + 8);
    // Writers that stream leave the data size at 0 or 0xFFFFFFFF; take what the file holds.
    const std::size_t chunkBytes = std::min(declared, available);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkBytes < 16) {
        error = "fmt chunk too short";
        return nullptr;
      }
      const std::uint8_t* f = chunk + 8;
      format.encoding = ReadU16(f);
      format.channels = ReadU16(f + 2);
      format.sampleRate = int(ReadU32(f + 4));
      format.blockAlign = ReadU16(f + 12);
      format.bitsPerSample = ReadU16(f + 14);
      if (format.encoding == 0xFFFE) {
        // The sub-format GUID fills bytes 24 to 39 of the chunk.
        if (chunkBytes < 40) {
          error = "extensible fmt chunk too short";
          return nullptr;
        }
        format.encoding = ReadU16(f + 24);  // the sub-format GUID starts with the plain tag
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      pcm = chunk + 8;
      pcmBytes = chunkBytes;
    }
    // A chunk cut short by the end of the file is the last one, and stepping by its declared size
    // would leave the buffer.
    if (declared > available) break;
    at += 8 + declared + (declared & 1);  // chunks are padded to an even size
  }

  if (!haveFormat) {
    error = "no fmt chunk";
    return nullptr;
  }
  if (pcm == nullptr) {
    error = "no data chunk";
    return nullptr;
  }
  const int bits = format.bitsPerSample;
  const bool integerPcm = format.encoding == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool floatPcm = format.encoding == 3 && (bits == 32 || bits == 64);
  if (!integerPcm && !floatPcm) {
    error = Str("unsupported encoding ", format.encoding, " with ", bits, " bits per sample");
    return nullptr;
  }
  if (format.channels < 1 || format.channels > 8) {
    error = Str("unsupported channel count ", format.channels);
    return nullptr;
  }
  // A rate above the int range turned negative in the cast, so the lower bound catches it too.
  if (format.sampleRate < 1 || format.sampleRate > kMaxSampleRate) {
    error = Str("unsupported sample rate ", format.sampleRate);
    return nullptr;
  }
  const int bytesPerSample = bits / 8;
  // Samples must be packed without padding, such as 3 * 2 = 6 bytes for 24-bit stereo. The match
  // also makes the block align nonzero, which the division below needs.
  if (format.blockAlign != bytesPerSample * format.channels) {
    error = Str("block align ", format.blockAlign, " does not match the format");
    return nullptr;
  }

  // A partial frame at the end is dropped: 4003 bytes of 16-bit stereo give 1000 frames. An empty
  // data chunk still makes a valid clip of zero frames.
  const std::size_t frames = pcmBytes / std::size_t(format.blockAlign);
  const std::size_t count = frames * std::size_t(format.channels);
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* s = pcm + i * std::size_t(bytesPerSample);
    if (floatPcm) {
      if (bits == 32) {
        float value;
        std::memcpy(&value, s, 4);
        samples[i] = FloatToPcm16(value);
      } else {
        double value;
        std::memcpy(&value, s, 8);
        samples[i] = FloatToPcm16(value);
      }
      continue;
    }
    // Integer samples are brought to 16 bits without rounding: 8-bit 0, 128 and 255 become -32768,
    // 0 and 32512, and 24-bit drops its lowest byte.
    switch (bits) {
      case 8: samples[i] = std::int16_t((int(s[0]) - 128) * 256); break;  // 8-bit WAV is unsigned
      case 16: samples[i] = std::int16_t(ReadU16(s)); break;
      case 24: samples[i] = std::int16_t(std::int16_t(s[1] | (s[2] << 8))); break;
      default: samples[i] = std::int16_t(ReadU16(s + 2)); break;  // keep the top 16 of 32 bits
    }
  }
  int channels = format.channels;
  samples = MixDown(std::move(samples), channels);
  return std::make_shared<AudioClip>(std::move(name), format.sampleRate, channels,
                                           std::move(samples));
}

// A decoder over Ogg Vorbis bytes in memory (which must outlive it); null on bad data.
stb_vorbis* OpenVorbis(std::span<const std::uint8_t> bytes) {
  // stb_vorbis takes the size as an int. A decoder returned from here must be closed by the
  // caller.
  if (bytes.empty() || bytes.size() > std::size_t(INT32_MAX)) return nullptr;
  int error = 0;
  return stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &error, nullptr);
}

// Up to `frames` interleaved frames of `channels` each (the decoder mixes more down); with
// `loop` the end leads straight into the top. Returns the frames written.
int ReadVorbis(stb_vorbis* decoder, int channels, std::int16_t* out, int frames, bool loop) {
  if (!decoder || frames <= 0) return 0;
  int written = 0;
  bool rewound = false;  // a stream that yields nothing right after its top would spin
  while (written < frames) {
    // The last argument counts 16-bit values, not frames, while the result counts frames; hence
    // the product here and the plain sum below.
    const int got = stb_vorbis_get_samples_short_interleaved(
        decoder, channels, out + std::size_t(written) * std::size_t(channels),
        (frames - written) * channels);
    if (got > 0) {
      written += got;
      rewound = false;
      continue;
    }
    if (!loop || rewound) break;
    // With `loop`, a 100-frame stream asked for 250 frames yields 100, 100 and 50, rewinding
    // twice. Each rewind must be followed by data before another is tried.
    stb_vorbis_seek_start(decoder);
    rewound = true;
  }
  return written;
}

// Reads the stream's header only: the samples are decoded when something plays or reads them.
AudioClipPtr DecodeVorbis(std::span<const std::uint8_t> bytes, std::string name,
                          std::string& error) {
  if (bytes.size() > std::size_t(INT32_MAX)) {
    error = "file too large";
    return nullptr;
  }
  stb_vorbis* decoder = OpenVorbis(bytes);
  if (decoder == nullptr) {
    error = "not a readable Ogg Vorbis stream";
    return nullptr;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(decoder);
  const unsigned frames = stb_vorbis_stream_length_in_samples(decoder);
  stb_vorbis_close(decoder);
  if (info.channels < 1 || info.sample_rate < 1 || info.sample_rate > unsigned(kMaxSampleRate)) {
    error = Str("unsupported stream: ", info.channels, " channels at ", info.sample_rate, " Hz");
    return nullptr;
  }
  // ReadVorbis later passes this count to the decoder, which does the mixing, so clip and samples
  // agree.
  const int channels = info.channels > 2 ? 1 : info.channels;
  // The bytes are copied since the span belongs to the caller; Load's buffer is gone once it
  // returns.
  return std::make_shared<AudioClip>(std::move(name), int(info.sample_rate), channels,
                                     std::int64_t(frames),
                                     std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace

// Brings the input into shape: a rate of at least 1, one or two channels, and whole frames only.
// Seven stereo values are cut to six, which make three frames.
AudioClip::AudioClip(std::string name, int sampleRate, int channels,
                     std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(std::max(1, sampleRate)),
      channels_(std::clamp(channels, 1, 2)),
      samples_(std::move(samples)) {
  samples_.resize(samples_.size() - samples_.size() % std::size_t(channels_));
  frames_ = std::int64_t(samples_.size() / std::size_t(channels_));
  lengthSeconds_ = double(frames_) / double(sampleRate_);
}

// The length comes from the frame count alone, so IsStreamed can choose without decoding: 441000
// frames at 44100 Hz last 10 seconds, above the 8-second limit.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::int64_t frames,
                     std::vector<std::uint8_t> encoded)
    : name_(std::move(name)),
      sampleRate_(std::max(1, sampleRate)),
      channels_(std::clamp(channels, 1, 2)),
      frames_(std::max<std::int64_t>(0, frames)),
      decoded_(false),
      encoded_(std::move(encoded)) {
  lengthSeconds_ = double(frames_) / double(sampleRate_);
}

std::span<const std::int16_t> AudioClip::GetSamples() const {
  if (decoded_) return samples_;
  // Set before the attempt, so a clip that fails to decode keeps its zeros and is not tried again.
  decoded_ = true;
  // Exactly the header's length, so the samples agree with GetFrames() whatever the pages hold.
  samples_.assign(std::size_t(frames_) * std::size_t(channels_), 0);
  stb_vorbis* decoder = OpenVorbis(encoded_);
  if (!decoder) {
    Log::WarnOnce(Str("audio decode ", name_),
                  Str("audio clip ", name_, ": cannot decode; it plays as silence"));
    return samples_;
  }
  std::int64_t done = 0;
  while (done < frames_) {
    const int ask = int(std::min<std::int64_t>(frames_ - done, 1 << 16));
    const int got = ReadVorbis(decoder, channels_,
                               samples_.data() + std::size_t(done) * std::size_t(channels_), ask,
                               false);
    // If the stream ends before the header's length, the rest stays zero.
    if (got <= 0) break;
    done += got;
  }
  stb_vorbis_close(decoder);
  return samples_;
}

AudioClipStream::AudioClipStream(AudioClipPtr clip) : clip_(std::move(clip)) {
  // Reads from clip_, since the parameter was moved from. The decoder points into the clip's
  // bytes, which clip_ keeps alive. A PCM clip has none, so the decoder stays null.
  if (clip_) decoder_ = OpenVorbis(clip_->GetEncoded());
}

AudioClipStream::~AudioClipStream() {
  // Runs before clip_ is released, so the decoder is closed while its bytes still exist.
  if (decoder_) stb_vorbis_close(decoder_);
}

int AudioClipStream::Read(std::int16_t* out, int frames, bool loop) {
  return ReadVorbis(decoder_, clip_->GetChannels(), out, frames, loop);
}

void AudioClipStream::Rewind() {
  if (decoder_) stb_vorbis_seek_start(decoder_);
}

AudioClipPtr AudioClip::Decode(std::span<const std::uint8_t> bytes, std::string name,
                               std::string& error) {
  if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
      std::memcmp(bytes.data() + 8, "WAVE", 4) == 0) {
    return DecodeWav(bytes, std::move(name), error);
  }
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
    return DecodeVorbis(bytes, std::move(name), error);
  }
  error = "not a WAV or Ogg Vorbis file";
  return nullptr;
}

AudioClipPtr AudioClip::FromSamples(std::string name, int sampleRate, int channels,
                                    std::vector<std::int16_t> samples) {
  return std::make_shared<AudioClip>(std::move(name), sampleRate, channels,
                                           std::move(samples));
}

AudioClipPtr AudioClip::Silent(std::string name) {
  // With no frames the length is 0, so AudioSystem::Update releases its voice the first time it
  // advances it, even on a looping source.
  auto clip = std::make_shared<AudioClip>(std::move(name), 44100, 1, std::vector<std::int16_t>{});
  clip->standIn_ = true;
  return clip;
}

// The most a clip file may hold, as for the content's scene files (the longest shipped clip, the
// play music, is under 1 MB).
constexpr std::size_t kClipFileLimitBytes = std::size_t{64} << 20;

AudioClipPtr AudioClip::Load(const std::string& path) {
  std::string name = std::filesystem::path(path).stem().string();
  std::string error;
  AudioClipPtr clip;
  // A regular file only, read in one go: a FIFO or a device is refused before anything waits
  // on it, and a clip file has the content files' size limit.
  std::string bytes;
  if (ReadRegularFile(path, kClipFileLimitBytes, bytes, error)) {
    clip = Decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  name, error);
  } else {
    error = Str("cannot read the file (", error, ")");
  }
  if (!clip) {
    Log::WarnOnce(Str("audio clip ", path),
                  Str("audio clip ", path, ": ", error, "; it plays as silence"));
    clip = Silent(std::move(name));
  }
  clip->SetPath(path);
  return clip;
}

namespace {

// Content paths resolve through the asset roots; a missing file still yields a silent clip
// named after it, reported once, so the game plays on.
const bool kLoaderRegistered = [] {
  // The constant's initialiser makes this call, so it runs during static initialisation.
  Assets::RegisterLoader<AudioClip>(
      "audio clip", [](const std::filesystem::path& file, std::string_view contentPath, Runtime&) {
        const std::string shown(contentPath);
        AudioClipPtr clip;
        if (file.empty()) {
          Log::WarnOnce(Str("audio clip ", shown),
                        Str("audio clip ", shown, ": not found; it plays as silence"));
          clip = AudioClip::Silent(std::filesystem::path(shown).stem().string());
        } else {
          clip = AudioClip::Load(file.string());
        }
        // Replaces the file path that Load stored, so the asset is known by its content path.
        clip->SetPath(shown);
        return std::static_pointer_cast<Asset>(clip);
      });
  return true;
}();

}  // namespace

}  // namespace hr
