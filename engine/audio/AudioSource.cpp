/*
 * Carries a component's public fields over to a source in the runtime's AudioSystem and forwards
 * the play calls to it. That source is made on first use: Play and PlayOneShot go through Sync,
 * which finds the system, creates or replaces the source and copies fields and position. After
 * that, the late update runs Sync again each frame. Stop, Pause and the queries act on the
 * existing binding alone, so they do nothing for a component that has not played.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"

namespace hr {

AudioSystem* AudioSource::System() const {
  AudioSystem* system = GetRuntime().GetService<AudioSystem>();
  if (!system) {
    Log::WarnOnce("audio no system", Str("audio: no audio system is installed; ",
                                         GetGameObject().GetPath(), " plays nothing"));
  }
  return system;
}

bool AudioSource::Sync() {
  AudioSystem* system = System();
  if (!system) return false;
  // A new source is also needed when the runtime's system has changed or the id is no longer
  // alive. Both members change together, since an id means something only to the system that
  // issued it.
  if (boundTo_ != system || !system->IsAlive(source_)) {
    source_ = system->CreateSource();
    boundTo_ = system;
  }
  system->SetClip(source_, clip);
  system->SetVolume(source_, volume);
  system->SetPitch(source_, pitch);
  system->SetLoop(source_, loop);
  system->SetSpatialBlend(source_, spatialBlend);
  system->SetGroup(source_, group);
  system->SetPosition(source_, GetTransform().GetPosition());
  return true;
}

void AudioSource::Play() {
  // Sync comes first, so a field changed just before this call already shapes the start.
  if (Sync()) boundTo_->Play(source_);
}

void AudioSource::Stop() {
  if (boundTo_) boundTo_->Stop(source_);
}

void AudioSource::Pause() {
  if (boundTo_) boundTo_->Pause(source_);
}

void AudioSource::UnPause() {
  if (boundTo_) boundTo_->UnPause(source_);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  // Checked before Sync, so a null clip creates no source.
  if (!oneShot) {
    ReportSkipOnce(*this, "PlayOneShot was given no clip", "the one-shot");
    return;
  }
  if (Sync()) boundTo_->PlayOneShot(source_, oneShot, volumeScale);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale, AudioGroup mix) {
  if (!oneShot) {
    ReportSkipOnce(*this, "PlayOneShot was given no clip", "the one-shot");
    return;
  }
  if (Sync()) boundTo_->PlayOneShot(source_, oneShot, volumeScale, mix);
}

bool AudioSource::IsPlaying() const { return boundTo_ && boundTo_->IsPlaying(source_); }

double AudioSource::GetTime() const { return boundTo_ ? boundTo_->GetTime(source_) : 0.0; }

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  // DestroySource also stops whatever the source still plays, and the cleared binding turns a
  // later Stop or Pause into a no-op.
  if (boundTo_) boundTo_->DestroySource(source_);
  boundTo_ = nullptr;
}

void AudioSource::OnLateUpdate() {
  // Nothing to carry over until the source has played once; setters on the system are cheap
  // no-ops when nothing changed.
  if (boundTo_ && boundTo_->IsAlive(source_)) Sync();
}

namespace {
const EnumRegistration<AudioGroup> kGroups("AudioGroup", {{"Effects", AudioGroup::Effects},
                                                          {"Music", AudioGroup::Music}});
// Scenes and scenarios find fields and operations by these strings, so a rename breaks the content
// that uses them.
const auto kRegistration = Registration<AudioSource>("AudioSource")
                               .Field("clip", &AudioSource::clip)
                               .Field("volume", &AudioSource::volume)
                               .Field("pitch", &AudioSource::pitch)
                               .Field("loop", &AudioSource::loop)
                               .Field("playOnAwake", &AudioSource::playOnAwake)
                               .Field("spatialBlend", &AudioSource::spatialBlend)
                               .Field("group", &AudioSource::group)
                               .Operation("Play", &AudioSource::Play)
                               .Operation("Stop", &AudioSource::Stop)
                               .Operation("Pause", &AudioSource::Pause)
                               .Operation("UnPause", &AudioSource::UnPause);
}  // namespace

}  // namespace hr
