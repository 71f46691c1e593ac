// PhysicsScene: the scene system itself and its records, one per world body, with the change
// tags that lead a moved object to them; and the world's copies of meshes. How components become
// bodies is in PhysicsSceneBodies.cpp, the step and what it sends in PhysicsSceneStep.cpp.
//
// [SECTION] Construction
// [SECTION] Records
// [SECTION] Meshes
#include "engine/physics/PhysicsScene.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSceneInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"

namespace hr {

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

// [SECTION] Records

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

}  // namespace hr
