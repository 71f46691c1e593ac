// How components become world bodies: a collider without a rigid body above it is a static
// body of its own (a trigger under a rigid body, a kinematic one riding along); a rigid body is
// one body made of its solid colliders; a character controller is a character body. Records
// remember what each body was built from, so changes made by code are found by comparing.
//
// [SECTION] Colliders and characters
// [SECTION] Rigid bodies
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSceneInternal.h"
#include "engine/physics/Rigidbody.h"

namespace hr {

using phys::CharacterOf;
using phys::InBodySpace;
using phys::UserData;

namespace {

// Handle slots are unique among live objects, and a collider's owner lives as long as it does.
std::uint32_t OwnerKey(const GameObject& object) { return object.GetId().index; }

// What moves a collider owns it: the nearest character or rigid body at or above its object.
// Bodies of one owner never meet (a character never runs into its own weapon's collider, a
// rigid body's riding triggers never sense the body).
std::uint32_t OwnerOf(const GameObject& object) {
  for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
    const GameObject& above = t->GetGameObject();
    const auto* character = above.GetComponent<CharacterController>();
    const auto* rigidbody = above.GetComponent<Rigidbody>();
    if ((character && character->IsActiveAndEnabled()) || (rigidbody && rigidbody->IsActiveAndEnabled()))
      return OwnerKey(above);
  }
  return OwnerKey(object);
}

}  // namespace

// [SECTION] Colliders and characters

void PhysicsScene::Enable(Collider& collider) {
  if (Owns(collider)) return;
  const bool character = dynamic_cast<CharacterController*>(&collider) != nullptr;
  // Under an enabled rigid body a solid collider joins it; a trigger rides along on its own.
  Body* rigidbody = nullptr;
  if (!character) {
    if (const Rigidbody* above = collider.GetGameObject().GetComponentInParent<Rigidbody>();
        above && above->IsActiveAndEnabled())
      rigidbody = RecordOf(*above);
  }
  if (rigidbody && !collider.isTrigger) {
    BuildRigidbody(*rigidbody, nullptr);
    return;
  }
  Body& record = NewRecord(collider.GetGameObject());
  record.collider = &collider;
  if (character) {
    record.kind = Body::Kind::Character;
    CreateCharacterBody(record);
    return;
  }
  record.follower = rigidbody != nullptr;
  record.ridesWith = rigidbody ? rigidbody->rigidbody : nullptr;
  CreateColliderBody(record);
}

void PhysicsScene::Disable(Collider& collider) {
  Body* record = RecordOf(collider.body_);
  collider.body_ = {};
  if (!record) return;
  if (record->kind == Body::Kind::Rigidbody) {
    BuildRigidbody(*record, &collider);
  } else if (record->collider == &collider) {
    DeleteRecord(*record);
  }
}

void PhysicsScene::CreateColliderBody(Body& record) {
  Collider& collider = *record.collider;
  GameObject& object = collider.GetGameObject();
  const Transform& transform = object.GetTransform();
  world_.DestroyBody(record.id);
  record.hasShape = collider.MakeShape(*this, record.shape);
  record.shape.userData = UserData(&collider);
  record.trigger = collider.isTrigger;
  SeenOf(record).changeCount = transform.GetChangeCount();
  SeenOf(record).layer = object.GetLayer();
  record.scale = transform.GetLossyScale();

  const std::string path = object.GetPath();
  BodyDesc desc;
  desc.kind = record.follower ? BodyKind::Kinematic : BodyKind::Static;
  if (record.hasShape) desc.shapes = {&record.shape, 1};
  desc.isTrigger = record.trigger;
  desc.position = transform.GetPosition();
  desc.rotation = transform.GetRotation();
  desc.scale = record.scale;
  desc.layer = SeenOf(record).layer;
  desc.userData = UserData(&record);
  desc.owner = OwnerOf(object);
  desc.name = path;
  // No shape (a mesh collider still without its mesh): a record without a body, rebuilt once
  // the fields give one.
  record.id = record.hasShape ? world_.CreateBody(desc) : BodyId{};
  collider.body_ = record.id;
}

void PhysicsScene::CreateCharacterBody(Body& record) {
  auto& controller = static_cast<CharacterController&>(*record.collider);
  GameObject& object = controller.GetGameObject();
  const Transform& transform = object.GetTransform();
  const std::string path = object.GetPath();
  record.character = CharacterOf(controller);
  SeenOf(record).changeCount = transform.GetChangeCount();
  record.syncedPosition = transform.GetPosition();
  SeenOf(record).layer = object.GetLayer();
  record.scale = transform.GetLossyScale();
  CharacterDesc desc = record.character;
  desc.position = transform.GetPosition();
  desc.scale = record.scale;
  desc.layer = SeenOf(record).layer;
  desc.userData = UserData(&record);
  desc.shapeUserData = UserData(&controller);
  desc.owner = OwnerKey(object);
  desc.name = path;
  record.id = world_.CreateCharacter(desc);
  controller.body_ = record.id;
}

// [SECTION] Rigid bodies

void PhysicsScene::Enable(Rigidbody& rigidbody) {
  if (Owns(rigidbody)) return;
  Body& record = NewRecord(rigidbody.GetGameObject());
  record.kind = Body::Kind::Rigidbody;
  record.rigidbody = &rigidbody;
  BuildRigidbody(record, nullptr);
}

void PhysicsScene::Disable(Rigidbody& rigidbody, bool rehome) {
  Body* record = RecordOf(rigidbody);
  rigidbody.body_ = {};
  if (!record) return;
  std::vector<Collider*> parts;
  for (const Body::Part& part : record->parts) parts.push_back(part.collider);
  DeleteRecord(*record);
  // Triggers that rode along stay where they are, as static ones.
  for (std::size_t i = 0; i < records_.size(); ++i) {
    Body& rider = *records_[i];
    if (rider.ridesWith != &rigidbody) continue;
    rider.ridesWith = nullptr;
    rider.follower = false;
    CreateColliderBody(rider);
  }
  // Its colliders become static, unless they are going away with it.
  const GameObject& object = rigidbody.GetGameObject();
  const bool objectStays = object.IsActiveInHierarchy() && !object.IsBeingDestroyed();
  for (Collider* collider : parts) {
    collider->body_ = {};
    if (rehome && objectStays && collider->IsActiveAndEnabled() && !collider->IsBeingDestroyed())
      Enable(*collider);
  }
}

void PhysicsScene::GatherParts(Body& record, const Collider* leaving) {
  record.parts.clear();
  const Transform& bodyTransform = record.object->GetTransform();
  std::vector<GameObject*> stack{record.object};
  std::vector<Collider*> colliders;
  while (!stack.empty()) {
    GameObject* object = stack.back();
    stack.pop_back();
    if (!object->IsActiveInHierarchy() || object->IsBeingDestroyed()) continue;
    // A child with its own rigid body moves its colliders itself.
    if (object != record.object) {
      const Rigidbody* own = object->GetComponent<Rigidbody>();
      if (own && own->IsActiveAndEnabled()) continue;
    }
    colliders.clear();
    object->GetComponents(colliders);
    for (Collider* collider : colliders) {
      if (collider == leaving || !collider->IsActiveAndEnabled() || collider->isTrigger) continue;
      if (dynamic_cast<CharacterController*>(collider)) continue;
      // It may have had a body of its own until now.
      if (Body* own = RecordOf(collider->body_); own && own != &record && own->collider == collider)
        DeleteRecord(*own);
      Body::Part part;
      part.collider = collider;
      part.built = collider->MakeShape(*this, part.shape);
      part.shape = InBodySpace(part.shape, object->GetTransform(), bodyTransform);
      part.shape.userData = UserData(collider);
      part.changeCount = object->GetTransform().GetChangeCount();
      record.parts.push_back(part);
    }
    for (Transform* child : object->GetTransform().GetChildren()) stack.push_back(&child->GetGameObject());
  }
}

void PhysicsScene::BuildRigidbody(Body& record, const Collider* leaving) {
  Rigidbody& rigidbody = *record.rigidbody;
  // A rebuilt body keeps going as it went.
  if (world_.IsAlive(record.id)) {
    rigidbody.velocity = world_.GetLinearVelocity(record.id);
    rigidbody.angularVelocity = world_.GetAngularVelocity(record.id);
  }
  world_.DestroyBody(record.id);
  std::vector<Collider*> before;
  for (const Body::Part& part : record.parts) {
    part.collider->body_ = {};
    before.push_back(part.collider);
  }
  GatherParts(record, leaving);

  const Transform& transform = record.object->GetTransform();
  SeenOf(record).changeCount = transform.GetChangeCount();
  SeenOf(record).layer = record.object->GetLayer();
  record.scale = transform.GetLossyScale();
  record.mass = rigidbody.mass;
  record.drag = rigidbody.drag;
  record.angularDrag = rigidbody.angularDrag;
  record.useGravity = rigidbody.useGravity;
  record.isKinematic = rigidbody.isKinematic;
  record.velocity = rigidbody.velocity;
  record.angularVelocity = rigidbody.angularVelocity;

  std::vector<ShapeDesc> shapes;
  shapes.reserve(record.parts.size());
  for (const Body::Part& part : record.parts)
    if (part.built) shapes.push_back(part.shape);
  const std::string path = record.object->GetPath();
  BodyDesc desc;
  desc.kind = rigidbody.isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
  desc.shapes = shapes;
  desc.position = transform.GetPosition();
  desc.rotation = transform.GetRotation();
  desc.scale = record.scale;
  desc.layer = SeenOf(record).layer;
  desc.massKg = rigidbody.mass;
  desc.useGravity = rigidbody.useGravity;
  desc.linearVelocity = rigidbody.velocity;
  desc.angularVelocity = rigidbody.angularVelocity;
  desc.linearDamping = rigidbody.drag;
  desc.angularDamping = rigidbody.angularDrag;
  desc.userData = UserData(&record);
  desc.owner = OwnerKey(*record.object);
  desc.name = path;
  // A kinematic body whose colliders have all gone (disabled, or unloading before it) is simply
  // no body until one comes back; there is nothing to report.
  const bool nothingToMove = rigidbody.isKinematic && record.parts.empty();
  record.id = nothingToMove ? BodyId{} : world_.CreateBody(desc);
  rigidbody.body_ = record.id;
  for (const Body::Part& part : record.parts) part.collider->body_ = record.id;
  // A part that turned into a trigger rides along on its own now.
  for (Collider* collider : before)
    if (collider != leaving && collider->isTrigger && collider->IsActiveAndEnabled()) Enable(*collider);
}

void PhysicsScene::SyncRigidbody(Rigidbody& rigidbody) {
  if (Body* record = RecordOf(rigidbody)) SyncFields(*record);
}

void PhysicsScene::MoveKinematic(Rigidbody& rigidbody, const Vec3& position, const Quat& rotation) {
  Body* record = RecordOf(rigidbody.body_);
  Transform& transform = rigidbody.GetTransform();
  transform.SetPositionAndRotation(position, rotation);
  if (!record) return;
  // Not a teleport: the world gives the body the velocity of this move at the next step.
  world_.SetBodyPose(record->id, transform.GetPosition(), transform.GetRotation(), false);
  SeenOf(*record).changeCount = transform.GetChangeCount();
}

}  // namespace hr
