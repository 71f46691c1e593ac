// A weapon that records what the motor asks of it.
#pragma once

#include "platform/kit/Weapon.h"

namespace hr {

// Stands in for a weapon in tests: requests bump a counter or store their argument, and the
// getters hand back plain fields that a test can set beforehand. Nothing is really fired or timed,
// so the effect of each call can be read at once.
struct FakeWeapon : Weapon {
  int fired = 0;              // frames in which a shot was asked for
  int reloads = 0;
  int aimOriginUpdates = 0;
  int intendedRotationUpdates = 0;
  bool allowed = false;
  bool clipEmpty = false;
  Vec3 target{0.0f};
  Vec3 recoilOffset{0.0f};
  float recoilIntensity = 0.0f;

  void Fire() override { ++fired; }
  void CancelFire() override {}
  void Allow(bool value) override { allowed = value; }
  void Reload() override {
    ++reloads;
    clipEmpty = false;
  }
  bool IsClipEmpty() const override { return clipEmpty; }
  // Full needs at least one reload: a new fake is neither empty nor full, and Reload makes it
  // full.
  bool IsClipFull() const override { return !clipEmpty && reloads > 0; }
  void SetTarget(const Vec3& point) override { target = point; }
  Vec3 GetTarget() const override { return target; }
  void UpdateAimOrigin() override { ++aimOriginUpdates; }
  void UpdateIntendedRotation() override { ++intendedRotationUpdates; }
  void SetFireFrom(const Vec3&) override {}
  void StopFiringFromCustom() override {}
  Vec3 GetRecoilOffset() const override { return recoilOffset; }
  float GetRecoilIntensity() const override { return recoilIntensity; }
};

}  // namespace hr
