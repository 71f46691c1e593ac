/*
 * Keeps the sources, a fixed pool of voices and the two mixes, and tells a backend what to make
 * audible. Setters store state on a source and push it to its running voices; Play, PlayOneShot
 * and PlayClipAtPoint obtain a slot and fill it in StartVoice. Time is counted here, in Update,
 * and not asked from the device, so sounds end and loop the same way with a NullAudioBackend. A
 * voice is in use exactly while its clip is set, and ReleaseVoice empties it. AttachTo hooks
 * Update to the end of the frame.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"

namespace hr {
namespace {

constexpr float kMinPitch = 0.05f;
constexpr float kMaxPitch = 4.0f;
constexpr float kSpatialThreshold = 0.5f;

// NaN fails the comparison with itself and becomes 0, since clamp would not remove it.
float Clamp01(float value) { return value == value ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

}  // namespace

AudioSystem::AudioSystem(const AudioSystemOptions& options) {
  const int maxVoices = std::clamp(options.maxVoices, 1, 255);
  if (options.output != AudioOutput::Headless) {
    std::string error;
    backend_ = OpenOpenAlBackend(options.output, maxVoices, options.loopbackSampleRate, error);
    if (backend_) {
      Log::Info(Str("audio: ", backend_->Describe()));
    } else {
      Log::Warn(Str("audio: no sound device (", error, "); playing silently"));
    }
  }
  // From here on backend_ is not null, so the other methods call it unchecked.
  if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
  // Slot 0 is reserved: index 0 in an id is refused by Find, and in a voice it means no source.
  sources_.resize(1);
  voices_.resize(std::size_t(maxVoices));
  recentPlays_.reserve(kMaxRecords);
  backend_->SetListener(listener_);
}

// Gives up the service only if it is still this system, so one attached later keeps its place.
AudioSystem::~AudioSystem() {
  // The hook lives exactly as long as the runtime it was registered with.
  if (updateHook_.IsRegistered() && runtime_->GetService<AudioSystem>() == this)
    runtime_->SetService<AudioSystem>(nullptr);
  for (int v = 0; v < int(voices_.size()); ++v) {
    if (voices_[std::size_t(v)].clip) backend_->StopVoice(v);
  }
}

void AudioSystem::AttachTo(Runtime& runtime) {
  runtime.SetService<AudioSystem>(this);
  runtime_ = &runtime;
  updateHook_ = runtime.AddFrameHook(FramePhase::EndFrame,
                                     [this, &runtime] { Update(runtime.GetTime().unscaledDeltaTime); });
}

// [Time]

void AudioSystem::Update(float realSeconds) {
  // Swapped before anything else in this update touches the backend. The voices keep their clips
  // and times, so playing sounds run to their end in silence.
  if (backend_->IsLost()) {
    Log::Warn(Str("audio: lost the sound device (", backend_->Describe(), "); playing silently"));
    backend_ = std::make_unique<NullAudioBackend>();
  }
  const double dt = realSeconds > 0.0f && std::isfinite(realSeconds) ? realSeconds : 0.0;
  clockSeconds_ += dt;
  GlideDucks(dt);
  for (int v = 0; v < int(voices_.size()); ++v) {
    Voice& voice = voices_[std::size_t(v)];
    if (!voice.clip || voice.paused) continue;
    // A voice's source is alive here, because DestroySource stops its voices first.
    const Source* source = voice.source ? &sources_[voice.source] : nullptr;
    // Counts seconds of the clip, not of real time: at pitch 2 a 3-second clip ends after 1.5
    // seconds.
    voice.timeSeconds += dt * (source ? source->pitch : 1.0);
    const double length = voice.clip->GetLengthSeconds();
    if (voice.timeSeconds < length) continue;
    const bool loops = source && !voice.oneShot && source->loop && length > 0.0;
    if (loops) {
      // Keeps the overshoot, so a 2-second loop that reaches 2.15 goes on at 0.15. The remainder
      // also copes with a step longer than the whole clip.
      voice.timeSeconds = std::fmod(voice.timeSeconds, length);
    } else {
      ReleaseVoice(v);
    }
  }
  backend_->EndFrame();
}

// [Sources]

AudioSystem::Source* AudioSystem::Find(AudioSourceId id) {
  // An id is valid only while its slot is alive with the same generation, so an id kept after
  // DestroySource does not reach the slot's next owner.
  if (id.index == 0 || id.index >= sources_.size()) return nullptr;
  Source& source = sources_[id.index];
  return source.alive && source.generation == id.generation ? &source : nullptr;
}

const AudioSystem::Source* AudioSystem::Find(AudioSourceId id) const {
  return const_cast<AudioSystem*>(this)->Find(id);
}

AudioSourceId AudioSystem::CreateSource() {
  std::uint32_t index;
  if (!freeSources_.empty()) {
    index = freeSources_.back();
    freeSources_.pop_back();
  } else {
    index = std::uint32_t(sources_.size());
    sources_.emplace_back();
  }
  Source& source = sources_[index];
  // The generation outlives the reset; otherwise ids of the slot's earlier owners could match
  // again.
  const std::uint32_t generation = source.generation;
  source = Source{};
  source.generation = generation;
  source.alive = true;
  return {index, generation};
}

void AudioSystem::DestroySource(AudioSourceId id) {
  Source* source = Find(id);
  if (!source) return;
  // Stop looks the id up again, so it must run while the source is still alive under this
  // generation.
  Stop(id);
  source->alive = false;
  source->clip.reset();
  ++source->generation;
  freeSources_.push_back(id.index);
}

bool AudioSystem::IsAlive(AudioSourceId id) const { return Find(id) != nullptr; }

void AudioSystem::SetClip(AudioSourceId id, AudioClipPtr clip) {
  // Voices hold their own clip, so one already playing goes on and the new clip is heard at the
  // next Play.
  if (Source* source = Find(id)) source->clip = std::move(clip);
}

void AudioSystem::SetVolume(AudioSourceId id, float volume) {
  Source* source = Find(id);
  // Compared after clamping, so 1.5 set again and again touches the voices once at most.
  if (!source || source->volume == Clamp01(volume)) return;
  source->volume = Clamp01(volume);
  RefreshVoicesOf(id.index);
}

void AudioSystem::SetPitch(AudioSourceId id, float pitch) {
  Source* source = Find(id);
  if (!source) return;
  // NaN becomes 1 and is reported below like any value out of range, because it compares unequal
  // to everything; 5 becomes 4.
  const float clamped = pitch == pitch ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
  if (clamped != pitch) {
    Log::WarnOnce(Str("audio pitch ", pitch),
                  Str("audio: pitch ", pitch, " is out of range; using ", clamped));
  }
  if (source->pitch == clamped) return;
  source->pitch = clamped;
  RefreshVoicesOf(id.index);
}

void AudioSystem::SetLoop(AudioSourceId id, bool loop) {
  Source* source = Find(id);
  if (!source || source->loop == loop) return;
  source->loop = loop;
  RefreshVoicesOf(id.index);
}

void AudioSystem::SetSpatialBlend(AudioSourceId id, float blend) {
  Source* source = Find(id);
  if (!source || source->spatialBlend == Clamp01(blend)) return;
  source->spatialBlend = Clamp01(blend);
  RefreshVoicesOf(id.index);
}

void AudioSystem::SetPosition(AudioSourceId id, const glm::vec3& position) {
  Source* source = Find(id);
  if (!source || source->position == position) return;
  source->position = position;
  // A 2D voice ignores its position. Crossing the threshold in SetSpatialBlend refreshes the
  // voices, and ParamsOf then reads the position stored here.
  if (source->spatialBlend >= kSpatialThreshold) RefreshVoicesOf(id.index);
}

void AudioSystem::SetGroup(AudioSourceId id, AudioGroup group) {
  Source* source = Find(id);
  if (!source || source->group == group) return;
  source->group = group;
  RefreshVoicesOf(id.index);
}

void AudioSystem::Play(AudioSourceId id) {
  Source* source = Find(id);
  if (!source) return;
  // The paused flag is cleared first, since the restarted voice begins unpaused and the source
  // must agree. This also resumes paused one-shots, even when there is no clip to play.
  UnPause(id);
  if (!source->clip) return;
  // A running main voice is restarted in its own slot, so a source has at most one; only a source
  // without one asks the pool.
  int voice = source->mainVoice;
  if (voice < 0) voice = AcquireVoice();
  if (voice < 0) return;
  StartVoice(voice, source->clip, id.index, false, 1.0f, glm::vec3(0.0f), AudioPlayKind::Play);
}

void AudioSystem::Stop(AudioSourceId id) {
  Source* source = Find(id);
  if (!source) return;
  for (int v = 0; v < int(voices_.size()) && source->voiceCount > 0; ++v) {
    if (voices_[std::size_t(v)].clip && voices_[std::size_t(v)].source == id.index) ReleaseVoice(v);
  }
  source->paused = false;
}

void AudioSystem::Pause(AudioSourceId id) {
  Source* source = Find(id);
  if (!source || source->paused) return;
  source->paused = true;
  for (int v = 0; v < int(voices_.size()); ++v) {
    Voice& voice = voices_[std::size_t(v)];
    if (voice.clip && voice.source == id.index && !voice.paused) {
      voice.paused = true;
      backend_->PauseVoice(v, true);
    }
  }
}

void AudioSystem::UnPause(AudioSourceId id) {
  Source* source = Find(id);
  if (!source || !source->paused) return;
  source->paused = false;
  for (int v = 0; v < int(voices_.size()); ++v) {
    Voice& voice = voices_[std::size_t(v)];
    if (voice.clip && voice.source == id.index && voice.paused) {
      voice.paused = false;
      backend_->PauseVoice(v, false);
    }
  }
}

void AudioSystem::PlayOneShot(AudioSourceId id, const AudioClipPtr& clip, float volumeScale) {
  if (!Find(id) || !clip) return;
  const int voice = AcquireVoice();
  if (voice < 0) return;
  // A negative or NaN scale becomes 0; the source's volume is applied later in ParamsOf.
  StartVoice(voice, clip, id.index, true, std::max(0.0f, volumeScale), glm::vec3(0.0f),
             AudioPlayKind::OneShot);
}

void AudioSystem::PlayOneShot(AudioSourceId id, const AudioClipPtr& clip, float volumeScale,
                              AudioGroup group) {
  if (!Find(id) || !clip) return;
  const int voice = AcquireVoice();
  if (voice < 0) return;
  // The mix is set before the voice starts, so its first gain is already the mix's.
  voices_[std::size_t(voice)].ownGroup = true;
  voices_[std::size_t(voice)].group = group;
  StartVoice(voice, clip, id.index, true, std::max(0.0f, volumeScale), glm::vec3(0.0f),
             AudioPlayKind::OneShot);
}

bool AudioSystem::IsPlaying(AudioSourceId id) const {
  const Source* source = Find(id);
  if (!source || source->voiceCount == 0) return false;
  if (!source->paused) return true;
  // One-shots started after Pause play on while the rest stays paused.
  for (const Voice& voice : voices_) {
    if (voice.clip && voice.source == id.index && !voice.paused) return true;
  }
  return false;
}

bool AudioSystem::IsPaused(AudioSourceId id) const {
  const Source* source = Find(id);
  return source && source->paused && source->voiceCount > 0;
}

double AudioSystem::GetTime(AudioSourceId id) const {
  const Source* source = Find(id);
  if (!source || source->mainVoice < 0) return 0.0;
  return voices_[std::size_t(source->mainVoice)].timeSeconds;
}

void AudioSystem::PlayClipAtPoint(const AudioClipPtr& clip, const glm::vec3& position,
                                  float volume) {
  if (!clip) return;
  const int voice = AcquireVoice();
  if (voice < 0) return;
  // Source 0 leaves the sound without an owner: it stays at this position, at pitch 1, in the
  // Effects mix, and no Stop or Pause reaches it.
  StartVoice(voice, clip, 0, true, Clamp01(volume), position, AudioPlayKind::AtPoint);
}

// [Listener]

void AudioSystem::SetListener(const glm::vec3& position, const glm::vec3& forward,
                              const glm::vec3& up) {
  if (listener_.position == position && listener_.forward == forward && listener_.up == up) return;
  listener_.position = position;
  listener_.forward = forward;
  listener_.up = up;
  backend_->SetListener(listener_);
}

void AudioSystem::SetMasterVolume(float volume) {
  listener_.masterGain = Clamp01(volume);
  backend_->SetListener(listener_);
}

// [Groups]

void AudioSystem::SetGroupVolume(AudioGroup group, float volume) {
  Group& g = groups_[std::size_t(group)];
  if (g.volume == Clamp01(volume)) return;
  g.volume = Clamp01(volume);
  RefreshGroup(group);
}

void AudioSystem::SetGroupDuck(AudioGroup group, float factor, float seconds) {
  Group& g = groups_[std::size_t(group)];
  g.duckTarget = Clamp01(factor);
  if (!(seconds > 0.0f)) {
    g.duck = g.duckTarget;
    g.duckPerSecond = 0.0f;
    RefreshGroup(group);
    return;
  }
  // The rate starts from the current factor, so a new call may interrupt a glide: from 1.0 to 0.4
  // in 0.5 seconds is 1.2 per second, or 0.02 in a frame of 1/60 second.
  g.duckPerSecond = std::abs(g.duckTarget - g.duck) / seconds;
}

float AudioSystem::GetGroupGain(AudioGroup group) const {
  const Group& g = groups_[std::size_t(group)];
  return g.volume * g.duck;
}

void AudioSystem::GlideDucks(double dt) {
  for (int i = 0; i < kAudioGroupCount; ++i) {
    Group& g = groups_[std::size_t(i)];
    if (g.duckPerSecond <= 0.0f) continue;
    const float step = float(dt) * g.duckPerSecond;
    // Lands exactly on the target instead of passing it, and a rate of 0 marks the glide as done.
    if (std::abs(g.duckTarget - g.duck) <= step) {
      g.duck = g.duckTarget;
      g.duckPerSecond = 0.0f;
    } else {
      g.duck += g.duckTarget > g.duck ? step : -step;
    }
    RefreshGroup(AudioGroup(i));
  }
}

AudioGroup AudioSystem::GroupOf(const Voice& voice) const {
  // A one-shot given its own mix keeps it even if the source's group changes.
  if (voice.ownGroup) return voice.group;
  return voice.source ? sources_[voice.source].group : AudioGroup::Effects;
}

void AudioSystem::RefreshGroup(AudioGroup group) {
  for (int v = 0; v < int(voices_.size()); ++v) {
    const Voice& voice = voices_[std::size_t(v)];
    if (voice.clip && GroupOf(voice) == group) backend_->UpdateVoice(v, ParamsOf(voice));
  }
}

// [Records]

int AudioSystem::GetPlayCount(std::string_view clipName) const {
  const auto found = playCounts_.find(std::string(clipName));
  return found == playCounts_.end() ? 0 : found->second;
}

void AudioSystem::ClearRecords() {
  playCounts_.clear();
  recentPlays_.clear();
}

void AudioSystem::Record(const AudioClip& clip, AudioPlayKind kind) {
  ++playCounts_[clip.GetName()];
  if (recentPlays_.size() == kMaxRecords) recentPlays_.erase(recentPlays_.begin());
  recentPlays_.push_back({clip.GetName(), kind, clockSeconds_});
}

// [Voices]

VoiceParams AudioSystem::ParamsOf(const Voice& voice) const {
  VoiceParams params;
  // For a voice with a source the gain is the product of scale, mix and volume, for example 0.5 *
  // 0.8 * 0.5 = 0.2.
  params.gain = voice.volumeScale * GetGroupGain(GroupOf(voice));
  if (voice.source == 0) {
    params.position = voice.position;
    params.spatial = true;
    return params;
  }
  const Source& source = sources_[voice.source];
  params.gain *= source.volume;
  params.pitch = source.pitch;
  params.position = source.position;
  params.spatial = source.spatialBlend >= kSpatialThreshold;
  params.loop = !voice.oneShot && source.loop;
  return params;
}

// A free slot, or else the voice that started first among those that end by themselves; -1 when
// every voice loops.
int AudioSystem::AcquireVoice() {
  int oldest = -1;
  for (int v = 0; v < int(voices_.size()); ++v) {
    const Voice& voice = voices_[std::size_t(v)];
    // The slot is returned unclaimed; StartVoice must fill it before the next call, or that call
    // gets it again.
    if (!voice.clip) return v;
    const bool loops = voice.source && !voice.oneShot && sources_[voice.source].loop;
    // A loop would not end by itself, so it is not cut; among voices with start orders 7, 4 and 9,
    // the one with 4 goes.
    if (!loops && (oldest < 0 || voice.startOrder < voices_[std::size_t(oldest)].startOrder)) {
      oldest = v;
    }
  }
  Log::WarnOnce("audio voices full",
                Str("audio: all ", voices_.size(), " voices are busy; the oldest sounds are cut"));
  if (oldest >= 0) ReleaseVoice(oldest);
  return oldest;
}

void AudioSystem::StartVoice(int v, const AudioClipPtr& clip, std::uint32_t source, bool oneShot,
                             float volumeScale, const glm::vec3& position, AudioPlayKind kind) {
  HR_ASSERT(v >= 0 && v < int(voices_.size()), "a voice slot comes from AcquireVoice");
  if (v < 0 || v >= int(voices_.size())) return;
  Voice& voice = voices_[std::size_t(v)];
  // An occupied slot reaches this point only through Play restarting its source's main voice, so
  // the counts already include it.
  if (!voice.clip) {
    ++activeVoices_;
    if (source) ++sources_[source].voiceCount;
  }
  // A one-shot keeps the flag, since PlayOneShot may have set it just before this call.
  if (!oneShot) voice.ownGroup = false;
  voice.clip = clip;
  voice.source = source;
  voice.oneShot = oneShot;
  voice.paused = false;
  voice.volumeScale = volumeScale;
  voice.position = position;
  voice.timeSeconds = 0.0;
  voice.startOrder = nextStartOrder_++;
  if (source && !oneShot) sources_[source].mainVoice = v;
  backend_->StartVoice(v, clip, ParamsOf(voice));
  Record(*clip, kind);
}

void AudioSystem::ReleaseVoice(int v) {
  Voice& voice = voices_[std::size_t(v)];
  if (!voice.clip) return;
  HR_ASSERT(activeVoices_ > 0, "a voice with a clip is counted as active");
  backend_->StopVoice(v);
  if (voice.source) {
    Source& source = sources_[voice.source];
    HR_ASSERT(source.voiceCount > 0, "a voice with a clip is counted by its source");
    --source.voiceCount;
    if (source.mainVoice == v) source.mainVoice = -1;
  }
  // Clearing the clip marks the slot free and drops this voice's hold on it. The source is dealt
  // with first, while the voice still names it.
  voice = Voice{};
  --activeVoices_;
}

void AudioSystem::RefreshVoicesOf(std::uint32_t source) {
  if (sources_[source].voiceCount == 0) return;
  for (int v = 0; v < int(voices_.size()); ++v) {
    const Voice& voice = voices_[std::size_t(v)];
    if (voice.clip && voice.source == source) backend_->UpdateVoice(v, ParamsOf(voice));
  }
}

}  // namespace hr
