// A firearm on a weapon object, carried by the player or an enemy. The holder's motor aims it,
// asks it to fire while the fire input lasts, allows or forbids firing and reloads it; the gun
// paces its shots by its rate, spends its clip, casts one ray per shot and delivers a hit record
// to the struck object (hr::DeliverHit). It keeps a recoil offset that the pose uses to kick the
// weapon, and tells its character when firing starts and stops.
//
// Messages sent:
//   "OnStartGunFire", "OnStopGunFire"  to the components of `Character`
//   "OnFire" (float: the shot's delay in seconds within this frame)  to the gun's own object
//   "OnShot" (GunShot: where the shot went)  to the gun's own object, after each shot's ray
//   "OnHit" (hr::Hit)  to the object of the collider struck, through hr::DeliverHit (components
//                      that are hr::HitReceivers take it by ReceiveHit instead)
//
// The late step runs after the pose (which places the weapon and updates its aim origin).
#pragma once

#include <array>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "platform/kit/Weapon.h"

// How a gun kicks: each shot adds an impulse that builds over `AttackTime` and the offset
// decays back over `DecayTime`.
struct GunRecoilSettings {
  float Strength = 0.1f;     // metres of offset an impulse adds
  float AttackTime = 0.05f;  // seconds an impulse takes to build; 0 adds it at once
  float DecayTime = 0.25f;   // seconds a full-strength offset takes to return; 0 snaps back
  float UpForce = 0.5f;      // 0 kicks straight back along the shot, 1 straight up
  float Limit = 0.1f;        // metres the offset never exceeds
};

// One pending kick of the recoil.
struct RecoilImpulse {
  hr::Vec3 Direction{0.0f};  // unit direction of the kick
  float Progress = 0.0f;     // 0 to 1 through the attack
};

// Where one shot went, for the effects on the gun (tracer, impact).
struct GunShot {
  hr::Vec3 Origin{0.0f};     // where the ray started
  hr::Vec3 End{0.0f};        // the point struck, or the end of the range on a miss
  hr::Vec3 Normal{0.0f};     // the surface's normal at the point struck (zero on a miss)
  float Delay = 0.0f;        // seconds after the frame's first shot that this one left
  bool Struck = false;       // the ray met something solid (also what the hit rule ignores)
  bool Delivered = false;    // the hit went to what was struck
  hr::Ref<hr::GameObject> StruckObject;  // the object of the collider struck, if any
};

class Gun : public hr::Weapon {
public:
  // At most this many shots leave in one frame; the rest of a very long frame is dropped, so a
  // huge rate in bad data cannot stall the frame.
  static constexpr int kMaxShotsPerFrame = 32;

  // [SECTION] Set in the scene (per weapon)
  hr::LayerMask RayLayer = hr::LayerMask::None();  // layers the shot ray can hit
  float Rate = 7.0f;                 // shots per second; 0 or less never fires
  float Distance = 50.0f;            // metres a shot reaches
  float Damage = 10.0f;              // carried by each hit
  int ClipSize = 10;                 // shots after a reload
  int Clip = 10;                     // shots left
  hr::Ref<hr::GameObject> Aim;       // the aim origin; the gun's own position without it
  GunRecoilSettings RecoilSettings;
  hr::Ref<hr::GameObject> LeftHandDefault;   // where the left hand holds the weapon
  hr::Ref<hr::GameObject> LeftHandOverwrite; // takes the left hand instead, when set
  bool OneHanded = false;            // held by the grip alone (pistols)
  hr::Ref<hr::GameObject> Character; // the holder: hears the fire announcements, is the attacker
  hr::Vec3 Target{0.0f};             // the point the gun aims at, set by the motor

  // [SECTION] What the motor calls (the Weapon interface)
  void Fire() override { _isFiring = true; }
  void CancelFire() override { _isFiring = false; }
  void Allow(bool value) override { _isAllowed = value; }
  void Reload() override { Clip = ClipSize; }
  bool IsClipEmpty() const override { return Clip < 1; }
  bool IsClipFull() const override { return Clip >= ClipSize; }
  void SetTarget(const hr::Vec3& worldPoint) override { Target = worldPoint; }
  hr::Vec3 GetTarget() const override { return Target; }
  void UpdateAimOrigin() override;
  void UpdateIntendedRotation() override;
  void SetFireFrom(const hr::Vec3& worldPoint) override;
  void StopFiringFromCustom() override { _isUsingCustomRaycastOrigin = false; }
  hr::Vec3 GetRecoilOffset() const override { return _recoil; }
  float GetRecoilIntensity() const override { return _recoilIntensity; }
  hr::WeaponHold GetHold() const override;
  hr::Vec3 GetSupportGrip() const override;

  // [SECTION] Read-only values
  const hr::Vec3& GetOrigin() const { return _lastAimOrigin; }
  // The direction a shot from `origin` takes (see ShotDirection below).
  hr::Vec3 GetDirection(const hr::Vec3& origin) const;
  hr::Vec3 GetDirection() const { return GetDirection(_lastAimOrigin); }
  // Unit vector from the aim origin towards `Target` (zero when they coincide).
  hr::Vec3 GetTargetDirection() const;
  // Seconds until the next shot may leave (never below 0 between frames).
  float GetFireWait() const { return _fireWait; }
  bool IsFiringRequested() const { return _isFiring; }
  bool IsAllowed() const { return _isAllowed; }
  // The first hit of the last shot's ray (the collider is null after a miss).
  const hr::RaycastHit& GetLastHit() const { return _hits[0]; }
  std::size_t GetPendingRecoilImpulses() const { return _recoilImpulses.size(); }
  // Hits delivered since the gun was made (the HUD's hit marker watches it).
  int GetDeliveredHits() const { return deliveredHits_; }

  // The shot direction rule: the horizontal heading follows the target, the vertical part
  // follows how far the weapon was kicked away from where the holder meant it to point.
  // `toTarget` need not be normalised; `intendedForward` may be zero (no kick known yet).
  static hr::Vec3 ShotDirection(const hr::Vec3& toTarget, const hr::Vec3& intendedForward,
                                const hr::Vec3& currentForward);

  void OnCreate() override;
  void OnDisable() override;
  void OnLateUpdate() override;

private:
  void Announce();
  void UpdateRecoil(float dt);
  void UpdateFiring(float dt);
  void CastShot(float delay);
  bool HasValidRate() const;

  // [SECTION] State
  float _recoilIntensity = 0.0f;     // 0 to 1: how strongly the gun is kicking
  bool _isUsingCustomRaycastOrigin = false;
  hr::Vec3 _customRaycastOrigin{0.0f};
  float _fireWait = 0.0f;            // seconds until the next shot may leave
  bool _isFiring = false;            // a fire request for this frame
  bool _isAllowed = false;           // the holder allows firing
  bool _wasAllowedAndFiring = false; // last frame's firing state, for the announcements
  hr::Vec3 _lastAimOrigin{0.0f};
  hr::Vec3 _intendedForward{0.0f};   // the gun's forward as the holder last meant it
  hr::Vec3 _recoil{0.0f};            // current kick offset, metres
  std::vector<RecoilImpulse> _recoilImpulses;  // reserved at creation
  std::array<hr::RaycastHit, 1> _hits{};       // the last shot's first hit
  int deliveredHits_ = 0;
  bool rateReported_ = false;        // a bad Rate is logged once
};
