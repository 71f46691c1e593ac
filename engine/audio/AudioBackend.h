// What the audio system asks of an output: a device through OpenAL, or nothing at all (headless).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"

namespace hr {

// How one voice sounds right now; positions in world metres.
struct VoiceParams {
  float gain = 1.0f;          // source volume times one-shot scale, 0..1
  float pitch = 1.0f;         // playback rate, > 0
  glm::vec3 position{0.0f};   // ignored when not spatial
  bool spatial = false;       // false: plays at the listener (2D)
  bool loop = false;
};

// The ear of the scene, usually on the main camera.
struct ListenerParams {
  glm::vec3 position{0.0f};
  glm::vec3 forward{0.0f, 0.0f, -1.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  float masterGain = 1.0f;
};

// An output for the voices the audio system keeps. Voices are numbered slots 0..maxVoices-1;
// the system owns their state and timing, the backend only makes them audible.
class AudioBackend {
public:
  virtual ~AudioBackend() = default;

  // "OpenAL Soft on 'No Output'", "headless".
  virtual std::string Describe() const = 0;
  // True when something actually renders sound (a device or the loopback).
  virtual bool IsAudible() const = 0;
  // True once the device was unplugged or lost; the system then falls back to headless.
  virtual bool IsLost() const { return false; }

  // Starts `clip` from its beginning on voice slot `voice` (replacing whatever it played).
  virtual void StartVoice(int voice, const AudioClipPtr& clip, const VoiceParams& params) = 0;
  virtual void UpdateVoice(int voice, const VoiceParams& params) = 0;
  virtual void PauseVoice(int voice, bool paused) = 0;
  virtual void StopVoice(int voice) = 0;
  virtual void SetListener(const ListenerParams& listener) = 0;
  // Once per frame after the voices were updated (housekeeping such as freeing unused buffers).
  virtual void EndFrame() {}

  // Loopback only: mixes `frames` stereo float frames into `out` (2 * frames values).
  virtual bool Render(float* out, int frames) {
    (void)out;
    (void)frames;
    return false;
  }
};

// The headless twin: accepts everything, renders nothing. The system's own voice state (playing
// flags, lengths, play records) is the same as with a device.
class NullAudioBackend final : public AudioBackend {
public:
  std::string Describe() const override { return "headless"; }
  bool IsAudible() const override { return false; }
  void StartVoice(int, const AudioClipPtr&, const VoiceParams&) override {}
  void UpdateVoice(int, const VoiceParams&) override {}
  void PauseVoice(int, bool) override {}
  void StopVoice(int) override {}
  void SetListener(const ListenerParams&) override {}
};

// The two mixes the player sets apart: the music, and every other sound.
enum class AudioGroup : std::uint8_t { Effects, Music };
inline constexpr int kAudioGroupCount = 2;

enum class AudioOutput {
  Device,    // the system's default sound output
  Loopback,  // OpenAL's loopback device, mixed on demand (deterministic tests)
  Headless,  // no output at all
};

// Opens an OpenAL output (Device or Loopback) with room for `maxVoices` voices. Null with
// `error` set when there is no usable device.
std::unique_ptr<AudioBackend> OpenOpenAlBackend(AudioOutput output, int maxVoices,
                                                int loopbackSampleRate, std::string& error);

}  // namespace hr
