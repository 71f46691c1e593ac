// The object that stands for the other side of a trigger or collision message: its rigid body's
// object when it has one (a car whose colliders are its parts), else the collider's own (the
// player's character controller).
#pragma once

namespace hr {
class Collider;
class GameObject;
struct Collision;
}

namespace missions {

hr::GameObject& BodyObject(const hr::Collider& other);
hr::GameObject* BodyObject(const hr::Collision& collision);

}  // namespace missions
