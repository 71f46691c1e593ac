// The physics part of a fixed step, in its order: bodies follow what code changed (also before
// every query), the world steps, dynamic poses go back to their objects, and trigger and
// collision messages go out; and a character's move, whose hits go out as soon as it is done.
//
// [SECTION] Following code's changes
// [SECTION] The fixed step
// [SECTION] Characters
#include <array>
#include <span>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSceneInternal.h"
#include "engine/physics/Rigidbody.h"

namespace hr {

using phys::CharacterOf;
using phys::InBodySpace;
using phys::UserData;

namespace {

bool ShapesEqual(const ShapeDesc& a, const ShapeDesc& b) {
  return a.kind == b.kind && a.center == b.center && a.rotation == b.rotation &&
         a.halfExtents == b.halfExtents && a.radius == b.radius && a.height == b.height &&
         a.axis == b.axis && a.mesh == b.mesh && a.userData == b.userData;
}

}  // namespace

// [SECTION] Following code's changes

void PhysicsScene::SyncPose(Body& record) {
  GameObject& object = *record.object;
  const Transform& transform = object.GetTransform();
  Seen& seen = SeenOf(record);
  if (transform.GetChangeCount() != seen.changeCount) {
    seen.changeCount = transform.GetChangeCount();
    // A character's capsule stands upright whatever its object's heading: turning it is no
    // teleport, and must not cost it its footing.
    const Vec3 position = transform.GetPosition();
    const bool turnedOnly = record.kind == Body::Kind::Character &&
                            glm::length(position - record.syncedPosition) < 1e-5f;
    record.syncedPosition = position;
    // Code moved it: a teleport (kinematic bodies that should push use MovePosition).
    if (!turnedOnly) world_.SetBodyPose(record.id, position, transform.GetRotation(), true);
    const Vec3 scale = transform.GetLossyScale();
    if (scale != record.scale) {
      record.scale = scale;
      world_.SetBodyScale(record.id, scale);
    }
  }
  if (object.GetLayer() != seen.layer) {
    seen.layer = object.GetLayer();
    world_.SetBodyLayer(record.id, seen.layer);
  }
}

void PhysicsScene::SyncChanged() {
  std::vector<std::uint32_t>& changed = scene_.ChangedTransformTags();
  for (const std::uint32_t tag : changed) {
    if (tag >= followed_.size() || !followed_[tag].object) continue;  // freed since listed
    Transform& transform = followed_[tag].object->GetTransform();
    if (transform.GetChangeTag() != tag) continue;
    transform.AcknowledgeChange();
    for (Body* record = followed_[tag].first; record; record = record->nextOnObject) SyncPose(*record);
  }
  changed.clear();
}

void PhysicsScene::SyncTransforms() {
  // A layer changed by code on an object that did not move reaches queries at the next fixed
  // step: objects do not report layer changes.
  SyncChanged();
  if (!anyFresh_) return;
  // Code that has just added a component sets its fields next, so until the next fixed step
  // queries look at every record, fresh ones' fields included.
  for (std::size_t i = 0; i < seen_.size(); ++i) {
    const Seen& seen = seen_[i];
    const GameObject& object = *seen.object;
    if (!seen.fresh && object.GetTransform().GetChangeCount() == seen.changeCount &&
        object.GetLayer() == seen.layer)
      continue;
    Body& record = *records_[i];
    SyncPose(record);
    if (seen_[i].fresh) SyncFields(record);
  }
}

void PhysicsScene::SyncFields(Body& record) {
  switch (record.kind) {
    case Body::Kind::Collider: SyncColliderFields(record); return;
    case Body::Kind::Character: SyncCharacterFields(record); return;
    case Body::Kind::Rigidbody: SyncRigidbodyFields(record); return;
  }
}

void PhysicsScene::SyncColliderFields(Body& record) {
  Collider& collider = *record.collider;
  if (record.follower && !collider.isTrigger) {
    // A trigger riding a rigid body turned solid: it joins the body.
    DeleteRecord(record);
    collider.body_ = {};
    Enable(collider);
    return;
  }
  ShapeDesc shape;
  const bool hasShape = collider.MakeShape(*this, shape);
  shape.userData = UserData(&collider);
  if (hasShape != record.hasShape || collider.isTrigger != record.trigger ||
      (hasShape && !ShapesEqual(shape, record.shape)))
    CreateColliderBody(record);
}

void PhysicsScene::SyncCharacterFields(Body& record) {
  const auto& controller = static_cast<const CharacterController&>(*record.collider);
  const CharacterDesc& had = record.character;
  if (controller.center == had.center && controller.radius == had.radius && controller.height == had.height &&
      controller.stepOffset == had.stepOffset && controller.slopeLimit == had.slopeLimitDegrees &&
      controller.skinWidth == had.skinWidth)
    return;
  const CharacterDesc wanted = CharacterOf(controller);
  record.character = wanted;
  CharacterDesc desc = wanted;
  desc.scale = record.scale;
  world_.SetCharacterShape(record.id, desc);
}

bool PhysicsScene::PartsChanged(const Body& record) {
  const Transform& bodyTransform = record.rigidbody->GetTransform();
  for (const Body::Part& part : record.parts) {
    const Collider& collider = *part.collider;
    const Transform& partTransform = collider.GetTransform();
    ShapeDesc shape;
    const bool built = collider.MakeShape(*this, shape);
    if (built != part.built || collider.isTrigger) return true;
    if (!built) continue;
    // Only moves of the part relative to the body matter; the body's own moves move it too.
    if (partTransform.GetChangeCount() == part.changeCount && &partTransform != &bodyTransform) {
      shape = part.shape;
    } else {
      shape = InBodySpace(shape, partTransform, bodyTransform);
      shape.userData = UserData(&collider);
    }
    if (!ShapesEqual(shape, part.shape)) return true;
  }
  return false;
}

void PhysicsScene::SyncRigidbodyFields(Body& record) {
  if (PartsChanged(record)) {
    BuildRigidbody(record, nullptr);
    return;
  }
  Rigidbody& rigidbody = *record.rigidbody;
  for (Body::Part& part : record.parts) part.changeCount = part.collider->GetTransform().GetChangeCount();
  const BodyId id = record.id;
  if (rigidbody.isKinematic != record.isKinematic) {
    record.isKinematic = rigidbody.isKinematic;
    world_.SetBodyKind(id, record.isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic);
    if (!record.isKinematic) world_.SetLinearVelocity(id, rigidbody.velocity);
  }
  if (rigidbody.mass != record.mass) {
    record.mass = rigidbody.mass;
    world_.SetMass(id, rigidbody.mass);
  }
  if (rigidbody.useGravity != record.useGravity) {
    record.useGravity = rigidbody.useGravity;
    world_.SetUseGravity(id, rigidbody.useGravity);
  }
  if (rigidbody.drag != record.drag || rigidbody.angularDrag != record.angularDrag) {
    record.drag = rigidbody.drag;
    record.angularDrag = rigidbody.angularDrag;
    world_.SetDamping(id, rigidbody.drag, rigidbody.angularDrag);
  }
  if (rigidbody.velocity != record.velocity) {
    record.velocity = rigidbody.velocity;
    world_.SetLinearVelocity(id, rigidbody.velocity);
  }
  if (rigidbody.angularVelocity != record.angularVelocity) {
    record.angularVelocity = rigidbody.angularVelocity;
    world_.SetAngularVelocity(id, rigidbody.angularVelocity);
  }
}

// [SECTION] The fixed step

void PhysicsScene::FixedStep(float dtSeconds) {
  SyncChanged();  // empties the change list; the walk below looks at every record anyway
  // By index, re-read each time: a rare rebuild (a collider that turned solid under a rigid
  // body) may remove a record, which at worst leaves one record for the next look.
  for (std::size_t i = 0; i < records_.size(); ++i) {
    SyncPose(*records_[i]);
    SyncFields(*records_[i]);
  }
  for (Seen& seen : seen_) seen.fresh = false;
  anyFresh_ = false;
  world_.Step(dtSeconds);
  WriteBack();
  Deliver();
}

void PhysicsScene::WriteBack() {
  for (const BodyPose& pose : world_.MovedBodies()) {
    auto* record = reinterpret_cast<Body*>(static_cast<std::uintptr_t>(pose.userData));
    if (record->kind != Body::Kind::Rigidbody) continue;
    Transform& transform = record->object->GetTransform();
    transform.SetPositionAndRotation(pose.position, pose.rotation);
    SeenOf(*record).changeCount = transform.GetChangeCount();
    for (Body::Part& part : record->parts) part.changeCount = part.collider->GetTransform().GetChangeCount();
    Rigidbody& rigidbody = *record->rigidbody;
    rigidbody.velocity = record->velocity = world_.GetLinearVelocity(pose.body);
    rigidbody.angularVelocity = record->angularVelocity = world_.GetAngularVelocity(pose.body);
  }
}

bool PhysicsScene::Receives(const Collider& collider) const {
  return collider.IsActiveAndEnabled() && !collider.IsBeingDestroyed() &&
         !collider.GetGameObject().IsBeingDestroyed();
}

void PhysicsScene::Send(std::string_view message, Collider& self, Collider& other,
                        const PhysicsEvent& event, bool flip) {
  GameObject* targets[2] = {&self.GetGameObject(), nullptr};
  if (Rigidbody* rigidbody = RigidbodyOf(self); rigidbody && &rigidbody->GetGameObject() != targets[0])
    targets[1] = &rigidbody->GetGameObject();
  for (GameObject* target : targets) {
    // Whatever an earlier handler removed hears nothing more.
    if (!target || !world_.IsEventLive(event) || !Receives(self) || !Receives(other)) return;
    if (event.kind == PhysicsEventKind::ContactEnter) {
      Collision collision;
      collision.collider = &other;
      collision.rigidbody = RigidbodyOf(other);
      collision.gameObject = &other.GetGameObject();
      collision.point = event.point;
      collision.normal = flip ? -event.normal : event.normal;
      collision.relativeVelocity = flip ? -event.relativeVelocity : event.relativeVelocity;
      target->SendMessage(message, collision);
    } else {
      target->SendMessage(message, static_cast<const Collider&>(other));
    }
  }
}

void PhysicsScene::Deliver() {
  const std::span<const PhysicsEvent> events = world_.Events();
  for (const PhysicsEvent& event : events) {
    if (!world_.IsEventLive(event)) continue;
    Collider* a = ColliderOf(event.shapeUserA);
    Collider* b = ColliderOf(event.shapeUserB);
    if (!a || !b) continue;
    std::string_view message;
    switch (event.kind) {
      case PhysicsEventKind::TriggerEnter: message = kOnTriggerEnter; break;
      case PhysicsEventKind::TriggerStay: message = kOnTriggerStay; break;
      case PhysicsEventKind::TriggerExit: message = kOnTriggerExit; break;
      case PhysicsEventKind::ContactEnter: message = kOnCollisionEnter; break;
    }
    Send(message, *a, *b, event, false);
    Send(message, *b, *a, event, true);
  }
}

// [SECTION] Characters

void PhysicsScene::Move(CharacterController& controller, const Vec3& motion) {
  Body* record = RecordOf(controller.body_);
  if (!record || record->kind != Body::Kind::Character) return;
  SyncPose(*record);
  SyncFields(*record);
  Transform& transform = controller.GetTransform();
  // Where the body was put is where the object is (SyncPose just made sure).
  const Vec3 before = record->syncedPosition;
  std::array<CharacterContact, 16> contacts;
  const MoveResult result = world_.MoveCharacter(record->id, motion, contacts);
  // The one write of the move: a character standing still leaves its transform alone.
  if (result.position != before) transform.SetPosition(result.position);
  SeenOf(*record).changeCount = transform.GetChangeCount();
  record->syncedPosition = result.position;
  controller.grounded_ = result.grounded;
  controller.flags_ = static_cast<CollisionFlags>(result.collisionSides);
  const float dt = controller.GetRuntime().DeltaTime();
  controller.velocity_ = dt > 0.0f ? (result.position - before) / dt : Vec3(0.0f);

  // Reported after the move is complete, so a handler may move, disable or destroy anything.
  GameObject& self = controller.GetGameObject();
  if (result.contactCount == 0 || !self.MayHandle(kOnControllerColliderHit)) return;
  for (std::size_t i = 0; i < result.contactCount; ++i) {
    const CharacterContact& contact = contacts[i];
    if (!world_.IsAlive(contact.body) || !Receives(controller)) continue;
    Collider* other = ColliderOf(contact.shapeUserData);
    if (!other || !Receives(*other)) continue;
    ControllerColliderHit hit;
    hit.controller = &controller;
    hit.collider = other;
    hit.rigidbody = RigidbodyOf(*other);
    hit.gameObject = &other->GetGameObject();
    hit.transform = &other->GetTransform();
    hit.point = contact.point;
    hit.normal = contact.normal;
    hit.moveDirection = contact.moveDirection;
    hit.moveLength = contact.moveLength;
    self.SendMessage(kOnControllerColliderHit, hit);
  }
}
}  // namespace hr
