// What the motor drives on the weapon a character holds. The game's guns derive from it; the kit
// knows no more of a weapon than this.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hr {

// How the pose holds a weapon: one hand on a pistol grip, or the second hand on the fore-end.
enum class WeaponHold { OneHanded, TwoHanded };

class Weapon : public Component {
public:
  // [SECTION] Firing, called by the motor every frame while it holds the weapon
  // Asks for a shot in this frame; holding fire means calling it every frame.
  virtual void Fire() = 0;
  // Withdraws this frame's request.
  virtual void CancelFire() = 0;
  // Whether the holder lets shots leave (false while changing weapon, reloading or dead).
  virtual void Allow(bool allowed) = 0;
  // Fills the clip (at the end of the motor's reload).
  virtual void Reload() = 0;
  virtual bool IsClipEmpty() const = 0;
  // A reload would add nothing.
  virtual bool IsClipFull() const = 0;

  // [SECTION] Aiming
  // The world point shots go towards.
  virtual void SetTarget(const Vec3& worldPoint) = 0;
  virtual Vec3 GetTarget() const = 0;
  // Takes the aim origin from where the weapon is now (after the pose placed it).
  virtual void UpdateAimOrigin() = 0;
  // Takes the weapon's current forward axis as where the holder means it to point, so the kick
  // the pose adds later bends the shots.
  virtual void UpdateIntendedRotation() = 0;
  // Shots start at this world point instead of the aim origin (firing over cover).
  virtual void SetFireFrom(const Vec3& worldPoint) = 0;
  virtual void StopFiringFromCustom() = 0;

  // [SECTION] Recoil, read by the pose
  // How far the kick has pushed the weapon from where it is held: a world offset, metres.
  virtual Vec3 GetRecoilOffset() const = 0;
  // 0 to 1: how strongly the weapon is kicking (drives the arms' and the crosshair's kick).
  virtual float GetRecoilIntensity() const = 0;

  // [SECTION] Hands, read by the pose. A weapon's model has its grip at its origin and its
  // barrel along +Z; the pose puts the right hand on the grip.
  virtual WeaponHold GetHold() const { return WeaponHold::TwoHanded; }
  // Where the left hand holds it, in the weapon's own space (the fore-end of a rifle).
  virtual Vec3 GetSupportGrip() const { return {0.0f, -0.02f, 0.2f}; }
};

}  // namespace hr
