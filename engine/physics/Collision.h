// What the physics messages carry. Components handle them by registering, for example,
//   .Message<Collider>("OnTriggerEnter", &CheckZone::OnTriggerEnter)
//   .Message<Collision>("OnCollisionEnter", &CheckPoint::OnCollisionEnter)
//   .Message<ControllerColliderHit>("OnControllerColliderHit", &Pusher::OnControllerColliderHit)
// Trigger and collision messages go, after each fixed step, to both objects of a pair (and to
// the object of each side's rigid body when that is another one); controller hits go to the
// moving character's object during CharacterController::Move. The pointers are valid for the
// call only: keep Ref<T>s beyond it.
#pragma once

#include <string_view>

#include "engine/core/Math.h"

namespace hr {

class CharacterController;
class Collider;
class GameObject;
class Rigidbody;
class Transform;

inline constexpr std::string_view kOnTriggerEnter = "OnTriggerEnter";  // payload: the other Collider
inline constexpr std::string_view kOnTriggerStay = "OnTriggerStay";    // every fixed step after enter
inline constexpr std::string_view kOnTriggerExit = "OnTriggerExit";
inline constexpr std::string_view kOnCollisionEnter = "OnCollisionEnter";  // payload: Collision
inline constexpr std::string_view kOnControllerColliderHit = "OnControllerColliderHit";

// A solid touch that began in the last fixed step, seen from the receiving side.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other's rigid body, if it has one
  GameObject* gameObject = nullptr;  // the other collider's object
  Vec3 point{0.0f};                  // where they touched
  Vec3 normal{0.0f};                 // on the other's surface, facing the receiver
  Vec3 relativeVelocity{0.0f};       // the receiver's velocity minus the other's there, m/s
};

// A collider a character ran into during one Move (5.1's nine items of a controller contact).
struct ControllerColliderHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};                 // the surface's, facing the character
  Vec3 moveDirection{0.0f};          // unit direction of the blocked part of the move
  float moveLength = 0.0f;           // metres moved in that part before the touch
};

}  // namespace hr
