/*
 * Turns the gun's "OnFire" and "OnShot" messages into timed effects. The handlers only queue an
 * entry with a due time; OnLateUpdate shows what has come due, then lets Animate place streaks,
 * shrink sparks and end the flash, all computed from elapsed game time. A trace takes a streak
 * from a ring of slots, and when its head reaches the end point Strike deals out the spark, hole,
 * puff, shake and sound. OnCreate has to fill the pools before that, OnDisable clears whatever
 * waits or shows, and OnDestroy frees the pooled objects.
 */
#include "missions/combat/GunEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ExecutionPhase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "missions/combat/CameraShake.h"
#include "missions/combat/ImpactEffects.h"
#include "platform/kit/CharacterMotor.h"

namespace {

constexpr float kSparkLift = 0.03f;  // metres off the surface, so the spark is not half buried

// Whether `object` or one of its parents carries `tag` (colliders sit on a character's parts).
bool TaggedUp(const hr::GameObject* object, std::string_view tag) {
  // Starts at the object itself and climbs. A null object never enters the loop and gives false,
  // so callers can pass the result of a Ref's Get() straight in.
  for (const hr::Transform* t = object ? &object->GetTransform() : nullptr; t; t = t->GetParent()) {
    if (t->GetGameObject().CompareTag(tag)) return true;
  }
  return false;
}

}  // namespace

// [SECTION] Pools

hr::GameObject* GunEffects::MakePooled(const char* what, int index, const char* mesh,
                                       const std::shared_ptr<hr::Material>& material) {
  // Made without a parent, so a tracer in flight does not swing along with the gun. The price is
  // that hiding or destroying the gun does not reach these objects, and OnDisable and OnDestroy
  // must do it by hand.
  hr::GameObject* object =
      GetScene().CreateObject(hr::Str(GetGameObject().GetName(), " ", what, " ", index));
  object->SetActive(false);
  auto* renderer = object->AddComponent<hr::MeshRenderer>();
  renderer->mesh = mesh;
  renderer->castShadows = false;
  renderer->SetMaterial(material);
  return object;
}

void GunEffects::OnCreate() {
  audio_ = GetGameObject().GetComponent<hr::AudioSource>();
  gun_ = GetGameObject().GetComponent<Gun>();
  for (int i = 0; i < kPoolSize; ++i) {
    // Without a material the slot's object stays empty. The streak is still timed, so the impact
    // comes at the same moment with or without a visible tracer.
    if (TracerMaterial) streaks_[i].object = MakePooled("Tracer", i, "box", TracerMaterial);
    if (ImpactMaterial) sparks_[i].object = MakePooled("Spark", i, "sphere", ImpactMaterial);
  }
  AddFlashLight();
  // The scene's holes and puffs are made now, so that shooting makes nothing.
  if (LeavesHoles) ImpactEffects::For(GetScene());
  if (hr::GameObject* flash = MuzzleFlash.Get()) flash->SetActive(false);
}

void GunEffects::AddFlashLight() {
  hr::GameObject* flash = MuzzleFlash.Get();
  // A flash that already carries a light below it keeps that one and gets no second.
  if (!flash || FlashLightIntensity <= 0.0f || flash->GetComponentInChildren<hr::Light>()) return;
  // A child of the flash: it shines exactly while the flash shows.
  hr::GameObject* glow = GetScene().CreateObject(hr::Str(GetGameObject().GetName(), " Flash Light"),
                                                 &flash->GetTransform());
  auto* light = glow->AddComponent<hr::Light>();
  light->type = hr::LightType::Point;
  light->color = hr::Color{1.0f, 0.72f, 0.38f, 1.0f};
  light->intensity = FlashLightIntensity;
  light->range = FlashLightRange;
}

bool GunEffects::IsPlayersGun() const {
  const Gun* gun = gun_.Get();
  return gun && TaggedUp(gun->Character.Get(), "Player");
}

void GunEffects::OnDisable() {
  // Put away with the weapon: nothing of it stays on screen.
  pendingCount_ = 0;
  // -1 marks that no flash is showing; Animate and GetActiveCount both test for >= 0.
  flashUntil_ = -1.0;
  if (hr::GameObject* flash = MuzzleFlash.Get()) flash->SetActive(false);
  for (Streak& streak : streaks_) {
    // A streak stopped here never reaches Strike, so it brings no spark or sound after the weapon
    // is put away.
    streak.live = false;
    if (hr::GameObject* object = streak.object.Get()) object->SetActive(false);
  }
  for (Spark& spark : sparks_) {
    spark.live = false;
    if (hr::GameObject* object = spark.object.Get()) object->SetActive(false);
  }
}

void GunEffects::OnDestroy() {
  hr::Runtime& runtime = GetRuntime();
  for (Streak& streak : streaks_) {
    // The Ref is empty when the pool was made without a material, hence the test before
    // destroying.
    if (hr::GameObject* object = streak.object.Get()) runtime.Destroy(*object);
  }
  for (Spark& spark : sparks_) {
    if (hr::GameObject* object = spark.object.Get()) runtime.Destroy(*object);
  }
}

// [SECTION] Messages

void GunEffects::Queue(Kind kind, float delaySeconds, const GunShot* shot) {
  // With all 8 places taken, entries 1 to 7 move down to 0 to 6 and the new one goes into place 7.
  // The array therefore stays in the order of queuing, which OnLateUpdate relies on.
  if (pendingCount_ == kMaxPending) {
    // A burst beyond what the eye can tell apart: the oldest waiting effect makes room.
    std::move(pending_.begin() + 1, pending_.end(), pending_.begin());
    --pendingCount_;
  }
  Pending& entry = pending_[pendingCount_++];
  entry.kind = kind;
  // A negative delay counts as none, so an effect is never dated before the current frame. At time
  // 12.0 a delay of 0.03 falls due at 12.03.
  entry.at = GetRuntime().GetTime().time + std::max(delaySeconds, 0.0f);
  // A flash passes no shot. The reused entry then still holds an older one, which Show does not
  // read for Kind::Flash.
  if (shot) entry.shot = *shot;
}

void GunEffects::OnFire(const float& delaySeconds) { Queue(Kind::Flash, delaySeconds, nullptr); }

void GunEffects::OnShot(const GunShot& shot) { Queue(Kind::Trace, shot.Delay, &shot); }

int GunEffects::GetActiveCount() const {
  int count = pendingCount_ + (flashUntil_ >= 0.0 ? 1 : 0);
  for (const Streak& streak : streaks_) count += streak.live;
  for (const Spark& spark : sparks_) count += spark.live;
  return count;
}

// [SECTION] The frame

void GunEffects::OnLateUpdate() {
  const double now = GetRuntime().GetTime().time;
  if (const Gun* gun = gun_.Get()) {
    // A reload is recognised by the clip growing: 3 to 12 clicks, 12 to 11 does not. lastClip_ is
    // -1 until the first frame has been seen, so the clip the gun starts with is not taken for a
    // reload.
    if (lastClip_ >= 0 && gun->Clip > lastClip_ && ReloadSound) {
      if (hr::AudioSource* source = audio_.Get()) source->PlayOneShot(ReloadSound, ShotVolume);
    }
    lastClip_ = gun->Clip;
  }
  // Due effects, in the order they were queued; later ones wait for a later frame.
  int kept = 0;
  // Entries not yet due are packed to the front as the loop goes. kept never passes i, so only
  // entries already handled are overwritten: with A due, B waiting and C due, A and C are shown
  // and B ends up in place 0.
  for (int i = 0; i < pendingCount_; ++i) {
    // The small tolerance keeps rounding from pushing an effect due exactly now into the next
    // frame.
    if (pending_[i].at <= now + 1e-9) Show(pending_[i], now);
    else pending_[kept++] = pending_[i];
  }
  pendingCount_ = kept;
  // Runs after the due effects are shown, so a streak started in this frame is also placed in this
  // frame.
  Animate(now);
}

void GunEffects::Show(const Pending& pending, double now) {
  if (pending.kind == Kind::Flash) {
    ShowFlash();
    if (hr::AudioSource* source = audio_.Get(); source && ShotSound) source->PlayOneShot(ShotSound, ShotVolume);
    // Counted from the frame that shows the flash and not from its due time, so a late frame still
    // gives it the full FlashSeconds. Another shot meanwhile moves the end further out.
    flashUntil_ = now + FlashSeconds;
    if (FireShake > 0.0f && IsPlayersGun()) {
      if (CameraShake* shake = CameraShake::For(GetRuntime())) shake->AddTrauma(FireShake);
    }
  } else {
    StartTrace(pending.shot, now);
  }
}

void GunEffects::ShowFlash() {
  hr::GameObject* flash = MuzzleFlash.Get();
  if (!flash) return;
  // A new roll and size each shot, so a burst flickers instead of showing one still star.
  hr::Random& random = GetRuntime().GetRandom();
  hr::Transform& transform = flash->GetTransform();
  // This roll and the scale below replace whatever local rotation and scale the flash object had,
  // so its size has to come from its mesh or its children.
  transform.SetLocalRotation(hr::QuatFromEuler({0.0f, 0.0f, random.Range(0.0f, 360.0f)}));
  const float size = random.Range(0.8f, 1.2f);
  transform.SetLocalScale({size, size, random.Range(0.9f, 1.4f)});
  flash->SetActive(true);
}

void GunEffects::StartTrace(const GunShot& shot, double now) {
  const hr::GameObject* flash = MuzzleFlash.Get();
  Streak& streak = streaks_[nextStreak_];
  // Slots are taken in turn, 0 1 2 3 0, so the one reused is the one started longest ago.
  nextStreak_ = (nextStreak_ + 1) % kPoolSize;
  // The streak leaves from the muzzle even though the shot has its own origin; both end at
  // shot.End, so the tracer still meets the point that was hit.
  streak.from = flash ? flash->GetTransform().GetPosition() : shot.Origin;
  streak.to = shot.End;
  streak.normal = shot.Normal;
  streak.started = now;
  streak.strikes = shot.Struck;
  // Flesh or not is settled here and stored, because the struck object may be gone by the time the
  // streak arrives.
  const hr::GameObject* struck = shot.StruckObject.Get();
  streak.flesh = struck && struck->GetComponent<hr::CharacterMotor>() != nullptr;
  streak.struck = shot.StruckObject;
  streak.live = true;
}

// Animate calls this at most once per streak, when the head arrives. Each effect has its own
// condition, so a missing spark object or sound does not hold back the others.
void GunEffects::Strike(const Streak& streak, double now) {
  Spark& spark = sparks_[nextSpark_];
  nextSpark_ = (nextSpark_ + 1) % kPoolSize;
  if (hr::GameObject* object = spark.object.Get()) {
    object->GetTransform().SetPosition(streak.to + streak.normal * kSparkLift);
    // Back to full size, since Animate shrank the object during its last use.
    object->GetTransform().SetLocalScale(hr::Vec3(ImpactSize));
    object->SetActive(true);
    spark.started = now;
    spark.live = true;
  }
  if (LeavesHoles) {
    if (ImpactEffects* effects = ImpactEffects::For(GetScene())) {
      // Characters get only the puff: a hole stays at a fixed spot and would be retired as soon as
      // the body moved.
      if (!streak.flesh) effects->AddHole(streak.to, streak.normal, streak.struck);
      effects->AddPuff(streak.to, streak.normal, streak.flesh);
    }
  }
  if (HitShake > 0.0f && TaggedUp(streak.struck.Get(), "Player")) {
    if (CameraShake* shake = CameraShake::For(GetRuntime())) shake->AddTrauma(HitShake);
  }
  const hr::AudioClipPtr& sound = streak.flesh ? FleshImpactSound : HardImpactSound;
  if (sound) {
    // Played at the point of impact and not on the gun's source, so it is heard from where the
    // shot landed.
    if (hr::AudioSystem* audio = GetRuntime().GetService<hr::AudioSystem>()) {
      audio->PlayClipAtPoint(sound, streak.to, ImpactVolume);
    }
  }
}

void GunEffects::Animate(double now) {
  if (flashUntil_ >= 0.0 && now >= flashUntil_) {
    flashUntil_ = -1.0;
    if (hr::GameObject* flash = MuzzleFlash.Get()) flash->SetActive(false);
  }

  for (Streak& streak : streaks_) {
    if (!streak.live) continue;
    const hr::Vec3 path = streak.to - streak.from;
    const float length = glm::length(path);
    // Distance follows from age, so the frame rate does not change the speed: at 400 m/s a streak
    // 0.1 s old has gone 40 m. The floor of 1 m/s lets a streak end even when TracerSpeed is zero
    // or negative.
    const float travelled = static_cast<float>(now - streak.started) * std::max(TracerSpeed, 1.0f);
    hr::GameObject* object = streak.object.Get();
    // A streak ends when its tail is in as well: on a 20 m path with 5 m of streak the head
    // arrives after 0.05 s and the tail after 0.0625 s. A path of almost no length ends here too,
    // before the division by length below. If one slow frame covers the whole flight, the strike
    // happens in this branch.
    if (travelled >= length + TracerLength || length < 1e-3f) {
      streak.live = false;
      if (object) object->SetActive(false);
      if (streak.strikes) Strike(streak, now);
      continue;
    }
    if (streak.strikes && travelled >= length) {
      // The head arrived: the spark comes now, the tail still runs in.
      streak.strikes = false;
      Strike(streak, now);
    }
    if (!object) continue;
    const hr::Vec3 along = path / length;
    // On a 20 m path with 5 m of streak, 3 m travelled gives head 3 and tail 0, so 3 m shown
    // around 1.5 m. At 22 m the head stops at 20 with the tail at 17, so 3 m are shown around 18.5
    // m. The minimum keeps the box from having zero length in its first frame.
    const float head = std::min(travelled, length);
    const float tail = std::clamp(travelled - TracerLength, 0.0f, length);
    const float shown = std::max(head - tail, 0.01f);
    hr::Transform& transform = object->GetTransform();
    transform.SetPositionAndRotation(streak.from + along * ((head + tail) * 0.5f), hr::LookRotation(along));
    transform.SetLocalScale({TracerWidth, TracerWidth, shown});
    object->SetActive(true);
  }

  for (Spark& spark : sparks_) {
    if (!spark.live) continue;
    hr::GameObject* object = spark.object.Get();
    // A duration of zero or less counts as finished at once, which also avoids dividing by it.
    const float t = ImpactSeconds > 0.0f ? static_cast<float>(now - spark.started) / ImpactSeconds : 1.0f;
    if (t >= 1.0f || !object) {
      spark.live = false;
      if (object) object->SetActive(false);
      continue;
    }
    // Shrinks steadily towards 30 percent of ImpactSize: 0.18 m is 0.117 m at half time and close
    // to 0.054 m at the end.
    object->GetTransform().SetLocalScale(hr::Vec3(ImpactSize * (1.0f - t * 0.7f)));
  }
}

namespace {
// The type given to each Message is the payload its handler takes by const reference, so the two
// have to change together.
const auto kRegistration = hr::Registration<GunEffects>("GunEffects")
                               .ExecutionOrder(hr::ExecutionPhase::kGunEffects)
                               .Field("MuzzleFlash", &GunEffects::MuzzleFlash)
                               .Field("FlashSeconds", &GunEffects::FlashSeconds)
                               .Field("TracerMaterial", &GunEffects::TracerMaterial)
                               .Field("TracerWidth", &GunEffects::TracerWidth)
                               .Field("TracerLength", &GunEffects::TracerLength)
                               .Field("TracerSpeed", &GunEffects::TracerSpeed)
                               .Field("ImpactMaterial", &GunEffects::ImpactMaterial)
                               .Field("ImpactSize", &GunEffects::ImpactSize)
                               .Field("ImpactSeconds", &GunEffects::ImpactSeconds)
                               .Field("ShotSound", &GunEffects::ShotSound)
                               .Field("ShotVolume", &GunEffects::ShotVolume)
                               .Field("ReloadSound", &GunEffects::ReloadSound)
                               .Field("FleshImpactSound", &GunEffects::FleshImpactSound)
                               .Field("HardImpactSound", &GunEffects::HardImpactSound)
                               .Field("ImpactVolume", &GunEffects::ImpactVolume)
                               .Field("FlashLightIntensity", &GunEffects::FlashLightIntensity)
                               .Field("FlashLightRange", &GunEffects::FlashLightRange)
                               .Field("FireShake", &GunEffects::FireShake)
                               .Field("HitShake", &GunEffects::HitShake)
                               .Field("LeavesHoles", &GunEffects::LeavesHoles)
                               .Message<float>("OnFire", &GunEffects::OnFire)
                               .Message<GunShot>("OnShot", &GunEffects::OnShot);
}  // namespace
