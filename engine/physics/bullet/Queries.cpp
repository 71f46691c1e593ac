// Rays and overlap queries. Results go into the caller's buffers; nothing here allocates.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Str.h"
#include "engine/physics/bullet/ExactCasts.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace hr {

using phys::BodySlot;
using phys::RayStackEntry;
using phys::ToBt;
using phys::ToGlm;

namespace {

// The filter every query applies: layer, trigger rule and the ignored body, read straight from
// the broadphase proxy so rejected bodies cost no narrowphase.
struct QueryRules {
  std::uint32_t layers = ~0u;
  bool skipTriggers = false;
  const btCollisionObject* ignore = nullptr;

  QueryRules(const PhysicsWorld::Impl& w, const QueryFilter& filter)
      : layers(filter.layers.bits), skipTriggers(filter.triggers == TriggerHits::Exclude) {
    if (const BodySlot* slot = w.Find(filter.ignore)) ignore = slot->body.get();
  }

  bool Accepts(const btBroadphaseProxy* proxy) const {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == ignore) return false;
    if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layers) == 0) return false;
    return !skipTriggers || (object->getUserIndex2() & phys::kRoleTrigger) == 0;
  }
};

// Writes one hit in the caller's terms.
void FillHit(const PhysicsWorld::Impl& w, const btCollisionObject* object, int shapeIndex,
             const btVector3& point, const btVector3& normal, float distance, RayHit& hit) {
  const std::uint32_t index = PhysicsWorld::Impl::SlotIndexOf(object);
  const BodySlot& slot = w.slots[index];
  hit.point = ToGlm(point);
  hit.normal = ToGlm(normal);
  hit.distance = distance;
  hit.body = w.IdOf(index);
  hit.userData = slot.userData;
  hit.shapeUserData = slot.shapes.UserDataOf(shapeIndex);
  hit.isTrigger = slot.isTrigger;
}

btVector3 WorldNormal(const btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) {
  return normalInWorldSpace
             ? result.m_hitNormalLocal
             : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
}

int ShapeIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
  return info ? info->m_triangleIndex : -1;
}

class ClosestRay final : public btCollisionWorld::RayResultCallback {
public:
  explicit ClosestRay(const QueryRules& rules) : rules_(rules) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return rules_.Accepts(proxy); }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = result.m_collisionObject;
    normal = WorldNormal(result, normalInWorldSpace);
    shapeIndex = ShapeIndexOf(result.m_localShapeInfo);
    return result.m_hitFraction;
  }

  btVector3 normal{0, 0, 0};
  int shapeIndex = -1;

private:
  const QueryRules& rules_;
};

// Keeps the nearest hits in the caller's buffer, sorted as they arrive, with the hit fraction in
// `distance` until the ray is done. Once the buffer is full the farthest kept hit bounds the ray,
// so Bullet skips everything behind it. For RaycastWalk the first `Delivered()` hits are already
// handed over, so later ones only go behind those; RaycastAll hands over none.
class SortedHitsRay final : public btCollisionWorld::RayResultCallback {
public:
  SortedHitsRay(const PhysicsWorld::Impl& w, const QueryRules& rules, std::span<RayHit> hits)
      : w_(w), rules_(rules), hits_(hits) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return rules_.Accepts(proxy); }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    m_collisionObject = result.m_collisionObject;
    const float fraction = static_cast<float>(result.m_hitFraction);
    std::size_t at = count_;
    if (count_ == hits_.size()) {
      if (at == delivered_ || fraction >= hits_[count_ - 1].distance) return m_closestHitFraction;
      --at;
    } else {
      ++count_;
    }
    while (at > delivered_ && hits_[at - 1].distance > fraction) {
      hits_[at] = hits_[at - 1];
      --at;
    }
    FillHit(w_, result.m_collisionObject, ShapeIndexOf(result.m_localShapeInfo), btVector3(0, 0, 0),
            WorldNormal(result, normalInWorldSpace), fraction, hits_[at]);
    if (count_ == hits_.size()) m_closestHitFraction = hits_[count_ - 1].distance;
    return m_closestHitFraction;
  }

  std::size_t Count() const { return count_; }
  std::size_t Delivered() const { return delivered_; }
  std::size_t Capacity() const { return hits_.size(); }
  // The next hit to hand over, with its fraction still in `distance`.
  RayHit& Next() { return hits_[delivered_]; }
  void MarkDelivered() { ++delivered_; }
  void Stop() { m_closestHitFraction = 0; }

private:
  const PhysicsWorld::Impl& w_;
  const QueryRules& rules_;
  std::span<RayHit> hits_;
  std::size_t count_ = 0;
  std::size_t delivered_ = 0;
};

// The narrowphase of one ray: RayCastShape for the shapes it covers, Bullet's own for the rest.
// Hits reach the callback as btCollisionWorld::rayTest hands them over: only those closer than
// its closest hit so far, with normals in world space.
class RayTarget {
public:
  RayTarget(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
      : from_(from), to_(to), result_(result) {}

  // The fraction of the ray beyond which nothing matters any more.
  btScalar Limit() const { return result_.m_closestHitFraction; }

  void Test(btBroadphaseProxy* proxy) {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result_.needsCollision(proxy)) return;
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& pose = object->getWorldTransform();
    phys::CastHit hit;
    switch (phys::RayCastShape(*shape, pose, from_, to_, hit)) {
      case phys::CastAnswer::Hit:
        if (hit.fraction < result_.m_closestHitFraction) {
          btCollisionWorld::LocalRayResult local(object, nullptr, hit.normal, hit.fraction);
          result_.addSingleResult(local, true);
        }
        break;
      case phys::CastAnswer::Miss: break;
      case phys::CastAnswer::NotHandled:
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from_),
                                        btTransform(btQuaternion::getIdentity(), to_), object, shape, pose,
                                        result_);
        break;
    }
  }

private:
  btVector3 from_;
  btVector3 to_;
  btCollisionWorld::RayResultCallback& result_;
};

// Where the ray from + t * delta, t in 0..limit, enters a box; false when it misses it.
bool EntersBox(const btVector3& from, const btVector3& inverse, const bool (&flat)[3], const btVector3& min,
               const btVector3& max, btScalar limit, btScalar& entry) {
  btScalar enter = 0;
  btScalar exit = limit;
  for (int axis = 0; axis < 3; ++axis) {
    if (flat[axis]) {
      if (from[axis] < min[axis] || from[axis] > max[axis]) return false;
      continue;
    }
    btScalar t0 = (min[axis] - from[axis]) * inverse[axis];
    btScalar t1 = (max[axis] - from[axis]) * inverse[axis];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    exit = std::min(exit, t1);
    if (enter > exit) return false;
  }
  entry = enter;
  return true;
}

// Walks one broadphase tree along the ray, nearer boxes first, skipping every box that begins
// beyond the closest hit so far: unlike Bullet's walk, which visits every box the ray crosses, a
// ray that meets something early stops looking farther on. `stack` is reused between rays.
void WalkTree(const btDbvt& tree, const btVector3& from, const btVector3& to, RayTarget& target,
              std::vector<RayStackEntry>& stack) {
  if (!tree.m_root) return;
  const btVector3 delta = to - from;
  btVector3 inverse(0, 0, 0);
  bool flat[3];
  for (int axis = 0; axis < 3; ++axis) {
    flat[axis] = std::fabs(delta[axis]) < btScalar(1e-12);
    if (!flat[axis]) inverse[axis] = btScalar(1) / delta[axis];
  }
  btScalar entry = 0;
  const btDbvtNode* root = tree.m_root;
  if (!EntersBox(from, inverse, flat, root->volume.Mins(), root->volume.Maxs(), target.Limit(), entry)) return;
  stack.clear();
  stack.push_back({root, entry});
  while (!stack.empty()) {
    const RayStackEntry top = stack.back();
    stack.pop_back();
    if (top.entry > target.Limit()) continue;
    if (top.node->isleaf()) {
      target.Test(static_cast<btBroadphaseProxy*>(top.node->data));
      if (target.Limit() <= 0) return;
      continue;
    }
    RayStackEntry children[2];
    int count = 0;
    for (const btDbvtNode* child : top.node->childs) {
      if (EntersBox(from, inverse, flat, child->volume.Mins(), child->volume.Maxs(), target.Limit(), entry))
        children[count++] = {child, entry};
    }
    if (count == 2 && children[0].entry < children[1].entry) std::swap(children[0], children[1]);
    for (int i = 0; i < count; ++i) stack.push_back(children[i]);  // the nearer one on top
  }
}

void CastRay(const PhysicsWorld::Impl& w, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result) {
  RayTarget target(from, to, result);
  for (const btDbvt& tree : w.broadphase.m_sets) WalkTree(tree, from, to, target, w.rayStack);
}

// A ray clipped to where it can still meet something: the given length, or the world's bounds
// for an unlimited one. Long rays keep their hit fractions precise this way.
struct ClippedRay {
  btVector3 from;
  btVector3 to;
  btScalar length = 0;  // metres, 0 when there is nothing to test
};

ClippedRay ClipRay(const btDbvtBroadphase& broadphase, glm::vec3 origin, glm::vec3 direction,
                   float maxDistance) {
  ClippedRay ray;
  if (!phys::IsFinite(origin) || !phys::IsFinite(direction) || std::isnan(maxDistance) ||
      !(maxDistance > 0.0f)) {
    if (!phys::IsFinite(origin) || !phys::IsFinite(direction) || std::isnan(maxDistance))
      Log::WarnOnce("physics:ray", "physics: a ray with non-finite origin, direction or length was ignored");
    return ray;
  }
  const float directionLength = glm::length(direction);
  if (directionLength < 1e-12f) return ray;
  const btVector3 from = ToBt(origin);
  const btVector3 dir = ToBt(direction / directionLength);

  btVector3 worldMin, worldMax;
  broadphase.getBroadphaseAabb(worldMin, worldMax);
  worldMin -= btVector3(1, 1, 1);
  worldMax += btVector3(1, 1, 1);
  btScalar enter = 0;
  btScalar exit = std::isfinite(maxDistance) ? btScalar(maxDistance) : BT_LARGE_FLOAT;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::fabs(dir[axis]) < btScalar(1e-12)) {
      if (from[axis] < worldMin[axis] || from[axis] > worldMax[axis]) return ray;
      continue;
    }
    btScalar t0 = (worldMin[axis] - from[axis]) / dir[axis];
    btScalar t1 = (worldMax[axis] - from[axis]) / dir[axis];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    exit = std::min(exit, t1);
  }
  if (enter > exit) return ray;
  // Hits are measured from the true origin, so only the far end moves.
  ray.from = from;
  ray.to = from + dir * exit;
  ray.length = exit;
  return ray;
}

}  // namespace

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RayHit& hit,
                           const QueryFilter& filter) const {
  const Impl& w = *impl_;
  const ClippedRay ray = ClipRay(w.broadphase, origin, direction, maxDistance);
  if (ray.length <= 0) return false;
  const QueryRules rules(w, filter);
  ClosestRay callback(rules);
  CastRay(w, ray.from, ray.to, callback);
  if (!callback.hasHit()) return false;
  const btScalar fraction = callback.m_closestHitFraction;
  FillHit(w, callback.m_collisionObject, callback.shapeIndex, ray.from.lerp(ray.to, fraction),
          callback.normal, static_cast<float>(fraction * ray.length), hit);
  return true;
}

namespace {

// Walks both broadphase trees at once, the box the ray enters first always next, so a hit is
// final as soon as no box left begins before it: hits go out nearest first while the walk goes
// on, and it ends as soon as the caller has seen enough.
std::size_t WalkRay(const PhysicsWorld::Impl& w, const ClippedRay& ray, SortedHitsRay& result,
                    HitVisitor<RayHit> visit) {
  const btVector3 delta = ray.to - ray.from;
  btVector3 inverse(0, 0, 0);
  bool flat[3];
  for (int axis = 0; axis < 3; ++axis) {
    flat[axis] = std::fabs(delta[axis]) < btScalar(1e-12);
    if (!flat[axis]) inverse[axis] = btScalar(1) / delta[axis];
  }
  RayTarget target(ray.from, ray.to, result);
  // A heap with the nearest entry on top.
  const auto later = [](const RayStackEntry& a, const RayStackEntry& b) { return a.entry > b.entry; };
  std::vector<RayStackEntry>& heap = w.rayStack;
  heap.clear();
  btScalar entry = 0;
  for (const btDbvt& tree : w.broadphase.m_sets) {
    const btDbvtNode* root = tree.m_root;
    if (root && EntersBox(ray.from, inverse, flat, root->volume.Mins(), root->volume.Maxs(), target.Limit(), entry)) {
      heap.push_back({root, entry});
      std::push_heap(heap.begin(), heap.end(), later);
    }
  }
  std::size_t visited = 0;
  while (true) {
    // Hand over every hit no box still to open can come before.
    const btScalar bound = heap.empty() ? BT_LARGE_FLOAT : heap.front().entry;
    while (result.Delivered() < result.Count() && result.Next().distance <= bound) {
      RayHit& hit = result.Next();
      hit.point = ToGlm(ray.from.lerp(ray.to, hit.distance));
      hit.distance *= static_cast<float>(ray.length);
      result.MarkDelivered();
      ++visited;
      if (!visit(hit)) return visited;
    }
    if (heap.empty() || visited == result.Capacity()) return visited;
    std::pop_heap(heap.begin(), heap.end(), later);
    const RayStackEntry top = heap.back();
    heap.pop_back();
    if (top.entry > target.Limit()) continue;
    if (top.node->isleaf()) {
      target.Test(static_cast<btBroadphaseProxy*>(top.node->data));
      continue;
    }
    for (const btDbvtNode* child : top.node->childs) {
      if (EntersBox(ray.from, inverse, flat, child->volume.Mins(), child->volume.Maxs(), target.Limit(), entry)) {
        heap.push_back({child, entry});
        std::push_heap(heap.begin(), heap.end(), later);
      }
    }
  }
}

}  // namespace

std::size_t PhysicsWorld::RaycastWalk(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                      std::size_t maxHits, HitVisitor<RayHit> visit,
                                      const QueryFilter& filter) const {
  const Impl& w = *impl_;
  constexpr std::size_t kMostHits = 64;
  RayHit hits[kMostHits];
  maxHits = std::min(maxHits, kMostHits);
  if (maxHits == 0) return 0;
  const ClippedRay ray = ClipRay(w.broadphase, origin, direction, maxDistance);
  if (ray.length <= 0) return 0;
  const QueryRules rules(w, filter);
  SortedHitsRay result(w, rules, std::span<RayHit>(hits, maxHits));
  return WalkRay(w, ray, result, visit);
}

std::size_t PhysicsWorld::RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                     std::span<RayHit> hits, const QueryFilter& filter) const {
  const Impl& w = *impl_;
  if (hits.empty()) return 0;
  const ClippedRay ray = ClipRay(w.broadphase, origin, direction, maxDistance);
  if (ray.length <= 0) return 0;
  const QueryRules rules(w, filter);
  SortedHitsRay callback(w, rules, hits);
  CastRay(w, ray.from, ray.to, callback);
  const std::size_t count = callback.Count();
  for (std::size_t i = 0; i < count; ++i) {
    RayHit& hit = hits[i];
    hit.point = ToGlm(ray.from.lerp(ray.to, hit.distance));
    hit.distance *= static_cast<float>(ray.length);
  }
  return count;
}

namespace {

// Collects each body whose shapes overlap the query object once.
class OverlapCollector final : public btCollisionWorld::ContactResultCallback {
public:
  OverlapCollector(const PhysicsWorld::Impl& w, const QueryRules& rules,
                   const btCollisionObject* query, std::span<OverlapHit> hits)
      : w_(w), rules_(rules), query_(query), hits_(hits) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return count_ < hits_.size() && rules_.Accepts(proxy);
  }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int,
                           int index0, const btCollisionObjectWrapper* wrap1, int,
                           int index1) override {
    if (point.getDistance() > 0 || count_ == hits_.size()) return 0;
    const bool queryIsFirst = wrap0->getCollisionObject() == query_;
    const btCollisionObject* other = queryIsFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
    const std::uint32_t index = PhysicsWorld::Impl::SlotIndexOf(other);
    const BodyId id = w_.IdOf(index);
    for (std::size_t i = 0; i < count_; ++i)
      if (hits_[i].body == id) return 0;
    const BodySlot& slot = w_.slots[index];
    OverlapHit& hit = hits_[count_++];
    hit.body = id;
    hit.userData = slot.userData;
    hit.shapeUserData = slot.shapes.UserDataOf(queryIsFirst ? index1 : index0);
    hit.isTrigger = slot.isTrigger;
    return 0;
  }

  std::size_t Count() const { return count_; }

private:
  const PhysicsWorld::Impl& w_;
  const QueryRules& rules_;
  const btCollisionObject* query_;
  std::span<OverlapHit> hits_;
  std::size_t count_ = 0;
};

std::size_t Overlap(PhysicsWorld::Impl& w, btCollisionShape& shape, const btTransform& pose,
                    std::span<OverlapHit> hits, const QueryFilter& filter) {
  if (hits.empty()) return 0;
  w.queryObject.setCollisionShape(&shape);
  w.queryObject.setWorldTransform(pose);
  const QueryRules rules(w, filter);
  OverlapCollector collector(w, rules, &w.queryObject, hits);
  w.world.contactTest(&w.queryObject, collector);
  return collector.Count();
}

}  // namespace

std::size_t PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, std::span<OverlapHit> hits,
                                        const QueryFilter& filter) const {
  if (!phys::IsFinite(center) || !std::isfinite(radius)) {
    Log::WarnOnce("physics:overlap", "physics: an overlap query with non-finite values was ignored");
    return 0;
  }
  if (!(radius > 0.0f)) return 0;
  Impl& w = *impl_;
  w.querySphere.SetRadius(radius);
  return Overlap(w, w.querySphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), hits, filter);
}

std::size_t PhysicsWorld::OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation,
                                     std::span<OverlapHit> hits, const QueryFilter& filter) const {
  if (!phys::IsFinite(center) || !phys::IsFinite(halfExtents) || !phys::IsFinite(rotation) ||
      glm::length(rotation) < 1e-6f) {
    Log::WarnOnce("physics:overlap", "physics: an overlap query with non-finite values was ignored");
    return 0;
  }
  if (!(halfExtents.x > 0.0f && halfExtents.y > 0.0f && halfExtents.z > 0.0f)) return 0;
  Impl& w = *impl_;
  w.queryBox.SetHalfExtents(ToBt(halfExtents));
  return Overlap(w, w.queryBox, ToBt(center, glm::normalize(rotation)), hits, filter);
}

}  // namespace hr
