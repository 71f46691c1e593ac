/*
 * Answers scene queries by calling the scene's PhysicsWorld and translating its raw hits into
 * results that name colliders. The queries share one path: QueryWorld brings the bodies up to
 * date, FilterOf packs the layers and trigger choice, and Fill or Collect maps shape user data
 * back to colliders. In a scene without physics, or inside a ray walk's visitor, they find
 * nothing. The layer matrix and gravity calls go to PhysicsSettings instead, which serves the
 * whole runtime.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsScene.h"

namespace hr {

GameObject* RaycastHit::GetGameObject() const {
  Collider* hit = collider.Get();
  return hit ? &hit->GetGameObject() : nullptr;
}

Rigidbody* RaycastHit::GetRigidbody() const {
  Collider* hit = collider.Get();
  return hit ? hit->GetAttachedRigidbody() : nullptr;
}

// Reads the collider's present flag, not the one at the time of the hit; false once the collider
// is gone.
bool RaycastHit::IsTrigger() const {
  Collider* hit = collider.Get();
  return hit && hit->isTrigger;
}

namespace {

// Set while a ray walk hands a hit to its visitor: a query then would move bodies (it syncs the
// scene first) under the walk.
thread_local bool tWalking = false;

// The scene's world with every collider where its transform is now; null when the scene has
// no physics yet (nothing to hit).
PhysicsWorld* QueryWorld(Scene& scene) {
  if (tWalking) {
    Log::WarnOnce("physics:walk-query", "physics: a query from inside a ray walk's visitor was refused");
    return nullptr;
  }
  // Find rather than Of, so a query does not set up physics in a scene that has none.
  PhysicsScene* physics = PhysicsScene::Find(scene);
  if (!physics) return nullptr;
  // Must come before the world is used, or rays and overlaps would test poses from before code's
  // latest moves.
  physics->SyncTransforms();
  return &physics->GetWorld();
}

QueryFilter FilterOf(LayerMask layers, QueryTriggerInteraction triggers) {
  QueryFilter filter;
  filter.layers = layers;
  filter.triggers = triggers == QueryTriggerInteraction::Ignore ? TriggerHits::Exclude : TriggerHits::Include;
  return filter;
}

void Fill(const hr::RayHit& from, RaycastHit& to) {
  to.point = from.point;
  to.normal = from.normal;
  to.distance = from.distance;
  // PhysicsScene stored the collider's address as the shape's user data when it built the body.
  to.collider = PhysicsScene::ColliderOf(from.shapeUserData);
}

}  // namespace

bool Physics::Raycast(Scene& scene, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance, LayerMask layers, QueryTriggerInteraction triggers) {
  PhysicsWorld* world = QueryWorld(scene);
  RayHit found;
  // On a miss `hit` keeps its old contents, so callers must check the result first.
  if (!world || !world->Raycast(origin, direction, maxDistance, found, FilterOf(layers, triggers))) return false;
  Fill(found, hit);
  return true;
}

std::size_t Physics::RaycastAll(Scene& scene, const Vec3& origin, const Vec3& direction,
                                std::span<RaycastHit> hits, float maxDistance, LayerMask layers,
                                QueryTriggerInteraction triggers) {
  PhysicsWorld* world = QueryWorld(scene);
  if (!world || hits.empty()) return 0;
  // The world's hits in batches on the stack; the usual 64-entry buffer is one batch.
  constexpr std::size_t kBatch = 64;
  RayHit found[kBatch];
  // A buffer of 10 asks for 10 hits, one of 200 for 64; entries past the returned count are left
  // untouched.
  const std::size_t wanted = std::min(hits.size(), kBatch);
  const std::size_t count =
      world->RaycastAll(origin, direction, maxDistance, std::span<RayHit>(found, wanted), FilterOf(layers, triggers));
  for (std::size_t i = 0; i < count; ++i) Fill(found[i], hits[i]);
  return count;
}

std::size_t Physics::RaycastWalk(Scene& scene, const Vec3& origin, const Vec3& direction,
                                 std::span<RaycastHit> hits, HitVisitor<RaycastHit> visit, float maxDistance,
                                 LayerMask layers, QueryTriggerInteraction triggers) {
  PhysicsWorld* world = QueryWorld(scene);
  if (!world || hits.empty()) return 0;
  std::size_t written = 0;
  const auto each = [&](const RayHit& found) {
    // Counted before the visitor runs, so the hit that ends the walk is included in the result.
    RaycastHit& hit = hits[written++];
    Fill(found, hit);
    // Raised only around the visitor, the one moment when outside code runs during the walk.
    tWalking = true;
    const bool more = visit(hit);
    tWalking = false;
    return more;
  };
  // Passing hits.size() as the limit is what keeps `written` inside the caller's buffer.
  return world->RaycastWalk(origin, direction, maxDistance, hits.size(), each, FilterOf(layers, triggers));
}

namespace {

// Does no bounds check: callers must cap the world's hits at the size of `out`, as both overlap
// queries do.
std::size_t Collect(std::span<const OverlapHit> found, std::span<Ref<Collider>> out) {
  for (std::size_t i = 0; i < found.size(); ++i) out[i] = PhysicsScene::ColliderOf(found[i].shapeUserData);
  return found.size();
}

}  // namespace

std::size_t Physics::OverlapSphere(Scene& scene, const Vec3& center, float radius,
                                   std::span<Ref<Collider>> found, LayerMask layers,
                                   QueryTriggerInteraction triggers) {
  PhysicsWorld* world = QueryWorld(scene);
  if (!world || found.empty()) return 0;
  // At most 64 colliders come back however large `found` is, so a result of 64 may mean that more
  // overlap.
  constexpr std::size_t kBatch = 64;
  OverlapHit hits[kBatch];
  const std::size_t count = world->OverlapSphere(center, radius, std::span<OverlapHit>(hits, std::min(found.size(), kBatch)),
                                                 FilterOf(layers, triggers));
  return Collect(std::span<const OverlapHit>(hits, count), found);
}

std::size_t Physics::OverlapBox(Scene& scene, const Vec3& center, const Vec3& halfExtents,
                                const Quat& rotation, std::span<Ref<Collider>> found, LayerMask layers,
                                QueryTriggerInteraction triggers) {
  PhysicsWorld* world = QueryWorld(scene);
  if (!world || found.empty()) return 0;
  constexpr std::size_t kBatch = 64;
  OverlapHit hits[kBatch];
  // Takes half extents, unlike BoxCollider::size: a box 2 metres wide is 1 here.
  const std::size_t count = world->OverlapBox(center, halfExtents, rotation,
                                              std::span<OverlapHit>(hits, std::min(found.size(), kBatch)),
                                              FilterOf(layers, triggers));
  return Collect(std::span<const OverlapHit>(hits, count), found);
}

void Physics::IgnoreLayerCollision(Runtime& runtime, int layerA, int layerB, bool ignore) {
  // Order does not matter, as both layers' rows are updated: 3 and 5 set bit 5 of row 3 and bit 3
  // of row 5. A layer outside 0..31 logs a warning and changes nothing.
  PhysicsSettings::Of(runtime).SetIgnored(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(Runtime& runtime, int layerA, int layerB) {
  // Answers false for a layer outside 0..31.
  return PhysicsSettings::Of(runtime).IsIgnored(layerA, layerB);
}

// A non-finite vector is refused with a warning and the old gravity stays. Otherwise the active
// and persistent scenes get it at once, and a PhysicsScene created later reads it in its
// constructor.
void Physics::SetGravity(Runtime& runtime, const Vec3& gravity) { PhysicsSettings::Of(runtime).SetGravity(gravity); }

Vec3 Physics::GetGravity(Runtime& runtime) { return PhysicsSettings::Of(runtime).GetGravity(); }

}  // namespace hr
