// The body of a character: carries out what its controller (the player's controls or an enemy's
// decisions) asks each frame: moving, turning, jumping, crouching, aiming, firing, reloading and
// changing weapon; and it dies, flinches and comes back.
//
// Frame contract: controllers set this frame's intents in their OnUpdate (execution order below
// the motor's); the motor carries them out in its own OnUpdate and then forgets the per-frame
// ones (movement, fire, jump, crouch, zoom, reload). Look and fire targets stay until replaced.
// While the game is paused (the runtime's KitHooks say so) the motor ignores its intents and
// stands still.
#pragma once

#include <cstdint>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "platform/kit/Hit.h"
#include "platform/kit/HitReceiver.h"

namespace hr {

class Animator;
class CharacterController;
class GameObject;
class Weapon;

class CharacterMotor : public Component, public HitReceiver {
public:
  static constexpr int kSlotCount = 4;                     // weapon slots 0 to 3; 0 is unarmed
  static constexpr float kDeadBodyLayerDelaySeconds = 3.0f;
  static constexpr float kDeadBodyDestroySeconds = 5.0f;

  // [SECTION] Set in the scene
  std::vector<Ref<GameObject>> Weapons;  // per slot; slot 0 (unarmed) is normally empty
  float WalkSpeed = 2.0f;                // m/s at movement magnitude 0.5
  float RunSpeed = 5.0f;                 // m/s at magnitude 1
  float CrouchSpeed = 1.5f;              // m/s, the most while crouching
  float AimSpeed = 2.0f;                 // m/s, the most while zoomed
  float CarrySpeed = 3.0f;               // m/s, the most while carrying
  float Acceleration = 25.0f;            // m/s², towards the wished speed on the ground
  float AirAcceleration = 4.0f;          // m/s², steering in the air
  float JumpSpeed = 5.0f;                // m/s upwards at take-off (about 1.3 m high)
  float Gravity = 18.0f;                 // m/s², a little more than real for a snappy arc
  float TurnSpeed = 720.0f;              // degrees/s the body turns towards its heading
  float WeaponChangeSeconds = 0.5f;      // lowering the old weapon and raising the new one
  float ReloadSeconds = 1.2f;
  float FlinchSeconds = 0.3f;            // how long a hit shakes the body
  float AimHoldSeconds = 1.0f;           // keeps facing the fire target this long after a shot
  float FireConeDegrees = 60.0f;         // shots leave only with the body turned this close
  float CrouchHeightScale = 0.65f;       // the capsule's height while crouching, of standing
  int DeadBodyLayer = 10;                // where a dead enemy's body goes after 3 s
  bool AlwaysFaceLookTarget = false;     // enemies watch what they look at; the player faces
                                         // where it runs unless it aims or fires

  // [SECTION] Intents, for this frame (see the frame contract)
  // Movement along a world direction (its vertical part is ignored); magnitude 0.5 walks, 1 runs.
  void SetMovement(const Vec3& direction, float magnitude);
  // The point the character looks at (head, torso and, when aiming, the body).
  void SetLookTarget(const Vec3& worldPoint);
  // The point the current weapon aims at.
  void SetFireTarget(const Vec3& worldPoint);
  void RequestFire() { fireRequested_ = true; }
  void InputJump() { jumpRequested_ = true; }
  // Crouches while given every frame; standing up again when it stops.
  void InputCrouch() { crouchRequested_ = true; }
  // Zooms (aims down the weapon) while given every frame.
  void InputZoom() { zoomRequested_ = true; }
  void InputReload() { reloadRequested_ = true; }
  // Starts a change to weapon slot `index` when it differs from the current one and the
  // character stands on the ground; otherwise nothing. Slots outside 0 to 3 or without a
  // weapon are refused with one log line.
  void RequestWeapon(int index);

  // [SECTION] State
  bool IsAlive() const { return alive_; }
  bool IsCrouching() const { return crouching_; }
  bool IsGrounded() const { return grounded_; }
  bool IsZooming() const { return zooming_; }
  // Zoomed, firing or just fired: the body faces the fire target and the arms are up.
  bool IsAiming() const;
  bool IsFiring() const { return firing_; }
  bool IsReloading() const { return reloadLeft_ > 0.0f; }
  bool IsChangingWeapon() const { return changeLeft_ > 0.0f; }
  // 0 to 1 through a weapon change (the old weapon goes down until 0.5, the new one comes up).
  float GetWeaponChangeProgress() const;
  float GetReloadProgress() const;
  // The "Carry" flag of the character's animator.
  bool IsCarrying() const;
  int GetCurrentWeapon() const { return currentWeapon_; }
  // The weapon of the current slot, or null (unarmed, or its object has no Weapon).
  Weapon* GetWeapon() const;

  const Vec3& GetLookTarget() const { return lookTarget_; }
  bool HasLookTarget() const { return hasLookTarget_; }
  const Vec3& GetFireTarget() const { return fireTarget_; }
  bool HasFireTarget() const { return hasFireTarget_; }
  // Degrees about the vertical axis: the heading of the look target from the character (its
  // body's heading without one). The player's controls move relative to it.
  float GetHorizontalLookAngle() const;
  // Degrees the body is turned now (yaw of the object).
  float GetBodyYaw() const;
  // World velocity of the last step, m/s.
  const Vec3& GetVelocity() const { return velocity_; }
  float GetPlanarSpeed() const;
  // 0 to 1 through a hit flinch, and where the hit pushed (world, horizontal).
  float GetFlinch() const { return FlinchSeconds > 0.0f ? flinchLeft_ / FlinchSeconds : 0.0f; }
  const Vec3& GetFlinchDirection() const { return flinchDirection_; }
  // Seconds since the last hit (very large before the first).
  float GetSecondsSinceHit() const { return sinceHit_; }
  // Seconds since death (0 while alive).
  float GetDeadSeconds() const { return deadSeconds_; }

  // [SECTION] Notifications and delayed steps
  // "OnDead": handled only while alive.
  void OnDead();
  // "Respawn": alive again, standing, with the same weapon.
  void Respawn();
  // A hit (from a gun, or the "OnHit" message by name): a flinch away from the shot.
  void ReceiveHit(const Hit& hit) override;
  // Run 3 s after an enemy's death: the body and its parts move to DeadBodyLayer.
  void MoveToDeadBodyLayer();

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnLateUpdate() override;

private:
  bool IsPaused() const;
  void FindController();
  Weapon* WeaponInSlot(int index) const;
  void ShowWeapon(int index);
  void UpdateTimers(float dt);
  void UpdateStance();
  // Fits the character controller's capsule to standing or crouching; false when there is no
  // room to stand up (unless `force`).
  bool FitCapsule(bool crouch, bool force);
  float WishedSpeed() const;
  void UpdateMovement(float dt);
  // Moves the object by `delta` metres; sets grounded_. Returns the distance really moved.
  Vec3 MoveBody(const Vec3& delta);
  void UpdateHeading(float dt);
  void UpdateWeapon();
  void StopFiring();
  void ForgetIntents();
  void HideMinimapMarker();

  // [SECTION] State
  bool alive_ = true;
  bool crouching_ = false;
  bool grounded_ = true;          // without a character controller the body stands where put
  bool zooming_ = false;
  bool firing_ = false;
  int currentWeapon_ = 0;
  int previousWeapon_ = 0;        // in the hands until half-way through a change
  int shownWeapon_ = -1;          // the slot whose object is active
  float changeLeft_ = 0.0f;       // seconds left of a weapon change
  float reloadLeft_ = 0.0f;
  float aimHoldLeft_ = 0.0f;
  float flinchLeft_ = 0.0f;
  float sinceHit_ = 1e9f;
  float deadSeconds_ = 0.0f;
  Vec3 flinchDirection_{0.0f};
  Vec3 velocity_{0.0f};           // measured: what the body really did
  Vec3 planarVelocity_{0.0f};     // wished horizontal velocity, eased towards the input
  float verticalSpeed_ = 0.0f;
  Ref<Animator> animator_;
  Ref<CharacterController> controller_;
  float standingHeight_ = 0.0f;    // the controller's capsule as authored
  Vec3 standingCenter_{0.0f};

  // [SECTION] Intents
  Vec3 moveDirection_{0.0f};
  float moveMagnitude_ = 0.0f;
  Vec3 lookTarget_{0.0f};
  Vec3 fireTarget_{0.0f};
  bool hasLookTarget_ = false;
  bool hasFireTarget_ = false;
  bool fireRequested_ = false;
  bool jumpRequested_ = false;
  bool crouchRequested_ = false;
  bool zoomRequested_ = false;
  bool reloadRequested_ = false;

  // [SECTION] Problems already logged: callers repeat bad requests every frame, and the log's
  // own once-only check would still cost the building of its key and text each time.
  std::uint32_t reported_ = 0;    // ReportBit flags
  int badSlotReported_ = 0;       // the out-of-range slot logged last (0, a valid one: none)
};

}  // namespace hr
