/*
 * Drives a character's body from intents that others set: movement, look and fire targets, and
 * requests to fire, jump, crouch, zoom, reload or change weapon. OnUpdate runs timers, stance,
 * heading, movement and weapon in that order and then forgets the frame's requests, so held inputs
 * must be set again each frame, while the targets persist. Weapon changes and reloads are
 * countdowns that block firing until they end. OnDead and Respawn switch the alive state that the
 * steps check, and health reports death through the "OnDead" message.
 */
#include "platform/kit/CharacterMotor.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/ExecutionPhase.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "platform/minimap/MinimapMarker.h"
#include "platform/kit/KitHooks.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/Weapon.h"

namespace hr {

namespace {

// Planar vectors shorter than this count as having no direction, which avoids dividing by almost
// zero.
constexpr float kMinPlanarLength = 1e-4f;

// Bits of CharacterMotor::reported_.
constexpr std::uint32_t kReportedMove = 1u << 0;
constexpr std::uint32_t kReportedNoController = 1u << 1;
// Each slot has its own bit: slot 2 uses 1 << 4. Flags added later must stay clear of the bits the
// slots take up.
constexpr std::uint32_t kReportedEmptySlot = 1u << 2;  // shifted by the slot

Vec3 Planar(const Vec3& v) { return {v.x, 0.0f, v.z}; }

// Degrees about the vertical axis: 0 along +Z and 90 along +X, hence x before z in atan2.
float YawOf(const Vec3& direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

// Visits an object and everything under it.
template <class Fn> void ForSubtree(Transform& transform, Fn&& fn) {
  fn(transform.GetGameObject());
  for (Transform* child : transform.GetChildren()) ForSubtree(*child, fn);
}

// Returns the target itself once it is within one step, so the value never overshoots: from 0
// towards 5 with a step of 2 it goes 2, 4, 5. The tiny-length test keeps the division away from
// zero.
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxStep) {
  const Vec3 offset = target - current;
  const float length = glm::length(offset);
  if (length <= maxStep || length < 1e-6f) return target;
  return current + offset * (maxStep / length);
}

}  // namespace

// [SECTION] Intents

void CharacterMotor::SetMovement(const Vec3& direction, float magnitude) {
  const Vec3 planar = Planar(direction);
  if (!IsFinite(planar) || !std::isfinite(magnitude)) {
    if (!(reported_ & kReportedMove)) {
      reported_ |= kReportedMove;
      ReportSkipOnce(*this, "movement input is not a number", "the move");
    }
    // The movement set earlier in the frame stays in force.
    return;
  }
  const float length = glm::length(planar);
  // Direction and strength are kept apart, so the length of the caller's vector does not matter:
  // (3, 0, 4) becomes (0.6, 0, 0.8), and only the magnitude sets the speed.
  moveDirection_ = length > kMinPlanarLength ? planar / length : Vec3(0.0f);
  moveMagnitude_ = length > kMinPlanarLength ? std::clamp(magnitude, 0.0f, 1.0f) : 0.0f;
}

void CharacterMotor::SetLookTarget(const Vec3& worldPoint) {
  // A point that is not finite is dropped and the last good target stays.
  if (!IsFinite(worldPoint)) return;
  lookTarget_ = worldPoint;
  hasLookTarget_ = true;
}

void CharacterMotor::SetFireTarget(const Vec3& worldPoint) {
  if (!IsFinite(worldPoint)) return;
  fireTarget_ = worldPoint;
  hasFireTarget_ = true;
}

void CharacterMotor::RequestWeapon(int index) {
  if (index < 0 || index >= kSlotCount) {
    // Remembers the last bad index, so a caller that asks for the same one each frame is reported
    // once.
    if (index != badSlotReported_) {
      badSlotReported_ = index;
      ReportSkipOnce(
          *this, Str("there is no weapon slot ", index, " (slots are 0 to ", kSlotCount - 1, ")"),
          "the weapon change");
    }
    return;
  }
  // A request made in the air is dropped, not kept for the landing.
  if (index == currentWeapon_ || !grounded_) return;
  // Slot 0 passes without a weapon because it stands for empty hands; WeaponInSlot returns null
  // for it.
  if (index != 0 && !(index < static_cast<int>(Weapons.size()) && Weapons[index])) {
    if (const std::uint32_t bit = kReportedEmptySlot << index; !(reported_ & bit)) {
      reported_ |= bit;
      ReportSkipOnce(*this, Str("weapon slot ", index, " holds no weapon"), "the weapon change");
    }
    return;
  }
  // Must come before currentWeapon_ changes, since StopFiring works on the weapon in the current
  // slot.
  StopFiring();
  // The weapon in view counts as the previous one. If a change from 1 to 2 still shows 1 when 3 is
  // requested, the new change starts from 1.
  previousWeapon_ = shownWeapon_ >= 0 ? shownWeapon_ : currentWeapon_;
  currentWeapon_ = index;
  reloadLeft_ = 0.0f;  // a change interrupts a reload; the clip stays as it was
  changeLeft_ = std::max(WeaponChangeSeconds, 0.0f);
}

// [SECTION] State

bool CharacterMotor::IsAiming() const { return zooming_ || firing_ || aimHoldLeft_ > 0.0f; }

float CharacterMotor::GetWeaponChangeProgress() const {
  // The negated tests also catch a duration of zero or NaN, so the division below never sees one.
  // A finished change reads 1; with 0.15 s left of 0.6 s it reads 0.75.
  if (!(changeLeft_ > 0.0f) || !(WeaponChangeSeconds > 0.0f)) return 1.0f;
  return 1.0f - changeLeft_ / WeaponChangeSeconds;
}

float CharacterMotor::GetReloadProgress() const {
  if (!(reloadLeft_ > 0.0f) || !(ReloadSeconds > 0.0f)) return 1.0f;
  return 1.0f - reloadLeft_ / ReloadSeconds;
}

bool CharacterMotor::IsCarrying() const {
  const Animator* animator = animator_.Get();
  return animator && animator->GetBool("Carry");
}

Weapon* CharacterMotor::WeaponInSlot(int index) const {
  if (index <= 0 || index >= static_cast<int>(Weapons.size())) return nullptr;
  GameObject* object = Weapons[index].Get();
  return object ? object->GetComponent<Weapon>() : nullptr;
}

Weapon* CharacterMotor::GetWeapon() const { return WeaponInSlot(currentWeapon_); }

float CharacterMotor::GetHorizontalLookAngle() const {
  if (hasLookTarget_) {
    // A target almost straight above or below gives no usable direction, so the body's own yaw is
    // returned instead.
    const Vec3 toTarget = Planar(lookTarget_ - GetTransform().GetPosition());
    if (glm::length(toTarget) > 0.05f) return YawOf(toTarget);
  }
  return GetBodyYaw();
}

float CharacterMotor::GetBodyYaw() const { return YawOf(Planar(GetTransform().Forward())); }

// velocity_ comes from the distance really covered, so a body pushing against a wall reads as slow
// and CharacterAnimation shows it that way.
float CharacterMotor::GetPlanarSpeed() const { return glm::length(Planar(velocity_)); }

// [SECTION] Notifications

void CharacterMotor::OnDead() {
  // "OnDead" arrives again when a body without health is hit, so only the first one may run the
  // steps below.
  if (!alive_) return;
  alive_ = false;
  deadSeconds_ = 0.0f;
  crouching_ = false;  // the body keeps its capsule as it was; Respawn stands it up
  zooming_ = false;
  reloadLeft_ = 0.0f;
  changeLeft_ = 0.0f;
  flinchLeft_ = 0.0f;
  planarVelocity_ = Vec3(0.0f);
  StopFiring();

  GameObject& self = GetGameObject();
  const Runtime& runtime = GetRuntime();
  if (KitHooks::IsEnemy(runtime, self)) {
    KitHooks::EnemyKilled(runtime, self);
    HideMinimapMarker();
    // The call goes by name; the method is registered under this same name at the end. An enemy's
    // body is later destroyed, whereas a player's object is kept and can respawn.
    CallLater("MoveToDeadBodyLayer", kDeadBodyLayerDelaySeconds);
    GetRuntime().Destroy(self, kDeadBodyDestroySeconds);
  } else if (self.GetComponent<PlayerCharacter>()) {
    KitHooks::PlayerDied(runtime, self);
  }
}

void CharacterMotor::Respawn() {
  alive_ = true;
  deadSeconds_ = 0.0f;
  flinchLeft_ = 0.0f;
  // Forced, so the body stands up even where a low ceiling would otherwise keep it crouched.
  FitCapsule(false, true);
  crouching_ = false;
  zooming_ = false;
  velocity_ = planarVelocity_ = Vec3(0.0f);
  verticalSpeed_ = 0.0f;
  ForgetIntents();
}

void CharacterMotor::ReceiveHit(const Hit& hit) {
  // The shot that kills may reach the motor just after the death it caused: it still says
  // which way the body falls.
  if (!alive_ && deadSeconds_ > 0.0f) return;
  // deadSeconds_ stays 0 until the next UpdateTimers, which is what lets the killing shot through
  // the test above. It starts no flinch but still sets the direction below.
  if (alive_) flinchLeft_ = std::max(FlinchSeconds, 0.0f);
  sinceHit_ = 0.0f;
  // The record's normal points back at the shooter; the body gives way along the shot.
  Vec3 push = Planar(-hit.Normal);
  // A shot from straight above or below has no planar part, so the body gives way backwards. If
  // its forward axis is vertical too, the line after next falls back to -Z.
  if (!IsFinite(push) || glm::length(push) < kMinPlanarLength) push = -Planar(GetTransform().Forward());
  const float length = glm::length(push);
  flinchDirection_ = length > kMinPlanarLength ? push / length : Vec3(0.0f, 0.0f, -1.0f);
}

void CharacterMotor::MoveToDeadBodyLayer() {
  // The whole body: colliders and drawn parts sit on child objects.
  ForSubtree(GetTransform(), [this](GameObject& object) { object.SetLayer(DeadBodyLayer); });
}

void CharacterMotor::HideMinimapMarker() {
  ForSubtree(GetTransform(), [](GameObject& object) {
    for (const auto& component : object.GetComponents()) {
      if (auto* marker = dynamic_cast<MinimapMarker*>(component.get())) marker->Hide();
    }
  });
}

// [SECTION] The frame

bool CharacterMotor::IsPaused() const { return KitHooks::IsPaused(GetRuntime()); }

void CharacterMotor::OnCreate() { FindController(); }

void CharacterMotor::FindController() {
  // OnStart calls this again for a controller that was not there at creation. One already found
  // must not be measured twice, because its capsule may be crouched by then.
  if (controller_) return;
  controller_ = GetGameObject().GetComponent<CharacterController>();
  if (CharacterController* controller = controller_.Get()) {
    // The standing size is the base for each later fit, so it has to be read before the first
    // crouch.
    standingHeight_ = controller->height;
    standingCenter_ = controller->center;
    // Whether it stands on something from the first frame on: controllers ask for their first
    // weapon when they start.
    controller->Move(Vec3(0.0f, -0.02f, 0.0f));
    grounded_ = controller->IsGrounded();
  }
}

void CharacterMotor::OnStart() {
  FindController();
  if (!animator_) animator_ = GetGameObject().GetComponentInChildren<Animator>(true);
  // Skipped when a weapon is already in view. If a change was requested before the start, the old
  // weapon is shown and UpdateWeapon swaps it midway.
  if (shownWeapon_ < 0) ShowWeapon(IsChangingWeapon() ? previousWeapon_ : currentWeapon_);
}

void CharacterMotor::OnUpdate() {
  if (IsPaused()) {
    // Timers stand still during a pause, and requests made meanwhile are dropped so they do not
    // all act on resuming.
    if (firing_) StopFiring();
    ForgetIntents();
    return;
  }
  const float dt = GetRuntime().DeltaTime();
  // The order matters: a reload that ends here allows firing in the same frame, the stance limits
  // the speed in UpdateMovement, and the new heading decides in UpdateWeapon whether the body
  // faces its target.
  UpdateTimers(dt);
  UpdateStance();
  UpdateHeading(dt);
  UpdateMovement(dt);
  UpdateWeapon();
  ForgetIntents();
}

void CharacterMotor::OnLateUpdate() {
  if (IsPaused()) return;
  // The pose places the weapon later in the frame and tells it again where it points; this is
  // for characters drawn without one.
  if (Weapon* weapon = GetWeapon()) {
    weapon->UpdateAimOrigin();
    weapon->UpdateIntendedRotation();
  }
}

void CharacterMotor::UpdateTimers(float dt) {
  changeLeft_ = std::max(changeLeft_ - dt, 0.0f);
  aimHoldLeft_ = std::max(aimHoldLeft_ - dt, 0.0f);
  flinchLeft_ = std::max(flinchLeft_ - dt, 0.0f);
  sinceHit_ += dt;
  if (!alive_) deadSeconds_ += dt;
  if (reloadLeft_ > 0.0f) {
    reloadLeft_ -= dt;
    if (reloadLeft_ <= 0.0f) {
      reloadLeft_ = 0.0f;
      // The clip is filled only when the countdown runs out. A weapon change or death sets
      // reloadLeft_ to 0 directly, so an interrupted reload fills nothing.
      if (Weapon* weapon = GetWeapon()) weapon->Reload();
    }
  }
}

void CharacterMotor::UpdateStance() {
  // Crouching needs ground, so a body that walks off a ledge tries to stand up.
  const bool wanted = alive_ && crouchRequested_ && grounded_;
  // Under a low ceiling it stays down until there is room.
  if (wanted != crouching_ && FitCapsule(wanted, false)) crouching_ = wanted;
  zooming_ = alive_ && zoomRequested_;
}

// Resizes the capsule and returns true, also when there is none to resize. It returns false,
// changing nothing, when standing up is blocked; `force` skips that check.
bool CharacterMotor::FitCapsule(bool crouch, bool force) {
  CharacterController* controller = controller_.Get();
  if (!controller || !(standingHeight_ > 0.0f)) return true;
  // The bottom stays fixed so the feet do not leave the ground. With height 1.8, center 0.9 and a
  // scale of 0.6 the crouched height is 1.08 and the center 0.54. The height never falls below two
  // radii, the least a capsule can have.
  const float bottom = standingCenter_.y - standingHeight_ * 0.5f;
  const float height = crouch ? std::max(standingHeight_ * CrouchHeightScale, controller->radius * 2.0f)
                              : standingHeight_;
  if (!crouch && !force) {
    const Transform& transform = GetTransform();
    const float scale = transform.GetLossyScale().y;
    // The centre of the standing capsule's upper end: for height 1.8 and radius 0.3 it lies 1.5
    // above the bottom.
    const Vec3 top = transform.GetPosition() +
                     Vec3(0.0f, (bottom + standingHeight_ - controller->radius) * scale, 0.0f);
    LayerMask solid = LayerMask::None();
    const int layer = GetGameObject().GetLayer();
    for (int other = 0; other < 32; ++other) {
      // Only layers that collide with the character's own can block it from standing up.
      if (!Physics::GetIgnoreLayerCollision(GetRuntime(), layer, other)) solid.bits |= LayerMask::Of(other).bits;
    }
    std::array<Ref<Collider>, 8> found;
    // The slightly smaller sphere keeps a wall the body merely touches from counting as a ceiling.
    const std::size_t count = Physics::OverlapSphere(GetScene(), top, controller->radius * 0.95f * scale,
                                                     found, solid, QueryTriggerInteraction::Ignore);
    for (std::size_t i = 0; i < count; ++i) {
      const Collider* other = found[i].Get();
      // The body's own colliders and those on its children are no obstacle.
      if (other && !other->GetTransform().IsChildOf(transform) && &other->GetTransform() != &transform) {
        return false;
      }
    }
  }
  controller->height = height;
  controller->center = Vec3(standingCenter_.x, bottom + height * 0.5f, standingCenter_.z);
  return true;
}

void CharacterMotor::UpdateHeading(float dt) {
  if (!alive_) return;
  const Vec3 position = GetTransform().GetPosition();
  const bool aiming = IsAiming() || AlwaysFaceLookTarget;
  Vec3 heading(0.0f);
  if (aiming && (hasFireTarget_ || hasLookTarget_)) {
    // The fire target wins only while aiming; a body that turns merely because of
    // AlwaysFaceLookTarget follows the look target.
    heading = Planar((hasFireTarget_ && IsAiming() ? fireTarget_ : lookTarget_) - position);
  }
  // Without a target, or with one closer than 0.05 in the plane, the body faces where it walks. If
  // it is not walking either, the next line keeps its heading.
  if (glm::length(heading) < 0.05f && moveMagnitude_ > 0.0f) heading = moveDirection_;
  if (glm::length(heading) < kMinPlanarLength) return;

  const float yaw = GetBodyYaw();
  const float turn = DeltaAngle(yaw, YawOf(heading));
  // Limits the turn per frame: at 360 degrees per second and 0.02 s it is at most 7.2 degrees
  // either way.
  const float step = std::clamp(turn, -TurnSpeed * dt, TurnSpeed * dt);
  if (step != 0.0f) GetTransform().SetRotation(QuatFromEuler({0.0f, yaw + step, 0.0f}));
}

float CharacterMotor::WishedSpeed() const {
  if (!alive_ || moveMagnitude_ <= 0.0f) return 0.0f;
  // Half magnitude is a full walk and the upper half blends into the run. With a walk of 2 and a
  // run of 5, a magnitude of 0.25 gives 1 and 0.75 gives 3.5.
  float speed = moveMagnitude_ <= 0.5f
                    ? WalkSpeed * (moveMagnitude_ / 0.5f)
                    : WalkSpeed + (RunSpeed - WalkSpeed) * ((moveMagnitude_ - 0.5f) / 0.5f);
  // The limits combine through min, so the slowest state that applies decides.
  if (crouching_) speed = std::min(speed, CrouchSpeed);
  if (zooming_) speed = std::min(speed, AimSpeed);
  if (IsCarrying()) speed = std::min(speed, CarrySpeed);
  return std::max(speed, 0.0f);
}

void CharacterMotor::UpdateMovement(float dt) {
  // A frame without time would divide by zero when the velocity is worked out below.
  if (!(dt > 0.0f)) return;
  const Vec3 wished = moveDirection_ * WishedSpeed();
  planarVelocity_ =
      MoveTowards(planarVelocity_, wished, (grounded_ ? Acceleration : AirAcceleration) * dt);

  if (jumpRequested_ && alive_ && grounded_) {
    verticalSpeed_ = JumpSpeed;
    crouching_ = false;
  } else if (grounded_ && verticalSpeed_ <= 0.0f) {
    verticalSpeed_ = 0.0f;
  } else {
    // Gravity starts on the frame after the jump. With a gravity of 10 and frames of 0.02 s, a
    // jump speed of 5 drops to 4.8.
    verticalSpeed_ -= Gravity * dt;
  }

  const Vec3 moved = MoveBody(Vec3(planarVelocity_.x, verticalSpeed_, planarVelocity_.z) * dt);
  // Taken from the real displacement, so walls and slopes show up in what the motor reports as its
  // velocity.
  velocity_ = moved / dt;
  // Landing, or a head hit on the way up, ends the vertical motion.
  if ((grounded_ && verticalSpeed_ < 0.0f) || (verticalSpeed_ > 0.0f && moved.y < verticalSpeed_ * dt * 0.5f)) {
    // Rising less than half the expected way counts as hitting a ceiling: at speed 4 and 0.02 s
    // the body should rise 0.08, so less than 0.04 ends the rise.
    verticalSpeed_ = 0.0f;
  }
}

Vec3 CharacterMotor::MoveBody(const Vec3& delta) {
  if (CharacterController* controller = controller_.Get(); controller && controller->IsActiveAndEnabled()) {
    const Vec3 before = GetTransform().GetPosition();
    // The controller may shorten or bend the move, so the result is the difference between the two
    // positions and not `delta`.
    controller->Move(delta);
    grounded_ = controller->IsGrounded();
    return GetTransform().GetPosition() - before;
  }
  if (glm::length(delta) < 1e-7f) return Vec3(0.0f);
  if (!(reported_ & kReportedNoController)) {
    reported_ |= kReportedNoController;
    // The body still moves, straight through whatever is in its way.
    ReportSkipOnce(*this, "no character controller", "collision checks");
  }
  Transform& transform = GetTransform();
  // The vertical part is left out and the body counts as grounded; with nothing to collide with,
  // gravity would pull it down without end.
  transform.SetPosition(transform.GetPosition() + Vec3(delta.x, 0.0f, delta.z));
  grounded_ = true;
  return Vec3(delta.x, 0.0f, delta.z);
}

void CharacterMotor::UpdateWeapon() {
  // The swap happens halfway: with a change time of 0.6 s the old weapon stays in view while more
  // than 0.3 s are left.
  ShowWeapon(changeLeft_ > WeaponChangeSeconds * 0.5f ? previousWeapon_ : currentWeapon_);
  Weapon* weapon = GetWeapon();
  if (!weapon) {
    firing_ = false;
    return;
  }
  const Vec3 position = GetTransform().GetPosition();
  Vec3 target;
  // The fire target comes first, then the look target, then a point 50 ahead of the body at a
  // height of 1.4, so the weapon has a target in each case.
  if (hasFireTarget_) target = fireTarget_;
  else if (hasLookTarget_) target = lookTarget_;
  else target = position + Vec3(0.0f, 1.4f, 0.0f) + GetTransform().Forward() * 50.0f;
  weapon->SetTarget(target);

  // An empty clip starts a reload by itself, while a request with a full clip does nothing. A
  // reload in progress is not started again.
  if (alive_ && !IsChangingWeapon() && !IsReloading() &&
      ((reloadRequested_ && !weapon->IsClipFull()) || weapon->IsClipEmpty())) {
    reloadLeft_ = std::max(ReloadSeconds, 0.0f);
    // With no reload time there is no countdown for UpdateTimers to finish, so the clip is filled
    // here.
    if (reloadLeft_ <= 0.0f) weapon->Reload();
  }

  bool facing = true;
  const Vec3 toTarget = Planar(target - position);
  // Within 1 unit the angle to the target changes wildly with small steps, so the body counts as
  // facing it.
  if (glm::length(toTarget) > 1.0f) {
    facing = std::abs(DeltaAngle(GetBodyYaw(), YawOf(toTarget))) <= FireConeDegrees;
  }
  const bool canFire = alive_ && !IsChangingWeapon() && !IsReloading() && !IsCarrying();
  firing_ = canFire && fireRequested_;
  // Facing affects only this permission and not firing_. A body turned away therefore still counts
  // as aiming, which makes UpdateHeading turn it towards the target until shots are allowed.
  weapon->Allow(canFire && facing);
  if (firing_) {
    weapon->Fire();
    // Renewed on each firing frame, so IsAiming stays true for AimHoldSeconds after the last one.
    aimHoldLeft_ = std::max(AimHoldSeconds, 0.0f);
  } else {
    weapon->CancelFire();
  }
}

void CharacterMotor::StopFiring() {
  firing_ = false;
  if (Weapon* weapon = GetWeapon()) {
    weapon->CancelFire();
    // The permission is withdrawn here and comes back only when UpdateWeapon grants it again.
    weapon->Allow(false);
  }
}

void CharacterMotor::ShowWeapon(int index) {
  if (index == shownWeapon_) return;
  for (int slot = 0; slot < static_cast<int>(Weapons.size()); ++slot) {
    GameObject* object = Weapons[slot].Get();
    // Empty slots and objects already in the wanted state are skipped, so SetActive is called only
    // where something changes. Index 0 is treated like the others, so an object placed in that
    // slot would be shown.
    if (!object || object->IsActiveSelf() == (slot == index)) continue;
    if (slot != index) {
      // A weapon leaving view is stopped before its object is switched off. This also covers the
      // old weapon of a change, which StopFiring no longer reaches once currentWeapon_ has moved
      // on.
      if (Weapon* weapon = object->GetComponent<Weapon>()) {
        weapon->CancelFire();
        weapon->Allow(false);
      }
    }
    object->SetActive(slot == index);
  }
  shownWeapon_ = index;
}

void CharacterMotor::ForgetIntents() {
  moveDirection_ = Vec3(0.0f);
  moveMagnitude_ = 0.0f;
  // The look and fire targets are left alone, so a controller need not repeat them each frame.
  fireRequested_ = jumpRequested_ = crouchRequested_ = zoomRequested_ = reloadRequested_ = false;
}

namespace {
// "Respawn" is registered both as an operation and as a message. The hit message has the same name
// as in CharacterHealth, so one hit can cost health there and cause the flinch here.
const auto kRegistration =
    Registration<CharacterMotor>("CharacterMotor")
        .ExecutionOrder(ExecutionPhase::kCharacterMotor)
        .Field("Weapons", &CharacterMotor::Weapons)
        .Field("WalkSpeed", &CharacterMotor::WalkSpeed)
        .Field("RunSpeed", &CharacterMotor::RunSpeed)
        .Field("CrouchSpeed", &CharacterMotor::CrouchSpeed)
        .Field("AimSpeed", &CharacterMotor::AimSpeed)
        .Field("CarrySpeed", &CharacterMotor::CarrySpeed)
        .Field("Acceleration", &CharacterMotor::Acceleration)
        .Field("AirAcceleration", &CharacterMotor::AirAcceleration)
        .Field("JumpSpeed", &CharacterMotor::JumpSpeed)
        .Field("Gravity", &CharacterMotor::Gravity)
        .Field("TurnSpeed", &CharacterMotor::TurnSpeed)
        .Field("WeaponChangeSeconds", &CharacterMotor::WeaponChangeSeconds)
        .Field("ReloadSeconds", &CharacterMotor::ReloadSeconds)
        .Field("FlinchSeconds", &CharacterMotor::FlinchSeconds)
        .Field("AimHoldSeconds", &CharacterMotor::AimHoldSeconds)
        .Field("FireConeDegrees", &CharacterMotor::FireConeDegrees)
        .Field("DeadBodyLayer", &CharacterMotor::DeadBodyLayer)
        .Field("AlwaysFaceLookTarget", &CharacterMotor::AlwaysFaceLookTarget)
        .Operation("RequestWeapon", &CharacterMotor::RequestWeapon)
        .Operation("RequestFire", &CharacterMotor::RequestFire)
        .Operation("InputJump", &CharacterMotor::InputJump)
        .Operation("InputCrouch", &CharacterMotor::InputCrouch)
        .Operation("InputZoom", &CharacterMotor::InputZoom)
        .Operation("InputReload", &CharacterMotor::InputReload)
        .Operation("Respawn", &CharacterMotor::Respawn)
        .Operation("MoveToDeadBodyLayer", &CharacterMotor::MoveToDeadBodyLayer)
        .Message("OnDead", &CharacterMotor::OnDead)
        .Message("Respawn", &CharacterMotor::Respawn)
        .Message<Hit>(kHitMessage, &CharacterMotor::ReceiveHit);
}  // namespace

}  // namespace hr
