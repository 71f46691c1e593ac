// How components become world bodies: a collider without a rigid body above it is a static
// body of its own (a trigger under a rigid body, a kinematic one riding along); a rigid body is
// one body made of its solid colliders; a character controller is a character body. Records
// remember what each body was built from, so changes made by code are found by comparing.
//
// [SECTION] Records
// [SECTION] Construction
// [SECTION] Colliders and characters
// [SECTION] Rigid bodies
// [SECTION] Following code's changes
// [SECTION] The fixed step
// [SECTION] Characters
// [SECTION] Meshes
// [SECTION] PhysicsSettings
#include "engine/physics/PhysicsScene.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"

namespace hr {

// [SECTION] Records

// What the scene knows of one world body: who owns it, what it was built from, and what it
// last saw of its object, so changes made by code are noticed.
struct PhysicsScene::Body {
  enum class Kind : std::uint8_t { Collider, Rigidbody, Character };
  struct Part {
    Collider* collider = nullptr;
    bool built = false;               // false: no shape yet (a mesh collider without a mesh)
    ShapeDesc shape;                  // in the rigid body's space, as built
    std::uint32_t changeCount = 0;    // of the part's transform at build or write-back
  };

  Kind kind = Kind::Collider;
  BodyId id;
  std::size_t index = 0;              // in records_
  GameObject* object = nullptr;       // whose transform the body follows or moves
  Collider* collider = nullptr;       // Collider and Character kinds
  Rigidbody* rigidbody = nullptr;     // Rigidbody kind
  std::vector<Part> parts;            // Rigidbody kind: its solid colliders
  bool hasShape = false;              // Collider kind: as built
  ShapeDesc shape;
  bool trigger = false;
  bool follower = false;              // a trigger riding a rigid body: kinematic
  Rigidbody* ridesWith = nullptr;     // that rigid body
  Vec3 syncedPosition{0.0f};          // Character kind: where the body was last put
  std::uint32_t tag = Transform::kNoChangeTag;  // of `object`'s transform
  Body* nextOnObject = nullptr;       // the next record of the same object
  Vec3 scale{1.0f};
  // Rigidbody kind: what the world was last given.
  float mass = 0, drag = 0, angularDrag = 0;
  bool useGravity = true, isKinematic = false;
  Vec3 velocity{0.0f}, angularVelocity{0.0f};
  // Character kind.
  CharacterDesc character;
};

namespace {

std::uint64_t UserData(const void* pointer) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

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

bool ShapesEqual(const ShapeDesc& a, const ShapeDesc& b) {
  return a.kind == b.kind && a.center == b.center && a.rotation == b.rotation &&
         a.halfExtents == b.halfExtents && a.radius == b.radius && a.height == b.height &&
         a.axis == b.axis && a.mesh == b.mesh && a.userData == b.userData;
}

// A shape of a child object expressed in its rigid body's space (before the body's scale).
ShapeDesc InBodySpace(ShapeDesc shape, const Transform& part, const Transform& body) {
  if (&part == &body) return shape;
  shape.center = body.InverseTransformPoint(part.TransformPoint(shape.center));
  shape.rotation = glm::normalize(glm::inverse(body.GetRotation()) * part.GetRotation() * shape.rotation);
  const Vec3 bodyScale = glm::max(glm::abs(body.GetLossyScale()), Vec3(1e-4f));
  const Vec3 relative = glm::abs(part.GetLossyScale()) / bodyScale;
  shape.halfExtents *= relative;
  shape.radius *= std::max({relative.x, relative.y, relative.z});
  shape.height *= relative[static_cast<int>(shape.axis)];
  return shape;
}

CharacterDesc CharacterOf(const CharacterController& cc) {
  CharacterDesc desc;
  desc.center = cc.center;
  desc.radius = cc.radius;
  desc.height = cc.height;
  desc.stepOffset = cc.stepOffset;
  desc.slopeLimitDegrees = cc.slopeLimit;
  desc.skinWidth = cc.skinWidth;
  return desc;
}

bool SameCharacter(const CharacterDesc& a, const CharacterDesc& b) {
  return a.center == b.center && a.radius == b.radius && a.height == b.height &&
         a.stepOffset == b.stepOffset && a.slopeLimitDegrees == b.slopeLimitDegrees &&
         a.skinWidth == b.skinWidth;
}

}  // namespace

// [SECTION] Construction

PhysicsScene::PhysicsScene(Scene& scene) : scene_(scene) {
  const PhysicsSettings& settings = PhysicsSettings::Of(scene.GetRuntime());
  ApplySettings(settings.IgnoredLayers(), settings.GetGravity());
  records_.reserve(256);
}

PhysicsScene::~PhysicsScene() = default;

PhysicsScene& PhysicsScene::Of(Scene& scene) { return scene.GetSystem<PhysicsScene>(); }
PhysicsScene* PhysicsScene::Find(const Scene& scene) { return scene.FindSystem<PhysicsScene>(); }

void PhysicsScene::ApplySettings(const std::uint32_t (&ignoredLayers)[32], const Vec3& gravity) {
  for (int a = 0; a < 32; ++a)
    for (int b = a; b < 32; ++b) world_.SetLayerCollision(a, b, (ignoredLayers[a] >> b & 1u) == 0);
  world_.SetGravity(gravity);
}

PhysicsScene::Body* PhysicsScene::RecordOf(BodyId id) const {
  if (!world_.IsAlive(id)) return nullptr;
  return reinterpret_cast<Body*>(static_cast<std::uintptr_t>(world_.GetUserData(id)));
}

PhysicsScene::Body& PhysicsScene::NewRecord(GameObject& object) {
  auto record = std::make_unique<Body>();
  record->index = records_.size();
  record->object = &object;
  records_.push_back(std::move(record));
  seen_.push_back({&object, object.GetTransform().GetChangeCount(), object.GetLayer(), true});
  anyFresh_ = true;
  Follow(*records_.back());
  return *records_.back();
}

void PhysicsScene::Follow(Body& record) {
  Transform& transform = record.object->GetTransform();
  std::uint32_t tag = transform.GetChangeTag();
  // A tag of this scene's for this object; anything else (none, or one another scene's
  // physics gave it before the object moved here) is replaced.
  if (tag >= followed_.size() || followed_[tag].object != record.object) {
    if (!freeTags_.empty()) {
      tag = freeTags_.back();
      freeTags_.pop_back();
    } else {
      tag = static_cast<std::uint32_t>(followed_.size());
      followed_.emplace_back();
      freeTags_.reserve(followed_.capacity());  // so freeing a tag never allocates
    }
    followed_[tag] = {record.object, nullptr};
    transform.SetChangeTag(tag);
  }
  record.tag = tag;
  record.nextOnObject = followed_[tag].first;
  followed_[tag].first = &record;
}

void PhysicsScene::Unfollow(Body& record) {
  Followed& followed = followed_[record.tag];
  for (Body** link = &followed.first; *link; link = &(*link)->nextOnObject) {
    if (*link != &record) continue;
    *link = record.nextOnObject;
    break;
  }
  if (followed.first) return;
  Transform& transform = record.object->GetTransform();
  if (transform.GetChangeTag() == record.tag) transform.SetChangeTag(Transform::kNoChangeTag);
  followed = {};
  freeTags_.push_back(record.tag);
}

void PhysicsScene::DeleteRecord(Body& record) {
  Unfollow(record);
  world_.DestroyBody(record.id);
  const std::size_t index = record.index;
  records_[index] = std::move(records_.back());
  records_[index]->index = index;
  records_.pop_back();  // `record` is gone from here on
  seen_[index] = seen_.back();
  seen_.pop_back();
}

PhysicsScene::Seen& PhysicsScene::SeenOf(const Body& record) { return seen_[record.index]; }

bool PhysicsScene::Owns(const Collider& collider) const {
  const Body* record = RecordOf(collider.body_);
  if (!record) return false;
  if (record->collider == &collider) return true;
  return std::any_of(record->parts.begin(), record->parts.end(),
                     [&](const Body::Part& part) { return part.collider == &collider; });
}

PhysicsScene::Body* PhysicsScene::RecordOf(const Rigidbody& rigidbody) const {
  // A kinematic body without colliders has no world body, so its id cannot find it.
  for (const auto& record : records_)
    if (record->rigidbody == &rigidbody) return record.get();
  return nullptr;
}

bool PhysicsScene::Owns(const Rigidbody& rigidbody) const { return RecordOf(rigidbody) != nullptr; }

Rigidbody* PhysicsScene::RigidbodyOf(const Collider& collider) const {
  const Body* record = RecordOf(collider.body_);
  if (!record) return nullptr;
  return record->kind == Body::Kind::Rigidbody ? record->rigidbody : record->ridesWith;
}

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
  record.id = world_.CreateBody(desc);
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
    case Body::Kind::Collider: {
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
      return;
    }
    case Body::Kind::Character: {
      const CharacterDesc wanted = CharacterOf(static_cast<CharacterController&>(*record.collider));
      if (!SameCharacter(wanted, record.character)) {
        record.character = wanted;
        CharacterDesc desc = wanted;
        desc.scale = record.scale;
        world_.SetCharacterShape(record.id, desc);
      }
      return;
    }
    case Body::Kind::Rigidbody: break;
  }
  Rigidbody& rigidbody = *record.rigidbody;
  bool rebuild = false;
  for (const Body::Part& part : record.parts) {
    const Collider& collider = *part.collider;
    const Transform& partTransform = collider.GetTransform();
    ShapeDesc shape;
    const bool built = collider.MakeShape(*this, shape);
    if (built != part.built || collider.isTrigger) {
      rebuild = true;
      break;
    }
    if (!built) continue;
    // Only moves of the part relative to the body matter; the body's own moves move it too.
    if (partTransform.GetChangeCount() == part.changeCount && &partTransform != &rigidbody.GetTransform()) {
      shape = part.shape;
    } else {
      shape = InBodySpace(shape, partTransform, rigidbody.GetTransform());
      shape.userData = UserData(&collider);
    }
    if (!ShapesEqual(shape, part.shape)) {
      rebuild = true;
      break;
    }
  }
  if (rebuild) {
    BuildRigidbody(record, nullptr);
    return;
  }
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
  const Vec3 before = transform.GetPosition();
  std::array<CharacterContact, 16> contacts;
  const MoveResult result = world_.MoveCharacter(record->id, motion, contacts);
  transform.SetPosition(result.position);
  SeenOf(*record).changeCount = transform.GetChangeCount();
  record->syncedPosition = transform.GetPosition();
  controller.grounded_ = result.grounded;
  controller.flags_ = static_cast<CollisionFlags>(result.collisionSides);
  const float dt = controller.GetRuntime().DeltaTime();
  controller.velocity_ = dt > 0.0f ? (result.position - before) / dt : Vec3(0.0f);

  // Reported after the move is complete, so a handler may move, disable or destroy anything.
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
    controller.GetGameObject().SendMessage(kOnControllerColliderHit, hit);
  }
}

// [SECTION] Meshes

MeshId PhysicsScene::MeshFor(const Mesh& mesh) {
  MeshEntry& entry = meshes_[mesh.GetId()];
  if (!entry.id.IsNull() && entry.revision == mesh.GetRevision()) return entry.id;
  // Bodies built from the old triangles keep them until they are rebuilt.
  world_.DestroyMesh(entry.id);
  std::vector<glm::vec3> positions;
  positions.reserve(mesh.GetVertices().size());
  for (const Vertex& vertex : mesh.GetVertices()) positions.push_back(vertex.position);
  entry.id = world_.CreateMesh(positions, mesh.GetIndices(), mesh.GetName());
  entry.revision = mesh.GetRevision();
  return entry.id;
}

// [SECTION] PhysicsSettings

PhysicsSettings::PhysicsSettings(Scene& persistentScene) : runtime_(persistentScene.GetRuntime()) {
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
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
    Log::Warn(Str("physics: layers ", layerA, " and ", layerB, " are not both in 0..31; matrix unchanged"));
    return;
  }
  if (ignore) {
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

void PhysicsSettings::Apply() {
  if (Scene* active = runtime_.GetActiveScene())
    if (PhysicsScene* physics = PhysicsScene::Find(*active)) physics->ApplySettings(ignored_, gravity_);
  if (PhysicsScene* physics = PhysicsScene::Find(runtime_.GetPersistentScene()))
    physics->ApplySettings(ignored_, gravity_);
}

}  // namespace hr
