// A sound emitter on a game object: its own clip (played, stopped, looped) and one-shots over it.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"

namespace hr {

// Plays through the runtime's AudioSystem (AudioSystem::AttachTo); without one it does nothing
// and says so once. Fields may be changed at any time: they reach the sound at the end of the
// frame, with the object's position. Disabling the component stops it.
class AudioSource : public Component {
public:
  // [Fields, as scene files name them]
  AudioClipPtr clip;           // what Play() plays
  float volume = 1.0f;         // 0..1
  float pitch = 1.0f;          // playback rate; 2 plays an octave up in half the time
  bool loop = false;
  bool playOnAwake = true;     // plays `clip` each time the component becomes active
  float spatialBlend = 0.0f;   // 0: heard at the listener (2D), 1: placed at the object (3D)
  AudioGroup group = AudioGroup::Effects;  // the mix whose volume the player sets

  // Starts `clip` from the beginning, restarting it when it plays already.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // Plays `oneShot` once over whatever plays, at volume * volumeScale.
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
  // The same in another mix than the source's `group`.
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale, AudioGroup mix);
  // True while the clip or a one-shot plays (not while paused).
  bool IsPlaying() const;
  // Position in the clip, in seconds.
  double GetTime() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnLateUpdate() override;

private:
  AudioSystem* System() const;
  // Makes the system's source exist and carry the current fields and position.
  bool Sync();

  AudioSourceId source_;
  AudioSystem* boundTo_ = nullptr;  // the system `source_` belongs to
};

}  // namespace hr
