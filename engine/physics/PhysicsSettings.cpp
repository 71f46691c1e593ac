// PhysicsSettings: the runtime's layer matrix and gravity, handed to every scene's world, and
// the fixed-step hook that steps the active and the persistent scene's physics.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/physics/PhysicsScene.h"

namespace hr {

PhysicsSettings::PhysicsSettings(Scene& persistentScene) : runtime_(persistentScene.GetRuntime()) {
  // The callback captures this, so it must not run after this object is gone. It looks up the
  // active scene and the step length on each call, so a scene switch or a changed fixedDeltaTime
  // counts from the next step.
  stepHook_ = runtime_.AddFrameHook(FramePhase::AfterFixedUpdate, [this] {
    const float dt = runtime_.GetTime().fixedDeltaTime;
    if (Scene* active = runtime_.GetActiveScene())
      if (PhysicsScene* physics = PhysicsScene::Find(*active)) physics->FixedStep(dt);
    if (PhysicsScene* physics = PhysicsScene::Find(runtime_.GetPersistentScene())) physics->FixedStep(dt);
  });
}

PhysicsSettings& PhysicsSettings::Of(Runtime& runtime) {
  return runtime.GetPersistentScene().GetSystem<PhysicsSettings>();
}

void PhysicsSettings::SetIgnored(int layerA, int layerB, bool ignore) {
  // Checked before the shifts below, since shifting a 32-bit value by 32 or more, or by a negative
  // count, is undefined.
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
    Log::Warn(Str("physics: layers ", layerA, " and ", layerB, " are not both in 0..31; matrix unchanged"));
    return;
  }
  if (ignore) {
    // Both rows are written to keep the matrix symmetric: layers 3 and 5 set bit 5 (32) in row 3
    // and bit 3 (8) in row 5.
    ignored_[layerA] |= 1u << layerB;
    ignored_[layerB] |= 1u << layerA;
  } else {
    ignored_[layerA] &= ~(1u << layerB);
    ignored_[layerB] &= ~(1u << layerA);
  }
  Apply();
}

bool PhysicsSettings::IsIgnored(int layerA, int layerB) const {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  // The shift binds tighter than the mask: with row 3 at 32, layer 5 gives 32 >> 5 & 1 = 1.
  return (ignored_[layerA] >> layerB & 1u) != 0;
}

void PhysicsSettings::SetGravity(const Vec3& gravity) {
  if (!IsFinite(gravity)) {
    Log::Warn("physics: non-finite gravity ignored");
    return;
  }
  gravity_ = gravity;
  Apply();
}

// Hands over matrix and gravity together, whichever changed; a scene without a PhysicsScene is
// skipped.
void PhysicsSettings::Apply() {
  if (Scene* active = runtime_.GetActiveScene())
    if (PhysicsScene* physics = PhysicsScene::Find(*active)) physics->ApplySettings(ignored_, gravity_);
  if (PhysicsScene* physics = PhysicsScene::Find(runtime_.GetPersistentScene()))
    physics->ApplySettings(ignored_, gravity_);
}

}  // namespace hr
