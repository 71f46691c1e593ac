// PhysicsScene: the physics world of one scene and the bookkeeping between its physics
// components and the world's bodies. Made on first use; the runtime's physics hook steps the
// active and the persistent scene's after every fixed step's OnFixedUpdate:
//   1. bodies follow what code changed since the last look (transforms, scale, layers, fields);
//   2. the world steps;
//   3. dynamic bodies' poses go back to their transforms (and Rigidbody::velocity);
//   4. trigger and collision messages go out (see Collision.h); a handler may create, move,
//      deactivate or destroy objects: what it removes receives nothing more.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace hr {

class CharacterController;
class Collider;
class Mesh;
class Rigidbody;

class PhysicsScene final : public SceneSystem {
public:
  explicit PhysicsScene(Scene& scene);
  ~PhysicsScene() override;

  static PhysicsScene& Of(Scene& scene);
  static PhysicsScene* Find(const Scene& scene);

  PhysicsWorld& GetWorld() { return world_; }

  // The physics part of one fixed step (steps 1 to 4 above).
  void FixedStep(float dtSeconds);
  // Step 1 for transforms and layers only: queries call it, so they see objects where they are.
  void SyncTransforms();

  // [SECTION] Used by the physics components
  void Enable(Collider& collider);
  void Disable(Collider& collider);
  void Enable(Rigidbody& rigidbody);
  // `rehome`: its colliders get bodies of their own again (false when they go elsewhere too).
  void Disable(Rigidbody& rigidbody, bool rehome = true);
  bool Owns(const Collider& collider) const;
  bool Owns(const Rigidbody& rigidbody) const;
  Rigidbody* RigidbodyOf(const Collider& collider) const;
  // The collider a hit or an event names by its shape's user data.
  static Collider* ColliderOf(std::uint64_t shapeUserData) {
    return reinterpret_cast<Collider*>(static_cast<std::uintptr_t>(shapeUserData));
  }
  // Hands the rigid body's field changes to the world first (forces read its velocity).
  void SyncRigidbody(Rigidbody& rigidbody);
  void MoveKinematic(Rigidbody& rigidbody, const Vec3& position, const Quat& rotation);
  // Moves the character and sets its grounded flag, collision flags and velocity, then sends
  // its controller hits.
  void Move(CharacterController& controller, const Vec3& motion);
  // The world's copy of a mesh's triangles, made once per mesh revision; null when it has none.
  MeshId MeshFor(const Mesh& mesh);
  // The layer matrix or gravity of the runtime changed.
  void ApplySettings(const std::uint32_t (&ignoredLayers)[32], const Vec3& gravity);

private:
  struct Body;

  Body* RecordOf(BodyId id) const;
  Body* RecordOf(const Rigidbody& rigidbody) const;
  Body& NewRecord(GameObject& object);
  void DeleteRecord(Body& record);
  void CreateColliderBody(Body& record);
  void CreateCharacterBody(Body& record);
  void BuildRigidbody(Body& record, const Collider* leaving);
  void GatherParts(Body& record, const Collider* leaving);
  void SyncPose(Body& record);
  void SyncFields(Body& record);
  void SyncColliderFields(Body& record);
  void SyncCharacterFields(Body& record);
  void SyncRigidbodyFields(Body& record);
  // Whether a part of a rigid body changed its shape, or its place in the body: a rebuild.
  bool PartsChanged(const Body& record);
  void WriteBack();
  void Deliver();
  bool Receives(const Collider& collider) const;
  void Send(std::string_view message, Collider& self, Collider& other, const PhysicsEvent& event, bool flip);

  // What a record last saw of its object, kept apart from the records and in their order: every
  // query compares all of them with their objects, and this walk is all it reads.
  struct Seen {
    const GameObject* object = nullptr;
    std::uint32_t changeCount = 0;  // of the object's transform
    int layer = 0;
    // Made since the last fixed step: code that has just added a component sets its fields
    // next, so queries look at the fields of fresh records too.
    bool fresh = true;
  };
  inline Seen& SeenOf(const Body& record);  // defined in PhysicsSceneInternal.h
  // Objects with records carry a change tag: an index into `followed_`, whose entry lists the
  // object's records. Queries then look only at what the scene's change list names.
  struct Followed {
    GameObject* object = nullptr;  // null: a free tag
    Body* first = nullptr;         // its records, linked through Body::nextOnObject
  };
  void Follow(Body& record);
  void Unfollow(Body& record);
  // Brings the records of every object on the change list up to date and empties it.
  void SyncChanged();

  Scene& scene_;
  PhysicsWorld world_;
  std::vector<std::unique_ptr<Body>> records_;
  std::vector<Seen> seen_;  // by record index
  std::vector<Followed> followed_;      // by change tag
  std::vector<std::uint32_t> freeTags_;
  bool anyFresh_ = false;  // a record was made since the last fixed step
  struct MeshEntry {
    std::uint64_t revision = 0;
    MeshId id;
  };
  std::unordered_map<std::uint64_t, MeshEntry> meshes_;  // by mesh resource id
};

// The physics settings of one runtime (the layer matrix and gravity) and its fixed-step hook.
// Lives in the persistent scene, so it lasts as long as the runtime.
class PhysicsSettings final : public SceneSystem {
public:
  explicit PhysicsSettings(Scene& persistentScene);

  static PhysicsSettings& Of(Runtime& runtime);

  void SetIgnored(int layerA, int layerB, bool ignore);
  bool IsIgnored(int layerA, int layerB) const;
  void SetGravity(const Vec3& gravity);
  const Vec3& GetGravity() const { return gravity_; }
  const std::uint32_t (&IgnoredLayers() const)[32] { return ignored_; }

private:
  void Apply();

  Runtime& runtime_;
  std::uint32_t ignored_[32] = {};  // row n: the layers layer n passes through
  Vec3 gravity_{0.0f, -9.81f, 0.0f};
  FrameHook stepHook_;  // steps the active and the persistent scene's worlds
};

}  // namespace hr
