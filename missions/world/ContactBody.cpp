/*
 * Picks the rigid body's object before the collider's own, so a caller's tag test sees the whole
 * body and not one of its parts.
 */
#include "missions/world/ContactBody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace missions {

hr::GameObject& BodyObject(const hr::Collider& other) {
  if (const hr::Rigidbody* body = other.GetAttachedRigidbody()) return body->GetGameObject();
  return other.GetGameObject();
}

hr::GameObject* BodyObject(const hr::Collision& collision) {
  if (collision.rigidbody) return &collision.rigidbody->GetGameObject();
  // Passed on as it stands, so callers test for null.
  return collision.gameObject;
}

}  // namespace missions
