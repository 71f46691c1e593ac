/*
 * Turns a held fire request into paced ray shots and a recoil offset. The holder sets the target,
 * the permission and the request, and refreshes the cached aim origin and intended forward; the
 * late update then announces changes of firing, moves the recoil on and fires the shots that are
 * due. A shot queues a recoil impulse, which starts to build at the next frame's recoil step.
 * Direction, kick and hit record all derive from `Target`, the cached origin and the weapon's
 * present forward, so those must be current before the late update.
 */
#include "missions/combat/Gun.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "engine/core/Diagnostics.h"
#include "engine/core/ExecutionPhase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/physics/Collider.h"
#include "platform/kit/Hit.h"
#include "platform/kit/HitReceiver.h"

namespace {

constexpr float kTiny = 1e-6f;
// Pending kicks rarely exceed one or two (an impulse lives for AttackTime); room for a burst
// of a fast gun in a slow frame, so the steady state never grows the list.
constexpr std::size_t kReservedImpulses = 16;

// A zero result means "no direction"; `ShotDirection` tests for it instead of dividing by a
// near-zero length.
hr::Vec3 NormalizedOrZero(const hr::Vec3& v) {
  const float length = glm::length(v);
  return length > kTiny ? v / length : hr::Vec3(0.0f);
}

}  // namespace

// [SECTION] Aiming

void Gun::UpdateAimOrigin() {
  const hr::GameObject* aim = Aim.Get();
  _lastAimOrigin = aim ? aim->GetTransform().GetPosition() : GetTransform().GetPosition();
}

// Call this while the weapon points where the holder means it to: whatever turns the weapon
// afterwards counts as kick in `ShotDirection`.
void Gun::UpdateIntendedRotation() { _intendedForward = GetTransform().Forward(); }

// Stays in force for every later shot until `StopFiringFromCustom`.
void Gun::SetFireFrom(const hr::Vec3& worldPoint) {
  _isUsingCustomRaycastOrigin = true;
  _customRaycastOrigin = worldPoint;
}

hr::Vec3 Gun::ShotDirection(const hr::Vec3& toTarget, const hr::Vec3& intendedForward,
                            const hr::Vec3& currentForward) {
  // All three are normalised because `glm::rotation` expects unit vectors.
  const hr::Vec3 t = NormalizedOrZero(toTarget);
  const hr::Vec3 from = NormalizedOrZero(intendedForward);
  const hr::Vec3 to = NormalizedOrZero(currentForward);
  // Until the holder has said where it means to point, there is no kick to follow.
  const hr::Vec3 r = (glm::length(from) > 0.0f && glm::length(to) > 0.0f)
                         ? glm::rotation(from, to) * t
                         : t;
  // Only the height of the kicked vector is used. With the target level ahead (0, 0, 1) and the
  // weapon kicked up 10 degrees from level, r is (0, 0.17, 0.98) and the shot leaves along (0,
  // 0.17, 1) normalised, just under 10 degrees up. A sideways kick leaves the heading on the
  // target.
  const hr::Vec3 direction = NormalizedOrZero(hr::Vec3(t.x, r.y, t.z));
  if (glm::length(direction) > 0.0f) return direction;
  // The target sits on the origin: shoot where the weapon points.
  return glm::length(to) > 0.0f ? to : hr::Vec3(0.0f, 0.0f, 1.0f);
}

hr::Vec3 Gun::GetDirection(const hr::Vec3& origin) const {
  return ShotDirection(Target - origin, _intendedForward, GetTransform().Forward());
}

hr::Vec3 Gun::GetTargetDirection() const { return NormalizedOrZero(Target - _lastAimOrigin); }

hr::WeaponHold Gun::GetHold() const {
  return OneHanded ? hr::WeaponHold::OneHanded : hr::WeaponHold::TwoHanded;
}

hr::Vec3 Gun::GetSupportGrip() const {
  const hr::GameObject* hand = LeftHandOverwrite.Get();
  if (!hand) hand = LeftHandDefault.Get();
  if (!hand) return Weapon::GetSupportGrip();
  // Converted to the gun's local space, unlike the hand object's world position.
  return GetTransform().InverseTransformPoint(hand->GetTransform().GetPosition());
}

// [SECTION] The frame

void Gun::OnCreate() { _recoilImpulses.reserve(kReservedImpulses); }

// Clearing a vector keeps its capacity, so the reservation made at creation survives.
void Gun::OnDisable() { _recoilImpulses.clear(); }

void Gun::OnLateUpdate() {
  const float dt = GetRuntime().DeltaTime();
  // Must precede `UpdateFiring`, which clears the request once a shot is due; announced later, the
  // start of firing would be missed.
  Announce();
  UpdateRecoil(dt);
  UpdateFiring(dt);
}

void Gun::Announce() {
  const bool firing = _isFiring && _isAllowed;
  if (hr::GameObject* character = Character.Get()) {
    if (firing && !_wasAllowedAndFiring) character->SendMessage("OnStartGunFire");
    if (!firing && _wasAllowedAndFiring) character->SendMessage("OnStopGunFire");
  }
  // Recorded even without a character, so one assigned in mid-burst hears the stop but no late
  // start.
  _wasAllowedAndFiring = firing;
}

// Works in the order decay, new impulses, limit. Decaying first means that a DecayTime of 0 wipes
// the old offset but not the kick added in this same step.
void Gun::UpdateRecoil(float dt) {
  const GunRecoilSettings& settings = RecoilSettings;
  _recoilIntensity -= 10.0f * dt;

  if (settings.DecayTime == 0.0f) {
    _recoil = hr::Vec3(0.0f);
  } else {
    const float length = glm::length(_recoil);
    if (length > 0.0f) {
      // The offset shrinks at a constant speed, not by a proportion: with the defaults 0.1 / 0.25
      // = 0.4 metres per second.
      const float shrink = settings.Strength * dt / settings.DecayTime;
      _recoil = length > shrink ? _recoil * ((length - shrink) / length) : hr::Vec3(0.0f);
    }
  }

  if (settings.AttackTime == 0.0f) {
    for (const RecoilImpulse& impulse : _recoilImpulses) _recoil += impulse.Direction * settings.Strength;
    _recoilImpulses.clear();
  } else {
    const float step = dt / settings.AttackTime;
    // Walks backwards so that erasing an entry does not shift those still to be visited.
    for (std::size_t i = _recoilImpulses.size(); i-- > 0;) {
      RecoilImpulse& impulse = _recoilImpulses[i];
      impulse.Progress += step;
      if (impulse.Progress >= 1.0f) {
        _recoilImpulses.erase(_recoilImpulses.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        _recoil += impulse.Direction * settings.Strength * std::min(1.0f, step);
      }
    }
  }

  const float length = glm::length(_recoil);
  // Scales the length and keeps the direction: an offset of 0.15 with a limit of 0.1 is multiplied
  // by 0.67. A negative limit counts as 0.
  if (length > settings.Limit && length > 0.0f) _recoil *= std::max(settings.Limit, 0.0f) / length;
}

// Rejects NaN and infinity too; an infinite rate would make the interval 0, and the wait would
// never climb back.
bool Gun::HasValidRate() const { return std::isfinite(Rate) && Rate > 0.0f; }

void Gun::UpdateFiring(float dt) {
  _fireWait -= dt;

  if (_isFiring && _isAllowed) {
    if (!HasValidRate()) {
      if (!rateReported_) {
        rateReported_ = true;
        hr::ReportSkip(*this, hr::Str("Rate ", Rate, " is not above 0"), "firing");
      }
    } else {
      const float interval = 1.0f / Rate;
      const GunRecoilSettings& settings = RecoilSettings;
      // Intensity rises only for rapid fire: the default times add up to 0.3 seconds, so the rate
      // must exceed about 3.3 shots per second. The 20 outweighs the 10 that `UpdateRecoil` takes
      // off, a net gain of 10 per second.
      if (_fireWait < interval * 0.5f && interval < settings.DecayTime + settings.AttackTime) {
        _recoilIntensity += 20.0f * dt;
      }
      float delay = 0.0f;
      // Fires every shot that fell due within the frame. At rate 7 (interval 0.143), a 0.3 second
      // frame starting from a wait of 0 runs from -0.3 through -0.157 and -0.014 to 0.129: three
      // shots, with delays 0, 0.143 and 0.286. A frame of zero length fires nothing.
      for (int pass = 0; _fireWait < 0.0f; ++pass) {
        if (pass == kMaxShotsPerFrame) {
          _fireWait = 0.0f;
          break;
        }
        if (Clip > 0) {
          GetGameObject().SendMessage("OnFire", delay);
          const hr::Vec3 back = -GetDirection(_lastAimOrigin);
          // UpForce 0.5 on a level shot kicks back and up at 45 degrees. If the blend cancels out,
          // as for a shot straight up, the impulse is zero.
          _recoilImpulses.push_back(
              {NormalizedOrZero(glm::mix(back, hr::Vec3(0.0f, 1.0f, 0.0f), settings.UpForce)), 0.0f});
          CastShot(delay);
          // Spent after both messages, so listeners to "OnFire" and "OnShot" still see this round
          // counted in `Clip`.
          --Clip;
        }
        // An empty clip passes through here as well, using up the interval and the request without
        // a shot.
        _fireWait += interval;
        delay += interval;
        _isFiring = false;
      }
    }
  }

  _recoilIntensity = std::clamp(_recoilIntensity, 0.0f, 1.0f);
  // Idle time is not saved up: otherwise five seconds of rest at rate 7 would release 35 overdue
  // shots at once.
  if (_fireWait < 0.0f) _fireWait = 0.0f;
}

void Gun::CastShot(float delay) {
  const hr::Vec3 origin = _isUsingCustomRaycastOrigin ? _customRaycastOrigin : _lastAimOrigin;
  // Firing over cover from a custom origin: what lies between the weapon and that origin is
  // behind the shot.
  const float minDistance =
      _isUsingCustomRaycastOrigin ? glm::distance(_lastAimOrigin, _customRaycastOrigin) : 0.0f;
  const hr::Vec3 direction = GetDirection(origin);

  GunShot shot;
  shot.Origin = origin;
  shot.Delay = delay;
  shot.End = origin + direction * std::max(Distance, 0.0f);

  hr::RaycastHit& hit = _hits[0];
  // Reset first, so that after a miss `GetLastHit` does not return the previous shot's collider.
  hit = hr::RaycastHit{};
  hr::GameObject* struck = nullptr;
  // Triggers can end the ray too: they set the end point and normal, but leave `Struck` and
  // `Delivered` false.
  if (Distance > 0.0f && hr::Physics::Raycast(GetScene(), origin, direction, hit, Distance, RayLayer,
                                              hr::QueryTriggerInteraction::Collide)) {
    struck = hit.GetGameObject();
    shot.End = hit.point;
    shot.Normal = hit.normal;
    shot.Struck = struck && !hit.IsTrigger();
    if (shot.Struck) shot.StruckObject = struck;
    // The holder's own object can be struck, but never receives the hit.
    shot.Delivered = shot.Struck && struck != Character.Get() && hit.distance > minDistance;
  }
  GetGameObject().SendMessage("OnShot", shot);
  if (!shot.Delivered) return;

  // Counted before delivery, so a receiver that reads the counter finds this hit included.
  ++deliveredHits_;
  hr::Hit record;
  record.Position = hit.point;
  // Points back along the shot as seen from the aim origin, even when the ray began at a custom
  // origin; the surface's normal travels in `GunShot` instead.
  record.Normal = -GetDirection(_lastAimOrigin);
  record.Damage = Damage;
  record.Attacker = Character;
  hr::DeliverHit(*struck, record);
}

namespace {
// Defined above the gun's registration, which lists `RecoilSettings` as a field: objects in one
// source file are initialised in order of definition.
const auto kRecoilRegistration = hr::RecordRegistration<GunRecoilSettings>("RecoilSettings")
                                     .Field("Strength", &GunRecoilSettings::Strength)
                                     .Field("AttackTime", &GunRecoilSettings::AttackTime)
                                     .Field("DecayTime", &GunRecoilSettings::DecayTime)
                                     .Field("UpForce", &GunRecoilSettings::UpForce)
                                     .Field("Limit", &GunRecoilSettings::Limit);

const auto kRegistration = hr::Registration<Gun>("Gun")
                               .Base<hr::Weapon>()
                               .ExecutionOrder(hr::ExecutionPhase::kGunFire)
                               .Field("RayLayer", &Gun::RayLayer)
                               .Field("Rate", &Gun::Rate)
                               .Field("Distance", &Gun::Distance)
                               .Field("Damage", &Gun::Damage)
                               .Field("ClipSize", &Gun::ClipSize)
                               .Field("Clip", &Gun::Clip)
                               .Field("Aim", &Gun::Aim)
                               .Field("RecoilSettings", &Gun::RecoilSettings)
                               .Field("LeftHandDefault", &Gun::LeftHandDefault)
                               .Field("LeftHandOverwrite", &Gun::LeftHandOverwrite)
                               .Field("OneHanded", &Gun::OneHanded)
                               .Field("Character", &Gun::Character)
                               .Field("Target", &Gun::Target)
                               .Operation("Fire", &Gun::Fire)
                               .Operation("CancelFire", &Gun::CancelFire)
                               .Operation("Allow", &Gun::Allow)
                               .Operation("Reload", &Gun::Reload)
                               .Operation("UpdateAimOrigin", &Gun::UpdateAimOrigin)
                               .Operation("UpdateIntendedRotation", &Gun::UpdateIntendedRotation)
                               .Operation("StopFiringFromCustom", &Gun::StopFiringFromCustom);
}  // namespace
