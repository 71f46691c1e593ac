// The OpenAL Soft output. The only file that sees OpenAL types.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Str.h"

namespace hr {
namespace {

// Distances in metres: full volume within 1 m, fading with distance, no further fall-off past
// 500 m (so a far explosion is faint but never cut).
constexpr float kReferenceDistance = 1.0f;
constexpr float kMaxDistance = 500.0f;
// The engine faces +Z with +X on its right; OpenAL is right-handed (facing -Z, +X on the right).
// Mirroring z maps one onto the other.
ALfloat OpenAlZ(float z) { return -z; }

// A machine without a sound card makes OpenAL's ALSA backend and ALSA itself print a dozen lines
// before the open fails; the game says it once, in its own words. OpenAL is told to keep quiet
// (unless the user asked for its log), and ALSA's error printer is replaced, when ALSA is there,
// by one that prints nothing. ALSA is reached through dlopen, as OpenAL reaches it, so the game
// does not link it.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietNoDeviceNoise() {
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);
  static void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  const auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(IgnoreAlsaError);
}

// Buffers of clips nobody holds any more are freed this often, in frames.
constexpr int kCollectEveryFrames = 120;
// A streamed clip plays from this many buffers of this many frames each, refilled every frame:
// about 0.7 s queued at 44.1 kHz, so a slow frame (a level loading) does not starve it.
constexpr int kStreamBuffers = 4;
constexpr int kStreamChunkFrames = 8192;

class OpenAlBackend final : public AudioBackend {
public:
  OpenAlBackend(ALCdevice* device, ALCcontext* context, bool loopback, int maxVoices)
      : device_(device), context_(context), loopback_(loopback),
        sources_(std::size_t(maxVoices), 0), voiceBuffers_(std::size_t(maxVoices), 0),
        streams_(std::size_t(maxVoices)) {
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
    ALCint frequency = 0;
    alcGetIntegerv(device_, ALC_FREQUENCY, 1, &frequency);
    description_ = Str(loopback ? "OpenAL Soft loopback" : "OpenAL Soft on '",
                       loopback ? "" : (name ? name : "?"), loopback ? "" : "'", " at ",
                       int(frequency), " Hz");
    hasDisconnect_ = alcIsExtensionPresent(device_, "ALC_EXT_disconnect") == ALC_TRUE;
    if (loopback_) {
      renderSamples_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
          alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
    }
  }

  ~OpenAlBackend() override {
    Bind();
    for (ALuint& source : sources_) {
      if (source) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
      }
    }
    for (auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.buffer);
    for (VoiceStream& stream : streams_) {
      if (stream.buffers[0]) alDeleteBuffers(kStreamBuffers, stream.buffers);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  std::string Describe() const override { return description_; }
  bool IsAudible() const override { return true; }

  // ALC_CONNECTED may be queried only with the disconnect extension. Without it, or on a loopback
  // device, which has no hardware to unplug, the output is reported as present.
  bool IsLost() const override {
    if (!hasDisconnect_ || loopback_) return false;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
    return connected == ALC_FALSE;
  }

  void StartVoice(int voice, const AudioClipPtr& clip, const VoiceParams& params) override {
    Bind();
    ALuint source = SourceOf(voice);
    if (!source) return;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    voiceBuffers_[std::size_t(voice)] = 0;
    streams_[std::size_t(voice)].decoder.reset();
    if (clip->IsStreamed()) {
      StartStream(voice, source, clip, params);
      return;
    }
    const ALuint buffer = BufferOf(clip);
    if (!buffer) return;  // an empty clip plays as silence
    alSourcei(source, AL_BUFFER, ALint(buffer));
    voiceBuffers_[std::size_t(voice)] = buffer;
    Apply(source, params);
    alSourcePlay(source);
  }

  void UpdateVoice(int voice, const VoiceParams& params) override {
    Bind();
    const ALuint source = sources_[std::size_t(voice)];
    if (!source) return;
    Apply(source, params);
    VoiceStream& stream = streams_[std::size_t(voice)];
    if (stream.decoder) {
      stream.loop = params.loop;
      alSourcei(source, AL_LOOPING, AL_FALSE);  // the stream wraps itself
    }
  }

  void PauseVoice(int voice, bool paused) override {
    Bind();
    const ALuint source = sources_[std::size_t(voice)];
    VoiceStream& stream = streams_[std::size_t(voice)];
    if (!source || (!voiceBuffers_[std::size_t(voice)] && !stream.decoder)) return;
    stream.paused = paused;
    if (paused) {
      alSourcePause(source);
    } else {
      ALint state = 0;
      alGetSourcei(source, AL_SOURCE_STATE, &state);
      if (state == AL_PAUSED) alSourcePlay(source);
    }
  }

  void StopVoice(int voice) override {
    Bind();
    const ALuint source = sources_[std::size_t(voice)];
    if (!source) return;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);  // frees the clip's buffer for collection
    voiceBuffers_[std::size_t(voice)] = 0;
    streams_[std::size_t(voice)].decoder.reset();
  }

  void SetListener(const ListenerParams& listener) override {
    Bind();
    alListener3f(AL_POSITION, listener.position.x, listener.position.y,
                 OpenAlZ(listener.position.z));
    const ALfloat orientation[6] = {listener.forward.x, listener.forward.y,
                                    OpenAlZ(listener.forward.z), listener.up.x,
                                    listener.up.y,      OpenAlZ(listener.up.z)};
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, listener.masterGain);
  }

  void EndFrame() override {
    Bind();
    for (std::size_t v = 0; v < streams_.size(); ++v) {
      if (streams_[v].decoder) Refill(sources_[v], streams_[v]);
    }
    if (++framesSinceCollect_ < kCollectEveryFrames) return;
    framesSinceCollect_ = 0;
    Bind();
    for (auto it = buffers_.begin(); it != buffers_.end();) {
      if (it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.buffer);
        it = buffers_.erase(it);
      } else {
        ++it;
      }
    }
  }

  // `out` must hold two floats per frame, as the loopback context is opened with stereo float
  // output: 512 frames fill 1024 floats. On false it is left untouched.
  bool Render(float* out, int frames) override {
    Bind();
    if (!loopback_ || !renderSamples_ || frames <= 0) return false;
    renderSamples_(device_, out, frames);
    return true;
  }

private:
  // OpenAL calls go to the process's current context; with more than one system alive (tests)
  // each backend makes its own current before it speaks.
  void Bind() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  }

  struct BufferEntry {
    std::weak_ptr<const AudioClip> clip;
    ALuint buffer = 0;
  };

  // A long clip played in chunks: its decoder, and the buffers that take turns on the source.
  struct VoiceStream {
    std::unique_ptr<AudioClipStream> decoder;  // null when the voice plays no stream
    ALuint buffers[kStreamBuffers] = {};       // made on the voice's first stream, then reused
    ALenum format = AL_FORMAT_MONO16;
    int sampleRate = 44100;
    bool loop = false;
    bool paused = false;
    bool ended = false;  // the decoder gave its last frame (never while looping)
  };

  void StartStream(int voice, ALuint source, const AudioClipPtr& clip, const VoiceParams& params) {
    VoiceStream& stream = streams_[std::size_t(voice)];
    if (!stream.buffers[0]) {
      alGetError();
      alGenBuffers(kStreamBuffers, stream.buffers);
      if (alGetError() != AL_NO_ERROR) {
        stream.buffers[0] = 0;
        Log::WarnOnce(Str("audio upload ", clip->GetName()),
                      Str("audio: could not upload clip ", clip->GetName(), "; it plays as silence"));
        return;
      }
    }
    stream.decoder = std::make_unique<AudioClipStream>(clip);
    if (!stream.decoder->IsOpen()) {
      stream.decoder.reset();
      Log::WarnOnce(Str("audio decode ", clip->GetName()),
                    Str("audio clip ", clip->GetName(), ": cannot decode; it plays as silence"));
      return;
    }
    stream.format = clip->GetChannels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    stream.sampleRate = clip->GetSampleRate();
    stream.loop = params.loop;
    stream.paused = false;
    stream.ended = false;
    for (const ALuint buffer : stream.buffers) {
      if (!Fill(stream, buffer)) break;
    }
    Apply(source, params);
    alSourcei(source, AL_LOOPING, AL_FALSE);  // the stream wraps itself, without a gap
    alSourcePlay(source);
  }

  // Decodes the next chunk into `buffer` and queues it on the voice's source; false at the end.
  bool Fill(VoiceStream& stream, ALuint buffer) {
    const std::size_t channels = stream.format == AL_FORMAT_STEREO16 ? 2 : 1;
    streamChunk_.resize(std::size_t(kStreamChunkFrames) * channels);
    const int frames = stream.decoder->Read(streamChunk_.data(), kStreamChunkFrames, stream.loop);
    if (frames <= 0) {
      stream.ended = true;
      return false;
    }
    alBufferData(buffer, stream.format, streamChunk_.data(),
                 ALsizei(std::size_t(frames) * channels * sizeof(std::int16_t)), stream.sampleRate);
    const std::size_t voice = std::size_t(&stream - streams_.data());
    alSourceQueueBuffers(sources_[voice], 1, &buffer);
    return true;
  }

  // Swaps the chunks the source finished for the next ones, and restarts a source that ran dry
  // while it should still sound (a frame longer than the queue).
  void Refill(ALuint source, VoiceStream& stream) {
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !stream.ended) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(source, 1, &buffer);
      if (!Fill(stream, buffer)) break;
    }
    if (stream.paused || stream.ended) return;
    ALint state = 0;
    ALint queued = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    if (state == AL_STOPPED && queued > 0) alSourcePlay(source);
  }

  ALuint SourceOf(int voice) {
    ALuint& source = sources_[std::size_t(voice)];
    if (source) return source;
    // Clears any error left by earlier calls, so that the check below speaks for alGenSources
    // alone.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
      // Zero keeps the slot marked as unmade, so the next StartVoice on it tries again.
      source = 0;
      Log::WarnOnce("audio sources", Str("audio: the device has no room for voice ", voice,
                                         "; some sounds stay silent"));
      return 0;
    }
    alSourcef(source, AL_REFERENCE_DISTANCE, kReferenceDistance);
    alSourcef(source, AL_MAX_DISTANCE, kMaxDistance);
    return source;
  }

  // The clip's buffer, uploaded on first use. A clip that died leaves an entry whose weak pointer
  // expired; if a new clip lands at the same address it gets a fresh buffer.
  ALuint BufferOf(const AudioClipPtr& clip) {
    if (clip->GetFrames() == 0) return 0;
    BufferEntry& entry = buffers_[clip.get()];
    if (entry.buffer && entry.clip.lock() == clip) return entry.buffer;
    if (entry.buffer) alDeleteBuffers(1, &entry.buffer);
    entry.clip = clip;
    entry.buffer = 0;
    alGetError();
    alGenBuffers(1, &entry.buffer);
    const auto samples = clip->GetSamples();
    alBufferData(entry.buffer, clip->GetChannels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                 samples.data(), ALsizei(samples.size_bytes()), clip->GetSampleRate());
    if (alGetError() != AL_NO_ERROR) {
      Log::WarnOnce(Str("audio upload ", clip->GetName()),
                    Str("audio: could not upload clip ", clip->GetName(), "; it plays as silence"));
      // `entry` refers into the map, so its buffer is deleted before the erase ends its life. With
      // the entry gone, the next start of this clip tries the upload again.
      alDeleteBuffers(1, &entry.buffer);
      buffers_.erase(clip.get());
      return 0;
    }
    return entry.buffer;
  }

  static void Apply(ALuint source, const VoiceParams& params) {
    alSourcef(source, AL_GAIN, params.gain);
    alSourcef(source, AL_PITCH, params.pitch);
    alSourcei(source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
    // A source-relative position is measured from the listener, so a non-spatial sound placed at
    // the origin sits on the listener and loses nothing to distance. The position is reset because
    // the slot's last voice may have been spatial.
    alSourcei(source, AL_SOURCE_RELATIVE, params.spatial ? AL_FALSE : AL_TRUE);
    if (params.spatial) {
      alSource3f(source, AL_POSITION, params.position.x, params.position.y,
                 OpenAlZ(params.position.z));
    } else {
      alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
  }

  ALCdevice* device_;
  ALCcontext* context_;
  bool loopback_;
  bool hasDisconnect_ = false;
  LPALCRENDERSAMPLESSOFT renderSamples_ = nullptr;
  std::string description_;
  std::vector<ALuint> sources_;       // one AL source per voice slot, made on first use
  std::vector<ALuint> voiceBuffers_;  // the buffer each voice plays, 0 when none
  std::unordered_map<const AudioClip*, BufferEntry> buffers_;
  std::vector<VoiceStream> streams_;        // per voice slot; active while it has a decoder
  std::vector<std::int16_t> streamChunk_;   // one chunk being decoded, reused
  int framesSinceCollect_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenOpenAlBackend(AudioOutput output, int maxVoices,
                                                int loopbackSampleRate, std::string& error) {
  const bool loopback = output == AudioOutput::Loopback;
  ALCdevice* device = nullptr;
  std::vector<ALCint> attributes;
  if (loopback) {
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!openLoopback) {
      error = "OpenAL has no loopback device";
      return nullptr;
    }
    device = openLoopback(nullptr);
    attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                  ALC_FREQUENCY, loopbackSampleRate};
  } else {
    QuietNoDeviceNoise();
    device = alcOpenDevice(nullptr);
  }
  if (!device) {
    error = "alcOpenDevice failed";
    return nullptr;
  }
  attributes.push_back(ALC_MONO_SOURCES);
  attributes.push_back(maxVoices);
  attributes.push_back(0);
  ALCcontext* context = alcCreateContext(device, attributes.data());
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    error = Str("could not create a context (ALC error ", int(alcGetError(device)), ")");
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  return std::make_unique<OpenAlBackend>(device, context, loopback, maxVoices);
}

}  // namespace hr
