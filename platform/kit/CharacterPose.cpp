/*
 * Builds a humanoid's pose in code each late frame, from what the motor on the same object reports
 * and without stored animation. Gather copies the motor's state into a Frame in the body's own
 * space, Smooth eases it into members that last between frames, and three pose steps turn those
 * into local joint transforms. Trunk, legs, then weapon and arms is a required order: the legs
 * read the hips' new transform, and the weapon aims through the spine's new one. Legs and arms
 * share one two-bone solver, which reaches for foot and grip points.
 */
#include "platform/kit/CharacterPose.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/ExecutionPhase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/HumanoidBody.h"
#include "platform/kit/KitHooks.h"
#include "platform/kit/Weapon.h"

namespace hr {

namespace {

constexpr float kTwoPi = glm::two_pi<float>();
const Vec3 kUp(0.0f, 1.0f, 0.0f);

// Covers the fraction `k` of the remaining distance, so with `k` from 0 to 1 it never overshoots:
// from 0 to 1 with k 0.25 gives 0.25, then 0.4375.
float Approach(float current, float target, float k) { return current + (target - current) * k; }
float Saturate(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Eases from 0 at `edge0` to 1 at `edge1`, flat at both ends: edges 2.5 and 4.5 with v 3.0 give t
// 0.25 and a result of about 0.16. The edges must differ, as their distance is the divisor.
float SmoothStep(float edge0, float edge1, float v) {
  const float t = Saturate((v - edge0) / (edge1 - edge0));
  return t * t * (3.0f - 2.0f * t);
}
Quat Euler(float pitch, float yaw, float roll) { return QuatFromEuler({pitch, yaw, roll}); }

// The rotation whose -Y runs along `along` (a limb hangs along -Y) with +Z turned towards `facing`.
Quat SegmentRotation(const Vec3& along, const Vec3& facing) {
  // `along` must have unit length: y goes into the rotation matrix as it is, and only z is
  // normalized.
  const Vec3 y = -along;
  Vec3 z = facing - y * glm::dot(facing, y);
  // When `facing` runs along the limb, nothing is left of it after the projection. The Z axis
  // takes its place, and the X axis if the limb lies along Z too; a limb can't be parallel to
  // both.
  if (glm::length(z) < 1e-4f) z = Vec3(0, 0, 1) - y * y.z;
  if (glm::length(z) < 1e-4f) z = Vec3(1, 0, 0) - y * y.x;
  z = glm::normalize(z);
  return glm::normalize(glm::quat_cast(glm::mat3(glm::cross(y, z), y, z)));
}

struct LimbRotations {
  Quat upper;  // in the chain's parent space
  Quat lower;  // relative to the upper segment
};

// Two-bone chain from `root` reaching for `target` (both in the parent's space), the middle joint
// bending towards `bend`. Out of reach, the chain points straight at the target.
LimbRotations SolveLimb(const Vec3& root, const Vec3& target, float upperLength, float lowerLength,
                        const Vec3& bend, const Vec3& facing) {
  const Vec3 toTarget = target - root;
  const float length = glm::length(toTarget);
  // A target on the root itself gives no direction, so the limb hangs straight down instead of
  // dividing by zero.
  const Vec3 direction = length > 1e-4f ? toTarget / length : Vec3(0, -1, 0);
  // Keeps the reach inside what the two segments can form, a little short of fully stretched or
  // folded. It also stays above zero, which the division below needs.
  const float reach = std::clamp(length, std::abs(upperLength - lowerLength) + 1e-3f,
                                 upperLength + lowerLength - 1e-4f);
  // Law of cosines for the angle at the root. With both segments 0.4 and a reach of 0.6 the cosine
  // is 0.36 / 0.48 = 0.75, which puts the middle joint 0.3 along the line and about 0.26 to the
  // side.
  const float cosRoot = std::clamp((upperLength * upperLength + reach * reach - lowerLength * lowerLength) /
                                       (2.0f * upperLength * reach),
                                   -1.0f, 1.0f);
  const float sinRoot = std::sqrt(std::max(0.0f, 1.0f - cosRoot * cosRoot));
  // Only the part of `bend` square to the reach line can move the joint sideways. If `bend` is
  // parallel to that line, a cross product supplies some perpendicular; the second one covers a
  // limb lying along X.
  Vec3 side = bend - direction * glm::dot(bend, direction);
  if (glm::length(side) < 1e-4f) side = glm::cross(direction, Vec3(1, 0, 0));
  if (glm::length(side) < 1e-4f) side = glm::cross(direction, Vec3(0, 0, 1));
  side = glm::normalize(side);
  const Vec3 middle = root + (direction * cosRoot + side * sinRoot) * upperLength;
  // Uses the clamped reach, not the target, so that the lower segment keeps its length when the
  // target is too far or too near.
  const Vec3 end = root + direction * reach;
  const Quat upper = SegmentRotation(glm::normalize(middle - root), facing);
  const Quat lower = SegmentRotation(glm::normalize(end - middle), facing);
  // Both rotations were found in the parent's space, but the lower joint turns inside the upper
  // one, so the upper rotation is taken out of it.
  return {upper, glm::inverse(upper) * lower};
}

// A joint the body doesn't have arrives as null and is skipped, so callers pass lookups straight
// in.
void SetLocal(Transform* transform, const Vec3& position, const Quat& rotation) {
  if (!transform) return;
  transform->SetLocalPosition(position);
  transform->SetLocalRotation(rotation);
}

void SetLocalRotation(Transform* transform, const Quat& rotation) {
  if (transform) transform->SetLocalRotation(rotation);
}

}  // namespace

// What the motor says this frame, in the body's own space.
struct CharacterPose::Frame {
  // The defaults describe a living character standing still, unarmed and on the ground. That is
  // the pose a body without a motor gets, since Gather then fills in only the time step.
  float dt = 0.0f;
  bool alive = true;
  float deadSeconds = 0.0f;
  // Horizontal velocity in m/s with +Z ahead of the body; the vertical part travels separately in
  // verticalSpeed.
  Vec3 moveLocal{0.0f};
  bool crouching = false;
  bool grounded = true;
  float verticalSpeed = 0.0f;
  bool aiming = false;
  bool carrying = false;
  // Borrowed from the motor for this frame only; a Frame never outlives OnLateUpdate.
  Weapon* weapon = nullptr;
  bool weaponShown = false;
  bool oneHanded = false;
  float lowered = 0.0f;   // 1 half-way through a weapon change
  float reload = 0.0f;    // 0 to 1 to 0 through a reload
  float flinch = 0.0f;
  Vec3 flinchLocal{0.0f};
  bool hitJustNow = false;  // the last hit came within the last half second
  bool hasLook = false;
  Vec3 lookWorld{0.0f};
  Vec3 aimWorld{0.0f};
  bool hasAim = false;
};

void CharacterPose::OnStart() {
  body_ = GetGameObject().GetComponent<HumanoidBody>();
  motor_ = GetGameObject().GetComponent<CharacterMotor>();
  // Needs both handles set above, and does nothing while the motor or the pivot joint is missing.
  AdoptWeapons();
}

// Hangs the motor's weapons on the pivot joint with a neutral local pose, so that placing the
// pivot places the weapon. Empty slots and weapons already there are skipped, so a repeated call
// leaves them alone.
void CharacterPose::AdoptWeapons() {
  const CharacterMotor* motor = motor_.Get();
  const HumanoidBody* body = body_.Get();
  Transform* pivot = body ? body->GetJointTransform(BodyJoint::WeaponPivot) : nullptr;
  if (!motor || !pivot) return;
  for (const Ref<GameObject>& slot : motor->Weapons) {
    GameObject* weapon = slot.Get();
    if (!weapon || weapon->GetTransform().GetParent() == pivot) continue;
    weapon->GetTransform().SetParent(pivot, false);
    SetLocal(&weapon->GetTransform(), Vec3(0.0f), Quat(1, 0, 0, 0));
  }
}

void CharacterPose::OnLateUpdate() {
  // A pause returns before anything is eased or written, so the body holds its last pose and its
  // clocks stand still.
  if (KitHooks::IsPaused(GetRuntime())) return;
  HumanoidBody* body = body_.Get();
  // The pose steps use body_ without testing it again; this check is what allows that.
  if (!body || !body->IsBuilt()) return;
  Frame frame;
  Gather(frame);
  // Written as a negation so that a NaN time step is turned away along with zero and negative
  // ones.
  if (!(frame.dt > 0.0f)) return;
  Smooth(frame, frame.dt);
  PoseTrunk(frame);
  PoseLegs(frame);
  PoseWeaponAndArms(frame);
}

void CharacterPose::Gather(Frame& frame) const {
  frame.dt = GetRuntime().DeltaTime();
  const CharacterMotor* motor = motor_.Get();
  if (!motor) return;
  const Transform& transform = GetTransform();
  // The inverse of the object's rotation takes world directions into the body's space.
  const Quat toLocal = glm::inverse(transform.GetRotation());
  frame.alive = motor->IsAlive();
  frame.deadSeconds = motor->GetDeadSeconds();
  const Vec3 velocity = motor->GetVelocity();
  frame.moveLocal = toLocal * Vec3(velocity.x, 0.0f, velocity.z);
  frame.verticalSpeed = velocity.y;
  frame.crouching = motor->IsCrouching();
  frame.grounded = motor->IsGrounded();
  frame.aiming = motor->IsAiming();
  frame.carrying = motor->IsCarrying();
  frame.weapon = motor->GetWeapon();
  frame.weaponShown = frame.weapon && frame.weapon->GetGameObject().IsActiveInHierarchy();
  frame.oneHanded = frame.weapon && frame.weapon->GetHold() == WeaponHold::OneHanded;
  // A triangle over the change: progress 0.25 gives 0.5, 0.5 gives 1 and 1 gives 0, so the weapon
  // is lowest when the motor swaps the old one for the new.
  if (motor->IsChangingWeapon()) frame.lowered = 1.0f - std::abs(1.0f - 2.0f * motor->GetWeaponChangeProgress());
  if (motor->IsReloading()) frame.reload = std::sin(glm::pi<float>() * motor->GetReloadProgress());
  frame.flinch = motor->GetFlinch();
  frame.flinchLocal = toLocal * motor->GetFlinchDirection();
  frame.hitJustNow = motor->GetSecondsSinceHit() < 0.5f;
  frame.hasLook = motor->HasLookTarget();
  frame.lookWorld = motor->GetLookTarget();
  // Without a fire target the weapon aims at the look target; with neither, hasAim is false and it
  // points straight ahead of the chest.
  frame.hasAim = motor->HasFireTarget() || frame.hasLook;
  frame.aimWorld = motor->HasFireTarget() ? motor->GetFireTarget() : frame.lookWorld;
}

void CharacterPose::Smooth(const Frame& frame, float dt) {
  // The exponential makes easing independent of the frame rate: two steps of half the length leave
  // the same remainder as one whole step. `fast` does the same at 1.6 times the sharpness.
  const float k = 1.0f - std::exp(-Sharpness * dt);
  const float fast = 1.0f - std::exp(-Sharpness * 1.6f * dt);
  time_ += dt;
  moveLocal_ += (frame.moveLocal - moveLocal_) * k;
  crouch_ = Approach(crouch_, frame.crouching ? 1.0f : 0.0f, k * 0.8f);
  aim_ = Approach(aim_, frame.aiming && frame.weaponShown && frame.alive ? 1.0f : 0.0f, fast);
  air_ = Approach(air_, frame.grounded || !frame.alive ? 0.0f : 1.0f, k);
  carry_ = Approach(carry_, frame.carrying ? 1.0f : 0.0f, k * 0.6f);
  armed_ = Approach(armed_, frame.weaponShown && !frame.carrying ? 1.0f : 0.0f, fast);
  // A two-handed weapon always wants the left hand. A one-handed one gets it only as far as the
  // character aims, so this follows aim_, which must be updated first.
  support_ = Approach(support_, frame.oneHanded ? aim_ : 1.0f, fast);

  float yaw = 0.0f;
  float pitch = 0.0f;
  if (frame.hasLook && frame.alive) {
    const Transform& transform = GetTransform();
    const float eye = EyeHeight - crouch_ * CrouchDrop;
    // The target as seen from the eyes, in the body's space. While aiming, the head follows the
    // aim point rather than the look point.
    const Vec3 v = glm::inverse(transform.GetRotation()) *
                   ((frame.aiming && frame.hasAim ? frame.aimWorld : frame.lookWorld) -
                    (transform.GetPosition() + Vec3(0.0f, eye, 0.0f)));
    const float planar = std::sqrt(v.x * v.x + v.z * v.z);
    // Yaw is 0 straight ahead and grows towards +X. Pitch is negated because a positive pitch
    // bends forward: a target one metre ahead and one metre above the eyes gives -45.
    yaw = glm::degrees(std::atan2(v.x, v.z));
    pitch = -glm::degrees(std::atan2(v.y, planar));
    // Something behind the character: it looks ahead rather than wringing its neck.
    if (std::abs(yaw) > 115.0f || planar < 0.2f) yaw = pitch = 0.0f;
  }
  // Yaws between 90 and 115 degrees are held at 90; past 115 the wish is already 0, and the easing
  // turns the head back gradually.
  lookYaw_ = Approach(lookYaw_, std::clamp(yaw, -90.0f, 90.0f), k);
  lookPitch_ = Approach(lookPitch_, std::clamp(pitch, -60.0f, 60.0f), k);

  if (!frame.alive) {
    // The axis is chosen once, on the first dead frame. Choosing it again later would swing a body
    // that is already falling.
    if (wasAlive_) {
      // It falls the way the killing shot pushed it, else on its back.
      Vec3 direction(frame.flinchLocal.x, 0.0f, frame.flinchLocal.z);
      if (!frame.hitJustNow || glm::length(direction) < 0.1f) direction = Vec3(0, 0, -1);
      // Turning about up × direction tips the head towards `direction`: a push along -Z gives the
      // axis -X, and the body falls backwards.
      fallAxis_ = glm::normalize(glm::cross(kUp, glm::normalize(direction)));
    }
    const float t = frame.deadSeconds;
    // Timed from the death rather than eased: 0 until 0.15 s, 0.5 at 0.425 s and 1 at 0.7 s.
    // PoseTrunk starts its bounce at that same 0.7 s, so change the two together.
    fall_ = Saturate((t - 0.15f) / 0.55f);
  } else {
    // After a respawn the body rises again about the same fallAxis_.
    fall_ = Approach(fall_, 0.0f, fast);
  }
  wasAlive_ = frame.alive;

  // The stride cycle advances with the ground covered; a stride is longer at speed.
  const float speed = glm::length(moveLocal_);
  // Half a stride grows from 0.18 m and stops at 0.46 m, reached at 3.5 m/s; above that only the
  // step rate rises. The base of 0.18 also keeps the next line's divisor above zero.
  const float halfStride = std::min(0.18f + 0.08f * speed, 0.46f);
  // One full cycle covers four half strides: at 2 m/s that is 4 × 0.34 = 1.36 m, or 0.68 s.
  // PoseLegs relies on this ratio to keep a planted foot from sliding. The wrap keeps the phase
  // small and so precise.
  phase_ = std::fmod(phase_ + dt * speed / (4.0f * halfStride) * kTwoPi, kTwoPi);
}

void CharacterPose::PoseTrunk(const Frame& frame) {
  HumanoidBody* body = body_.Get();
  const HumanoidProportions& p = body->GetProportions();
  const float speed = glm::length(moveLocal_);
  const float moving = Saturate(speed / 0.6f) * (1.0f - air_);
  const float running = SmoothStep(2.5f, 4.5f, speed);
  const float still = 1.0f - moving;

  // Dying: the knees give, then the whole body tips over about the feet.
  const float buckle = frame.alive ? 0.0f : SmoothStep(0.0f, 0.3f, frame.deadSeconds) * (1.0f - fall_);
  // Squared so that the fall gathers speed: half-way through, the body leans only 22.5 degrees.
  float tip = 90.0f * fall_ * fall_;
  if (!frame.alive && frame.deadSeconds > 0.7f) {
    // A dying bounce off the floor. It starts at exactly 90 degrees, so it joins the fall without
    // a jump; the first rebound lifts the body by about 3 degrees.
    const float since = frame.deadSeconds - 0.7f;
    tip = 90.0f - 6.0f * std::exp(-since * 9.0f) * std::abs(std::sin(since * 18.0f));
  }
  fallDegrees_ = tip;
  // The rig turns about its origin at the feet, so a flat body would have its middle line at floor
  // level. This raises it by up to 0.14 m as it lies down.
  const float lying = std::sin(glm::radians(tip));
  SetLocal(body->GetJointTransform(BodyJoint::Rig), Vec3(0.0f, 0.14f * lying, 0.0f),
           glm::angleAxis(glm::radians(tip), fallAxis_));

  // Doubling the phase gives two dips per cycle, one for each step. The hips are lowest when the
  // feet are furthest apart and highest as they pass.
  const float bob = (0.025f + 0.035f * running) * moving * (0.5f + 0.5f * std::cos(2.0f * phase_));
  // Lowering the hips is all that bends the knees in a crouch or a collapse: PoseLegs keeps the
  // foot targets near the floor, and the solver folds the legs to fit.
  const float hipsY = p.hipsHeight - (crouch_ + buckle * 0.9f) * CrouchDrop - bob - 0.06f * running * moving;
  const float hipsYaw = 7.0f * std::sin(phase_) * moving;
  // Zero at flinch 0 and at 1, with its peak of 1 at 0.7, so the shake neither starts nor ends
  // with a jump: 0.85 and 0.35 both give 0.5.
  const float flinchPulse = frame.flinch > 0.7f ? (1.0f - frame.flinch) / 0.3f : frame.flinch / 0.7f;
  Vec3 flinchAxis(1, 0, 0);
  if (glm::length(frame.flinchLocal) > 0.1f) flinchAxis = glm::normalize(glm::cross(kUp, frame.flinchLocal));
  const Vec3 flinchShift = frame.flinchLocal * (0.05f * flinchPulse);
  SetLocal(body->GetJointTransform(BodyJoint::Hips), Vec3(flinchShift.x, hipsY, flinchShift.z),
           Euler(0.0f, hipsYaw, 2.5f * std::cos(phase_) * moving));

  const float breath = std::sin(time_ * 1.7f) * 1.2f * still;
  // Aiming a long gun blades the body: the left shoulder comes forward to reach the fore-end.
  const float blade = 25.0f * aim_ * (frame.oneHanded ? 0.4f : 1.0f);
  // The spine takes 35 % of the look yaw, or 75 % when aiming. With a look yaw of 40 that is 14
  // degrees, or 30 plus 25 of blade with a long gun at the shoulder.
  const float spineYaw = std::clamp(lookYaw_ * (0.35f + 0.4f * aim_), -50.0f, 50.0f) + blade;
  const float spinePitch = std::clamp(lookPitch_ * (0.25f + 0.35f * aim_), -25.0f, 30.0f) + breath +
                           10.0f * running * moving * (1.0f - aim_) + 16.0f * crouch_ + 18.0f * buckle +
                           6.0f * carry_;
  // The flinch stands on the left, so it tips the finished posture about an axis in the hips'
  // space. Taking off 1.6 times the hips' yaw cancels their swing and turns the chest 0.6 of it
  // the other way.
  const Quat spine = glm::angleAxis(glm::radians(22.0f * flinchPulse), flinchAxis) *
                     Euler(spinePitch, spineYaw - hipsYaw * 1.6f, -2.0f * std::cos(phase_) * moving);
  SetLocal(body->GetJointTransform(BodyJoint::Spine), p.spine, spine);

  // Gives the head what the trunk hasn't turned yet, and takes back the chest's counter-swing.
  // With look yaw 40, no aim and hips at 7: the hips' 7, the spine's 2.8 and the head's 30.2 add
  // up to 40.
  const float headYaw = std::clamp(lookYaw_ - spineYaw + 0.6f * hipsYaw, -70.0f, 70.0f);
  const float headPitch = std::clamp(lookPitch_ - spinePitch + breath, -50.0f, 50.0f);
  SetLocal(body->GetJointTransform(BodyJoint::Neck), p.neck,
           glm::angleAxis(glm::radians(12.0f * flinchPulse), flinchAxis) *
               Euler(headPitch, headYaw, -7.0f * aim_));
}

void CharacterPose::PoseLegs(const Frame& frame) {
  HumanoidBody* body = body_.Get();
  const HumanoidProportions& p = body->GetProportions();
  Transform* hips = body->GetJointTransform(BodyJoint::Hips);
  if (!hips) return;
  // PoseTrunk has just written these. Foot positions are worked out in the rig's space and taken
  // into the hips' space with them, so bobbing and swaying hips don't drag the feet along.
  const Vec3 hipsPosition = hips->GetLocalPosition();
  const Quat hipsRotation = hips->GetLocalRotation();
  const Quat toHips = glm::inverse(hipsRotation);

  const float speed = glm::length(moveLocal_);
  const float moving = Saturate(speed / 0.6f) * (1.0f - air_);
  const float running = SmoothStep(2.5f, 4.5f, speed);
  // Near standstill the velocity has no dependable direction, so ahead stands in for it.
  const Vec3 direction = speed > 0.05f ? moveLocal_ / speed : Vec3(0, 0, 1);
  const float halfStride = std::min(0.18f + 0.08f * speed, 0.46f) * moving;
  const float lift = (0.1f + 0.1f * running) * moving;
  // Going up the legs tuck; coming down they reach for the floor.
  const float tuck = air_ * std::clamp(0.55f + frame.verticalSpeed / 10.0f, 0.15f, 1.0f);

  for (const int side : {-1, 1}) {
    const bool left = side < 0;
    const float x = static_cast<float>(side);
    const float cycle = phase_ + (left ? 0.0f : glm::pi<float>());
    // While the foot is down it travels from +halfStride to -halfStride, just the ground the body
    // covers in half a cycle. `raise` is above zero only in the other half, when the foot comes
    // forward.
    const float along = halfStride * std::cos(cycle);
    const float raise = lift * std::max(0.0f, -std::sin(cycle));

    Vec3 foot(x * (p.hipJoint.x + 0.015f), p.ankleHeight, 0.0f);
    foot += direction * along + Vec3(0.0f, raise, 0.0f);
    // Crouching sets the feet apart, the left 16 cm ahead and the right 10 cm behind.
    foot.z += crouch_ * (left ? 0.16f : -0.1f);
    // The tuck is 0.55 at the top of a jump, 1 from 4.5 m/s upwards and 0.15 from 4 m/s downwards,
    // each scaled by air_.
    foot += Vec3(0.0f, left ? 0.34f : 0.2f, left ? 0.14f : -0.12f) * tuck;

    const Vec3 hipRoot(x * p.hipJoint.x, p.hipJoint.y, p.hipJoint.z);
    const Vec3 target = toHips * (foot - hipsPosition);
    // Knees bend ahead and slightly outwards in the rig's space, whichever way the hips are
    // turned.
    const Vec3 knee = toHips * Vec3(x * 0.05f, 0.0f, 1.0f);
    const LimbRotations legs = SolveLimb(hipRoot, target, p.thigh, p.shin, knee, knee);
    SetLocalRotation(body->GetJointTransform(left ? BodyJoint::HipL : BodyJoint::HipR), legs.upper);
    SetLocalRotation(body->GetJointTransform(left ? BodyJoint::KneeL : BodyJoint::KneeR), legs.lower);
    // Soles stay level with the rig, toes dipping as a foot swings through.
    const float toe = lift > 0.0f ? 25.0f * raise / lift : 0.0f;
    // Undoes the hips, thigh and shin in turn, so only the toe angle is left in the rig's space.
    // `lift` is 0 when standing, hence the guard above.
    SetLocalRotation(body->GetJointTransform(left ? BodyJoint::AnkleL : BodyJoint::AnkleR),
                     glm::inverse(legs.upper * legs.lower) * toHips * Euler(toe + 20.0f * tuck, 0, 0));
  }
}

void CharacterPose::PoseWeaponAndArms(const Frame& frame) {
  HumanoidBody* body = body_.Get();
  const HumanoidProportions& p = body->GetProportions();
  Transform* spine = body->GetJointTransform(BodyJoint::Spine);
  Transform* pivot = body->GetJointTransform(BodyJoint::WeaponPivot);
  if (!spine || !pivot) return;

  // [SECTION] The weapon: at the ready, or up at the shoulder pointing at the fire target.
  const float speed = glm::length(moveLocal_);
  const float running = SmoothStep(2.5f, 4.5f, speed);
  const Vec3 readyPosition = frame.oneHanded ? Vec3(0.14f, 0.12f, 0.3f) : Vec3(0.1f, 0.24f, 0.3f);
  // The muzzle stays at the same slant when the back bends to crouch.
  const float lean = 16.0f * crouch_;
  // PoseTrunk adds the same 16 degrees to the spine when crouching; the two numbers must stay
  // equal for the slant to hold.
  const Quat readyRotation = frame.oneHanded ? Euler(55 - lean, -5, 0)
                                             : glm::slerp(Euler(28 - lean, -22, 0), Euler(20, -38, -12), running);
  const Vec3 aimPosition = frame.oneHanded ? Vec3(0.04f, p.shoulder.y + 0.02f, 0.5f)
                                           : Vec3(p.shoulder.x * 0.35f, p.shoulder.y - 0.01f, 0.3f);
  Quat aimRotation = Quat(1, 0, 0, 0);
  if (frame.hasAim) {
    const Vec3 toTarget = spine->InverseTransformPoint(frame.aimWorld) - aimPosition;
    // A target beside, behind or almost touching the chest would twist the weapon round, so it
    // points straight ahead instead.
    if (toTarget.z > 0.3f) aimRotation = LookRotation(toTarget);
  }
  Vec3 position = glm::mix(readyPosition, aimPosition, aim_);
  Quat rotation = glm::slerp(readyRotation, aimRotation, aim_);
  position += Vec3(-0.05f, -0.05f, -0.08f) * frame.reload;
  rotation = rotation * Euler(-25.0f * frame.reload, 0.0f, 40.0f * frame.reload);
  // Whichever asks for more wins: the weapon change, or the hands being empty or busy carrying.
  const float lowered = std::max(frame.lowered, 1.0f - armed_);
  position = glm::mix(position, Vec3(0.14f, 0.02f, 0.16f), lowered);
  rotation = glm::slerp(rotation, Euler(75, 0, 0), lowered);
  // A dead body's weapon ends up across its chest.
  const float dead = frame.alive ? 0.0f : fall_;
  // Blended last so that it overrides aim, reload and change: with fall_ at 1 the weapon rests in
  // one fixed place whatever it was doing.
  position = glm::mix(position, Vec3(0.0f, 0.22f, 0.2f), dead);
  rotation = glm::slerp(rotation, Euler(10, 70, 90), dead);
  SetLocal(pivot, position, rotation);

  Weapon* weapon = frame.weaponShown ? frame.weapon : nullptr;
  Vec3 kickOffset(0.0f);
  Quat kick(1, 0, 0, 0);
  if (weapon && weapon->GetTransform().GetParent() == pivot) {
    // Clears the kick written last frame. Otherwise the aim origin and intended rotation taken
    // next would include it.
    SetLocal(&weapon->GetTransform(), Vec3(0.0f), Quat(1, 0, 0, 0));
    // Where the character means it to point, before the kick bends it.
    weapon->UpdateAimOrigin();
    weapon->UpdateIntendedRotation();
    const Vec3 recoil = weapon->GetRecoilOffset();
    // A recoil that isn't finite or measures a metre or more is ignored, and the weapon stays
    // unkicked rather than throwing the hands away with it.
    if (IsFinite(recoil) && glm::length(recoil) < 1.0f) {
      kickOffset = glm::inverse(pivot->GetRotation()) * recoil;
      const float intensity = Saturate(weapon->GetRecoilIntensity());
      // KickDegrees is the muzzle's rise for 0.1 m of recoil: 0.05 m at full intensity gives half
      // of it plus 1.5 degrees. The minus sign turns the muzzle up.
      kick = Euler(-(KickDegrees * glm::length(recoil) / 0.1f + 1.5f * intensity), 0.0f, 0.0f);
    }
    SetLocal(&weapon->GetTransform(), kickOffset, kick);
  }

  // [SECTION] The arms: hands on the weapon, else swinging, carrying or thrown out in a fall.
  const float moving = Saturate(speed / 0.6f) * (1.0f - air_);
  const Vec3 direction = speed > 0.05f ? moveLocal_ / speed : Vec3(0, 0, 1);
  const float halfStride = std::min(0.18f + 0.08f * speed, 0.46f) * moving;
  // Slightly less than the full arm, so a hanging arm keeps a small bend at the elbow.
  const float reachDown = (p.upperArm + p.forearm) * 0.96f;
  // Both grips include the kick, so the hands move with the weapon when it recoils.
  const Vec3 gripRight = position + rotation * (kickOffset + kick * Vec3(0.0f, -0.035f, -0.06f));
  // Without a weapon the left hand still needs a point to leave from while armed_ eases to 0.
  const Vec3 supportLocal = weapon ? weapon->GetSupportGrip() : Vec3(0.0f, -0.02f, 0.2f);
  const Vec3 gripLeft = position + rotation * (kickOffset + kick * (supportLocal + Vec3(0.0f, -0.035f, -0.04f)));

  for (const int side : {-1, 1}) {
    const bool left = side < 0;
    const float x = static_cast<float>(side);
    const Vec3 shoulder(p.shoulder.x * x, p.shoulder.y, p.shoulder.z);
    const float cycle = phase_ + (left ? glm::pi<float>() : 0.0f);  // opposite to the same leg

    Vec3 free = shoulder + Vec3(x * 0.05f, -reachDown, 0.03f);
    free.z += -halfStride * 0.55f * std::cos(cycle) * glm::dot(direction, Vec3(0, 0, 1));
    free += Vec3(0.0f, 0.26f, 0.14f) * (running * moving);               // elbows bent to run
    free += Vec3(x * 0.22f, 0.25f, 0.05f) * air_;                        // balance in the air
    // Later blends override earlier ones: carrying replaces the running and airborne arms, and a
    // fall replaces carrying.
    free = glm::mix(free, Vec3(x * 0.13f, p.shoulder.y - 0.3f, 0.34f), carry_);
    free = glm::mix(free, shoulder + Vec3(x * 0.42f, -0.2f, -0.05f), dead);

    // The right hand follows armed_ alone, the left also support_: with a one-handed weapon at the
    // ready support_ settles at 0 and the left arm is free. Death loosens both.
    const float onWeapon = armed_ * (left ? support_ : 1.0f) * (1.0f - dead);
    const Vec3 target = glm::mix(free, left ? gripLeft : gripRight, onWeapon);
    // Elbows point down and outwards, and further back the less the hand is on the weapon.
    const Vec3 elbow = glm::normalize(Vec3(x * 0.6f, -1.0f, -0.35f - 0.5f * (1.0f - onWeapon)));
    const LimbRotations arm = SolveLimb(shoulder, target, p.upperArm, p.forearm, elbow, -elbow);
    SetLocalRotation(body->GetJointTransform(left ? BodyJoint::ShoulderL : BodyJoint::ShoulderR), arm.upper);
    SetLocalRotation(body->GetJointTransform(left ? BodyJoint::ElbowL : BodyJoint::ElbowR), arm.lower);
  }
}

namespace {
// Only the four tuning values are registered as fields; eased state such as aim_ or phase_ is left
// out and builds up while running.
const auto kRegistration = Registration<CharacterPose>("CharacterPose")
                               .ExecutionOrder(ExecutionPhase::kCharacterPose)
                               .Field("Sharpness", &CharacterPose::Sharpness)
                               .Field("EyeHeight", &CharacterPose::EyeHeight)
                               .Field("CrouchDrop", &CharacterPose::CrouchDrop)
                               .Field("KickDegrees", &CharacterPose::KickDegrees);
}  // namespace

}  // namespace hr
