// Colliders: the shapes of an object for contacts, triggers, rays and character moves. Without
// a rigid body on the object or an ancestor, a collider is static: it follows its transform,
// and code may move it. Under a rigid body its shape becomes part of that body (a trigger
// collider there follows the body on its own). Sizes are in the object's local units; the
// object's scale applies.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace hr {

class PhysicsScene;
class Rigidbody;

class Collider : public Component {
public:
  // [Fields]
  bool isTrigger = false;  // reports overlaps ("OnTriggerEnter", ...) and never blocks
  Vec3 center{0.0f};       // of the shape, in the object's local space

  // The rigid body that moves this collider, or null for a static one (or a disabled one).
  Rigidbody* GetAttachedRigidbody() const;

  // The shape before the object's scale, in the object's space; false when there is nothing
  // to build yet (a mesh collider without a mesh).
  virtual bool MakeShape(PhysicsScene& scene, ShapeDesc& shape) const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnSceneChanged() override;

protected:
  Collider() = default;

private:
  friend class PhysicsScene;
  BodyId body_;  // the world body holding this shape: its own, its rigid body's or its character's
};

// A box of `size` metres (edge lengths) around `center`.
class BoxCollider final : public Collider {
public:
  Vec3 size{1.0f};

  bool MakeShape(PhysicsScene& scene, ShapeDesc& shape) const override;
};

class SphereCollider final : public Collider {
public:
  float radius = 0.5f;

  bool MakeShape(PhysicsScene& scene, ShapeDesc& shape) const override;
};

// A capsule along local X (direction 0), Y (1) or Z (2); `height` includes both caps.
class CapsuleCollider final : public Collider {
public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  bool MakeShape(PhysicsScene& scene, ShapeDesc& shape) const override;
};

}  // namespace hr
