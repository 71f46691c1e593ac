// The game's sound: sources that play clips, one-shots over them, clips at a point, one listener.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/FrameHooks.h"

namespace hr {

class Runtime;

// Opaque handle of a source made by AudioSystem::CreateSource; empty when default. A handle of a
// destroyed source is orphaned: every call with it does nothing and queries read as stopped.
struct AudioSourceId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  bool IsEmpty() const { return index == 0; }
  friend bool operator==(const AudioSourceId&, const AudioSourceId&) = default;
};

enum class AudioPlayKind { Play, OneShot, AtPoint };

// One clip start, as recorded for tests and scenarios ("the fail sound played once").
struct AudioPlayRecord {
  std::string clipName;
  AudioPlayKind kind = AudioPlayKind::Play;
  double atSeconds = 0.0;  // the system's clock when it started
};

struct AudioSystemOptions {
  AudioOutput output = AudioOutput::Device;
  int maxVoices = 64;              // voices playing at once, one-shots included
  int loopbackSampleRate = 44100;  // for AudioOutput::Loopback
};

// Owns every voice and its timing. Time advances only through Update(), by the unscaled frame
// time, since a real device plays on while the game's time scale is 0; headless runs pass the
// fixed frame time, so a clip ends after its length in the same frames with or without a device.
//
// A source plays one clip of its own (Play, Stop, Pause, loop) plus any number of one-shots that
// share its volume, pitch and position. IsPlaying() covers both, and Stop() stops both.
class AudioSystem {
public:
  // Opens the output. A failed device (no sound card) falls back to headless with one log line.
  explicit AudioSystem(const AudioSystemOptions& options = {});
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Makes this the runtime's audio service (what AudioSource and AudioListener use) and advances
  // it at the end of every frame by the frame's unscaled time, until either of them goes. Call
  // once.
  void AttachTo(Runtime& runtime);

  // Advances every voice by `realSeconds` of unscaled time; voices past their end stop.
  void Update(float realSeconds);

  // [Sources]
  AudioSourceId CreateSource();
  // Stops its voices and orphans the handle.
  void DestroySource(AudioSourceId source);
  bool IsAlive(AudioSourceId source) const;

  void SetClip(AudioSourceId source, AudioClipPtr clip);
  // 0..1, clamped.
  void SetVolume(AudioSourceId source, float volume);
  // Playback rate, 1 normal; clamped to 0.05..4 (2 plays twice as fast and ends in half the time).
  void SetPitch(AudioSourceId source, float pitch);
  void SetLoop(AudioSourceId source, bool loop);
  // 0 plays at the listener whatever the position (2D); 1 is placed in the world (3D). OpenAL has
  // no blend, so values from 0.5 up count as 3D.
  void SetSpatialBlend(AudioSourceId source, float blend);
  // World position in metres.
  void SetPosition(AudioSourceId source, const glm::vec3& position);
  // Which mix the source's clip and one-shots play in (Effects when not set).
  void SetGroup(AudioSourceId source, AudioGroup group);

  // Starts the source's clip from the beginning (restarts it when it plays already).
  void Play(AudioSourceId source);
  // Stops the clip and every one-shot of the source.
  void Stop(AudioSourceId source);
  void Pause(AudioSourceId source);
  void UnPause(AudioSourceId source);
  // Plays `clip` once over whatever the source plays, at volume * volumeScale, in the source's
  // mix.
  void PlayOneShot(AudioSourceId source, const AudioClipPtr& clip, float volumeScale = 1.0f);
  // The same in another mix than the source's (a jingle on the source that plays the music).
  void PlayOneShot(AudioSourceId source, const AudioClipPtr& clip, float volumeScale,
                   AudioGroup group);
  // True while the clip or a one-shot of the source plays (paused voices do not count).
  bool IsPlaying(AudioSourceId source) const;
  bool IsPaused(AudioSourceId source) const;
  // Position of the source's own clip, in seconds of the clip.
  double GetTime(AudioSourceId source) const;

  // Plays `clip` once at a world position, owned by no source.
  void PlayClipAtPoint(const AudioClipPtr& clip, const glm::vec3& position, float volume = 1.0f);

  // [Listener]
  // Where the ear is, in the engine's axes: facing +Z with +Y up, +X is heard on the right.
  void SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up);
  const ListenerParams& GetListener() const { return listener_; }
  // 0..1 over everything.
  void SetMasterVolume(float volume);
  float GetMasterVolume() const { return listener_.masterGain; }
  // The player's volume of a mix, 0..1 (clamped); 1 until set. Applies at once.
  void SetGroupVolume(AudioGroup group, float volume);
  float GetGroupVolume(AudioGroup group) const { return groups_[std::size_t(group)].volume; }
  // Ducks a mix to `factor` (0..1) of its volume, gliding there over `seconds` of unscaled time
  // (so it moves while the game is frozen); 1 lifts the duck. 0 seconds applies at once.
  void SetGroupDuck(AudioGroup group, float factor, float seconds = 0.0f);
  // The mix's gain right now: its volume times the duck as far as it has glided.
  float GetGroupGain(AudioGroup group) const;

  // [Records and output]
  // How many times a clip of this name started (Play, one-shot or at a point) since the last
  // ClearRecords().
  int GetPlayCount(std::string_view clipName) const;
  // The latest starts, oldest first, at most kMaxRecords.
  const std::vector<AudioPlayRecord>& GetRecentPlays() const { return recentPlays_; }
  void ClearRecords();
  static constexpr std::size_t kMaxRecords = 256;

  int GetActiveVoiceCount() const { return activeVoices_; }
  int GetMaxVoices() const { return int(voices_.size()); }
  // Seconds the system has advanced through Update().
  double GetClock() const { return clockSeconds_; }
  // True when sound is really rendered (a device or the loopback).
  bool IsAudible() const { return backend_->IsAudible(); }
  std::string DescribeOutput() const { return backend_->Describe(); }
  // Loopback output only: mixes the next `frames` stereo float frames. False on other outputs.
  bool RenderLoopback(float* out, int frames) { return backend_->Render(out, frames); }

private:
  struct Source {
    std::uint32_t generation = 1;
    bool alive = false;
    AudioClipPtr clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    float spatialBlend = 0.0f;
    bool loop = false;
    bool paused = false;
    glm::vec3 position{0.0f};
    AudioGroup group = AudioGroup::Effects;
    int mainVoice = -1;  // the voice of the source's own clip, -1 when none
    int voiceCount = 0;  // voices of this source, one-shots included
  };

  struct Voice {
    AudioClipPtr clip;  // null when the slot is free
    std::uint32_t source = 0;  // source index, 0 for a clip at a point
    bool oneShot = false;
    bool paused = false;
    float volumeScale = 1.0f;
    glm::vec3 position{0.0f};  // for clips at a point
    bool ownGroup = false;     // a one-shot in another mix than its source's
    AudioGroup group = AudioGroup::Effects;
    double timeSeconds = 0.0;
    std::uint64_t startOrder = 0;
  };

  Source* Find(AudioSourceId source);
  const Source* Find(AudioSourceId source) const;
  VoiceParams ParamsOf(const Voice& voice) const;
  int AcquireVoice();
  void StartVoice(int voice, const AudioClipPtr& clip, std::uint32_t source, bool oneShot,
                  float volumeScale, const glm::vec3& position, AudioPlayKind kind);
  void ReleaseVoice(int voice);
  void RefreshVoicesOf(std::uint32_t source);
  void RefreshGroup(AudioGroup group);
  AudioGroup GroupOf(const Voice& voice) const;
  void GlideDucks(double dt);
  void Record(const AudioClip& clip, AudioPlayKind kind);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<Source> sources_;        // index 0 unused, so an empty id finds nothing
  std::vector<std::uint32_t> freeSources_;
  std::vector<Voice> voices_;
  int activeVoices_ = 0;
  std::uint64_t nextStartOrder_ = 0;
  ListenerParams listener_;

  struct Group {
    float volume = 1.0f;
    float duck = 1.0f;         // where the duck is now
    float duckTarget = 1.0f;
    float duckPerSecond = 0.0f;  // how fast it glides; 0 when it is there
  };
  std::array<Group, kAudioGroupCount> groups_{};
  double clockSeconds_ = 0.0;

  std::unordered_map<std::string, int> playCounts_;
  std::vector<AudioPlayRecord> recentPlays_;

  Runtime* runtime_ = nullptr;  // attached to; read only while updateHook_ says it lives
  FrameHook updateHook_;
};

}  // namespace hr
