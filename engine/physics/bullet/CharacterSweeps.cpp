// The sweeps of a character's move.
//
// A move asks the broadphase once for everything within reach of all its sweeps; each sweep
// then tests only those of them its own path touches. Exact tests stand in for Bullet's sweep
// of a pair where the geometry is simple: another upright character (the capsule's centre
// against the two capsules' sum, itself a capsule), a level box top met straight from above
// (the downward pass, almost always onto the floor), a box the whole sweep stays beyond one
// face of, and any box turned about the vertical only (the centre against the box grown by the
// capsule, a rounded box). The rest is Bullet's, as is every sweep that starts touching.
//
// [SECTION] Callbacks
// [SECTION] Exact tests
// [SECTION] CharacterSweeps
#include "engine/physics/bullet/CharacterSweeps.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet/ExactCasts.h"

namespace hr::phys {
namespace {

// [SECTION] Callbacks

constexpr btScalar kParallel = btScalar(1e-4);  // hits this close to parallel do not block
// A box face whose normal is this close to straight up counts as level.
constexpr btScalar kLevelCos = btScalar(0.99999);
// Closer than this at the start, the real sweep decides (it may start in contact).
constexpr btScalar kMinDrop = btScalar(1e-4);
// Landing this close to the rim of a box's flat top, the real sweep decides (rounded edges).
constexpr btScalar kRimInset = btScalar(1e-3);

// Closest blocking hit of the capsule: not itself, not a trigger, on a layer its own collides
// with, and only surfaces the motion runs into (a sweep leaving a surface must not stop on it).
class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
public:
  SweepCallback(const MoverRules& rules, const btVector3& direction)
      : rules_(rules), direction_(direction) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return rules_.Blocks(proxy); }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    const btVector3 normal =
        normalInWorldSpace ? result.m_hitNormalLocal
                           : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    if (normal.dot(direction_) > -kParallel) return m_closestHitFraction;
    m_closestHitFraction = result.m_hitFraction;
    hit.hit = true;
    hit.fraction = result.m_hitFraction;
    hit.normal = normal;
    hit.point = result.m_hitPointLocal;  // Bullet reports sweep points in world space
    hit.object = result.m_hitCollisionObject;
    hit.shapeIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    return result.m_hitFraction;
  }

  SweepHit hit;

private:
  const MoverRules& rules_;
  btVector3 direction_;
};

// What the broadphase holds that could block the capsule inside a box of space, up to
// kMaxCandidates of them.
class CandidateQuery final : public btBroadphaseAabbCallback {
public:
  CandidateQuery(const MoverRules& rules, std::array<Candidate, kMaxCandidates>& found)
      : rules_(rules), found_(found) {}

  bool process(const btBroadphaseProxy* proxy) override {
    if (!rules_.Blocks(proxy)) return true;
    if (count == found_.size()) {
      overflow = true;
      return true;
    }
    found_[count++] = {static_cast<btCollisionObject*>(proxy->m_clientObject), proxy->m_aabbMin,
                       proxy->m_aabbMax};
    return true;
  }

  std::size_t count = 0;
  bool overflow = false;

private:
  const MoverRules& rules_;
  std::array<Candidate, kMaxCandidates>& found_;
};

// The static solids (not triggers, not moving) within a box, for a character's list of them.
class StaticSolidQuery final : public btBroadphaseAabbCallback {
public:
  StaticSolidQuery(const MoverRules& rules, SolidCache& solids) : rules_(rules), solids_(solids) {
    solids_.count = 0;
    solids_.overflow = false;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!(object->getUserIndex2() & kRoleStatic) || !rules_.Blocks(proxy)) return true;
    if (solids_.count == solids_.objects.size()) {
      solids_.overflow = true;
      return true;
    }
    solids_.objects[solids_.count++] = object;
    return true;
  }

private:
  const MoverRules& rules_;
  SolidCache& solids_;
};

// Whether the box `min`..`max` lies inside `outerMin`..`outerMax`.
bool Contains(const btVector3& outerMin, const btVector3& outerMax, const btVector3& min, const btVector3& max) {
  return outerMin.x() <= min.x() && outerMin.y() <= min.y() && outerMin.z() <= min.z() && max.x() <= outerMax.x() &&
         max.y() <= outerMax.y() && max.z() <= outerMax.z();
}

bool Overlaps(const Candidate& c, const btVector3& min, const btVector3& max) {
  return c.min.x() <= max.x() && c.max.x() >= min.x() && c.min.y() <= max.y() && c.max.y() >= min.y() &&
         c.min.z() <= max.z() && c.max.z() >= min.z();
}

// [SECTION] Exact tests

// A box the whole sweep stays clear of cannot block it: the floor under a character walking or
// stepping up, walls and pillars it walks past or has not reached yet.
bool ClearOf(const CharacterState& c, const btCollisionObject& other, const btVector3& from,
             const btVector3& motion) {
  const btCollisionShape* shape = other.getCollisionShape();
  if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  const auto& box = *static_cast<const btBoxShape*>(shape);
  return phys::CapsuleClearOfBox(box.getHalfExtentsWithMargin(), other.getWorldTransform(), from,
                                 c.height * btScalar(0.5) - c.radius, c.radius, motion);
}

// Two upright capsules: the moving centre against the capsule that is their sum (the other's
// core lengthened by this one's, the radii added). False when they touch or overlap already:
// Bullet's sweep then decides, as it does about being in contact.
bool SweepPastCharacter(const CharacterState& c, const btCollisionObject& other, const btVector3& from,
                        const btVector3& to, SweepCallback& callback) {
  const btCollisionShape* shape = other.getCollisionShape();
  if (shape->getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
  const auto& capsule = *static_cast<const btCapsuleShape*>(shape);
  const btTransform& pose = other.getWorldTransform();
  if (capsule.getUpAxis() != 1 || pose.getBasis() != btMatrix3x3::getIdentity()) return false;
  const btScalar ownHalf = c.height * btScalar(0.5) - c.radius;
  const btScalar reachHalf = ownHalf + capsule.getHalfHeight();
  const btScalar radius = c.radius + capsule.getRadius();
  const btVector3& centre = pose.getOrigin();
  btVector3 offset = from - centre;
  const btScalar above = std::max(btScalar(0), std::fabs(offset.y()) - reachHalf);
  offset.setY(0);
  if (offset.length2() + above * above <= radius * radius * btScalar(1.0001)) return false;
  phys::CastHit hit;
  if (!phys::RayCastCapsule(from, to, centre + kUp * reachHalf, centre - kUp * reachHalf, radius, hit)) return true;
  if (!(hit.fraction < callback.m_closestHitFraction)) return true;
  // Where the two surfaces meet: on the other's core at this one's height, out by its radius.
  const btVector3 at = from.lerp(to, hit.fraction);
  const btScalar h = capsule.getHalfHeight();
  const btVector3 core = centre + kUp * btClamped(at.y() - centre.y(), -h, h);
  btCollisionWorld::LocalConvexResult result(&other, nullptr, hit.normal, core + hit.normal * capsule.getRadius(),
                                             hit.fraction);
  callback.addSingleResult(result, true);
  return true;
}

// A box turned about the vertical only, met from clear of it: the exact sweep, against the box
// with the rounded edges Bullet gives it.
bool SweepPastBox(const CharacterState& c, const btCollisionObject& other, const btVector3& from,
                  const btVector3& motion, SweepCallback& callback) {
  const btCollisionShape* shape = other.getCollisionShape();
  if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  const auto& box = *static_cast<const btBoxShape*>(shape);
  phys::CastHit hit;
  btVector3 point;
  switch (phys::SweepCapsuleBox(box.getHalfExtentsWithoutMargin(), box.getMargin(), other.getWorldTransform(),
                                from, c.height * btScalar(0.5) - c.radius, c.radius, motion, hit, point)) {
    case phys::CastAnswer::NotHandled: return false;
    case phys::CastAnswer::Miss: return true;
    case phys::CastAnswer::Hit: break;
  }
  if (hit.fraction < callback.m_closestHitFraction) {
    btCollisionWorld::LocalConvexResult result(&other, nullptr, hit.normal, point, hit.fraction);
    callback.addSingleResult(result, true);
  }
  return true;
}

// The capsule dropping straight down by up to `reach` onto a box whose top is level: it meets
// the top plane with the lowest point of its bottom sphere, and when that point lands on the
// flat part of the top, nothing of the box can come first (the box lies below that plane).
// False when the geometry does not settle it (a tilted box, a landing near the rim, a start in
// contact); `hit` is then untouched.
bool DropOntoBox(const CharacterState& c, const btCollisionObject& box, const btVector3& from, btScalar reach,
                 SweepHit& hit) {
  const btCollisionShape* shape = box.getCollisionShape();
  if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  const btBoxShape& boxShape = *static_cast<const btBoxShape*>(shape);
  const btTransform& pose = box.getWorldTransform();
  const btMatrix3x3& basis = pose.getBasis();
  int axis = -1;
  btVector3 normal;
  for (int k = 0; k < 3; ++k) {
    const btVector3 column = basis.getColumn(k);
    if (std::fabs(column.y()) >= kLevelCos) {
      axis = k;
      normal = column.y() > 0 ? column : -column;
      break;
    }
  }
  if (axis < 0) return false;
  const btVector3 inner = boxShape.getHalfExtentsWithoutMargin();
  const btScalar top = normal.dot(pose.getOrigin()) + inner[axis] + boxShape.getMargin();
  const btScalar radius = c.radius;
  const btVector3 sphere = from - kUp * (c.height * btScalar(0.5) - radius);
  const btScalar drop = (normal.dot(sphere) - top - radius) / normal.y();
  if (drop < kMinDrop) return false;
  if (drop > reach) {
    hit = {};  // the whole box lies below where the capsule stops
    return true;
  }
  const btVector3 point = sphere - kUp * drop - normal * radius;
  const btVector3 local = pose.invXform(point);
  for (int k = 0; k < 3; ++k)
    if (k != axis && std::fabs(local[k]) > inner[k] - kRimInset) return false;
  hit.hit = true;
  hit.fraction = drop / reach;
  hit.normal = normal;
  hit.point = point;
  hit.object = &box;
  hit.shapeIndex = -1;
  return true;
}

}  // namespace

// [SECTION] CharacterSweeps

CharacterSweeps::CharacterSweeps(PhysicsWorld::Impl& w, BodySlot& slot)
    : w_(w),
      c_(*slot.character),
      shape_(static_cast<const btConvexShape*>(slot.shapes.root)),
      rules_{slot.body.get(), w.layerMatrix[slot.layer], slot.owner} {
  halfExtents_ = c_.halfExtents;
}

void CharacterSweeps::FindCandidates(const btVector3& position, const btVector3& below, const btVector3& above) {
  const btVector3 min = position - halfExtents_ - below;
  const btVector3 max = position + halfExtents_ + above;
  candidateCount_ = 0;
  askBroadphase_ = false;
  if (GatherNear(min, max)) return;
  nearDynamic_ = true;  // as far as it knows
  CandidateQuery query(rules_, candidates_);
  w_.broadphase.aabbTest(min, max, query);
  candidateCount_ = query.count;
  askBroadphase_ = query.overflow;
}

bool CharacterSweeps::GatherNear(const btVector3& min, const btVector3& max) {
  if (w_.movingSolids.size() > kMaxScannedMovers) return false;
  const CharacterGrid& grid = w_.grid;
  const std::int32_t x0 = CharacterGrid::CellOf(min.x() - grid.reachX);
  const std::int32_t x1 = CharacterGrid::CellOf(max.x() + grid.reachX);
  const std::int32_t z0 = CharacterGrid::CellOf(min.z() - grid.reachZ);
  const std::int32_t z1 = CharacterGrid::CellOf(max.z() + grid.reachZ);
  if ((std::int64_t{x1} - x0 + 1) * (std::int64_t{z1} - z0 + 1) > CharacterGrid::kMaxCellsPerQuery) return false;
  SolidCache& solids = c_.solids;
  if (solids.revision != w_.solidChanges || solids.mask != rules_.mask || !Contains(solids.min, solids.max, min, max))
    RefreshSolids(min, max);
  if (solids.overflow) return false;

  for (std::uint32_t i = 0; i < solids.count; ++i) Offer(solids.objects[i], min, max);
  for (const std::uint32_t index : w_.movingSolids) {
    const btRigidBody* body = w_.slots[index].body.get();
    const btBroadphaseProxy* proxy = body->getBroadphaseHandle();
    if (!proxy || !rules_.Blocks(proxy)) continue;
    const std::size_t before = candidateCount_;
    Offer(body, min, max);
    nearDynamic_ = nearDynamic_ || (candidateCount_ != before && (body->getUserIndex2() & kRoleDynamic));
  }
  if (grid.filed > 1) {
    for (std::int32_t z = z0; z <= z1; ++z) {
      for (std::int32_t x = x0; x <= x1; ++x) {
        const std::uint64_t cell = CharacterGrid::Key(x, z);
        for (std::uint32_t index = grid.heads[grid.BucketOf(cell)]; index != kNoSlot;) {
          const GridItem& other = grid.items[index];
          index = other.next;
          if (other.cell != cell) continue;  // another cell of the same bucket
          // As MoverRules::Blocks has it; characters are never triggers.
          if (other.object == rules_.self || !(other.group & rules_.mask) ||
              (rules_.owner != 0 && other.owner == rules_.owner))
            continue;
          Offer(other.object, other.min, other.max, min, max);
        }
      }
    }
  }
  return true;
}

void CharacterSweeps::RefreshSolids(const btVector3& min, const btVector3& max) {
  SolidCache& solids = c_.solids;
  const btVector3 margin(SolidCache::kMargin, SolidCache::kMargin, SolidCache::kMargin);
  solids.min = min - margin;
  solids.max = max + margin;
  solids.revision = w_.solidChanges;
  solids.mask = rules_.mask;
  StaticSolidQuery query(rules_, solids);
  w_.broadphase.aabbTest(solids.min, solids.max, query);
}

void CharacterSweeps::Offer(const btCollisionObject* object, const btVector3& min, const btVector3& max) {
  const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
  Offer(object, proxy->m_aabbMin, proxy->m_aabbMax, min, max);
}

void CharacterSweeps::Offer(const btCollisionObject* object, const btVector3& low, const btVector3& high,
                            const btVector3& min, const btVector3& max) {
  if (low.x() > max.x() || high.x() < min.x() || low.y() > max.y() || high.y() < min.y() || low.z() > max.z() ||
      high.z() < min.z())
    return;
  if (candidateCount_ == candidates_.size()) {
    askBroadphase_ = true;  // a crowd packed tighter than the list: each sweep asks it
    return;
  }
  candidates_[candidateCount_++] = {const_cast<btCollisionObject*>(object), low, high};
}

void CharacterSweeps::SweepBounds(const btVector3& from, const btVector3& to, btVector3& min, btVector3& max) const {
  min = from;
  min.setMin(to);
  max = from;
  max.setMax(to);
  min -= halfExtents_;
  max += halfExtents_;
}

SweepHit CharacterSweeps::Sweep(const btVector3& from, const btVector3& to) {
  const btVector3 motion = to - from;
  if (motion.length2() < kMinMove * kMinMove) return {};
  SweepCallback callback(rules_, motion.normalized());
  const btTransform start(btQuaternion::getIdentity(), from);
  const btTransform end(btQuaternion::getIdentity(), to);
  if (askBroadphase_) {
    w_.world.convexSweepTest(shape_, start, end, callback, 0);
  } else {
    btVector3 min, max;
    SweepBounds(from, to, min, max);
    const bool down = motion.x() == 0 && motion.z() == 0 && motion.y() < 0;
    for (std::size_t i = 0; i < candidateCount_ && callback.m_closestHitFraction > 0; ++i) {
      const Candidate& c = candidates_[i];
      if (!Overlaps(c, min, max)) continue;
      if (SweepPastCharacter(c_, *c.object, from, to, callback)) continue;
      if (ClearOf(c_, *c.object, from, motion)) continue;
      SweepHit top;
      if (down && DropOntoBox(c_, *c.object, from, -motion.y(), top)) {
        if (top.hit && top.fraction < callback.m_closestHitFraction) {
          btCollisionWorld::LocalConvexResult result(c.object, nullptr, top.normal, top.point, top.fraction);
          callback.addSingleResult(result, true);
        }
        continue;
      }
      if (SweepPastBox(c_, *c.object, from, motion, callback)) continue;
      btCollisionWorld::objectQuerySingle(shape_, start, end, c.object, c.object->getCollisionShape(),
                                          c.object->getWorldTransform(), callback, 0);
    }
  }
  // Touching at the start means something moved into the capsule: push out next move.
  if (callback.hit.hit && callback.hit.fraction <= 0) c_.needsRecovery = true;
  return callback.hit;
}

}  // namespace hr::phys
