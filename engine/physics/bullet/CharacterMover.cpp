// Characters: an upright capsule moved by collide-and-slide on convex sweeps.
//
// A move runs in three passes: up (the rising part of the move, plus the step offset when the
// character stands and walks), sideways (sliding along what it meets, steep surfaces treated as
// vertical walls), and down (back down by the step, by the falling part of the move, and by the
// step offset again while grounded, so it follows stairs and slopes down). Surfaces within the
// slope limit carry it; it always keeps `skinWidth` away from them, because a sweep that starts
// in contact reports a hit at once and the character would stick.
//
// Before a move the character rides its support along if code moved that (lifts, platforms),
// and pushes itself out of anything found inside it (after a teleport, or when something moved
// into it). A ledge met by the round bottom is judged by the surface just past its edge.
//
// A move asks the broadphase once for everything within reach of all its sweeps; each sweep
// then tests only those of them its own path touches. Exact tests stand in for Bullet's sweep
// of a pair where the geometry is simple: another upright character (the capsule's centre
// against the two capsules' sum, itself a capsule), a level box top met straight from above
// (the downward pass, almost always onto the floor), a box the whole sweep stays beyond one
// face of, and any box turned about the vertical only (the centre against the box grown by the
// capsule, a rounded box). The rest is Bullet's, as is every sweep that starts touching.
//
// Bullet's kinematic character controller was measured slower, re-drops the capsule every step
// and lets it sink into boxes; the sweeps here never penetrate.
//
// [SECTION] The mover
// [SECTION] Impl
// [SECTION] PhysicsWorld: characters
#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Str.h"
#include "engine/physics/bullet/ExactCasts.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace hr {

// [SECTION] The mover

using phys::BodySlot;
using phys::CharacterState;
using phys::ToBt;
using phys::ToGlm;

namespace {

constexpr int kMaxSlides = 4;             // sweeps per sideways or sliding pass
constexpr btScalar kMinMove = btScalar(1e-5);
constexpr btScalar kParallel = btScalar(1e-4);  // hits this close to parallel do not block
constexpr btScalar kMinBackOffCos = btScalar(0.2);
constexpr int kRecoveryPasses = 4;
constexpr btScalar kProbeInset = btScalar(0.02);   // past a ledge's edge, to read its surface
constexpr btScalar kProbeHeight = btScalar(0.05);
// A box face whose normal is this close to straight up counts as level.
constexpr btScalar kLevelCos = btScalar(0.99999);
// Closer than this at the start, the real sweep decides (it may start in contact).
constexpr btScalar kMinDrop = btScalar(1e-4);
// Landing this close to the rim of a box's flat top, the real sweep decides (rounded edges).
constexpr btScalar kRimInset = btScalar(1e-3);
// Broadphase finds kept per move; a crowd packed tighter than this asks the broadphase per sweep.
constexpr int kMaxCandidates = 32;
const btVector3 kUp(0, 1, 0);

void ReportCharacter(std::string_view name, std::string_view problem) {
  const std::string who = name.empty() ? std::string("unnamed character") : std::string(name);
  Log::WarnOnce(Str("physics:", who, ":", problem), Str("physics: ", who, ": ", problem));
}

bool SameBody(BodyId a, BodyId b) { return a == b; }

struct SweepHit {
  bool hit = false;
  btScalar fraction = 1;
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};
  const btCollisionObject* object = nullptr;
  int shapeIndex = -1;
};

// Closest blocking hit of the capsule: not itself, not a trigger, on a layer its own collides
// with, and only surfaces the motion runs into (a sweep leaving a surface must not stop on it).
// What a character's sweeps and recovery pass over: itself, triggers, layers its own ignores
// and bodies of its own owner (other colliders of the same object).
struct MoverRules {
  const btCollisionObject* self;
  std::uint32_t mask;
  std::uint32_t owner;

  bool Blocks(const btBroadphaseProxy* proxy) const {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == self) return false;
    if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) == 0) return false;
    if (object->getUserIndex2() & phys::kRoleTrigger) return false;
    return owner == 0 || PhysicsWorld::Impl::OwnerOf(object) != owner;
  }
};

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

// Something a move may meet, with its broadphase bounds.
struct Candidate {
  btCollisionObject* object = nullptr;
  btVector3 min;
  btVector3 max;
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

bool Overlaps(const Candidate& c, const btVector3& min, const btVector3& max) {
  return c.min.x() <= max.x() && c.max.x() >= min.x() && c.min.y() <= max.y() && c.max.y() >= min.y() &&
         c.min.z() <= max.z() && c.max.z() >= min.z();
}

// The deepest penetration of the capsule where it stands, as a push out of it.
class RecoveryCallback final : public btCollisionWorld::ContactResultCallback {
public:
  explicit RecoveryCallback(const MoverRules& rules) : rules_(rules) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return rules_.Blocks(proxy); }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const btScalar depth = -point.getDistance();
    if (depth <= deepest) return 0;
    deepest = depth;
    // The normal lies on the second object and faces the first.
    push = wrap0->getCollisionObject() == rules_.self ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
    return 0;
  }

  btScalar deepest = 0;
  btVector3 push{0, 0, 0};

private:
  const MoverRules& rules_;
};

// One move of one character.
class Mover {
public:
  Mover(PhysicsWorld::Impl& w, std::uint32_t slotIndex, std::span<CharacterContact> contacts)
      : w_(w),
        slot_(w.slots[slotIndex]),
        c_(*slot_.character),
        body_(*slot_.body),
        shape_(static_cast<const btConvexShape*>(slot_.shapes.root)),
        rules_{slot_.body.get(), w.layerMatrix[slot_.layer], slot_.owner},
        contacts_(contacts) {
    btVector3 low;
    shape_->getAabb(btTransform::getIdentity(), low, halfExtents_);
  }

  MoveResult Run(const btVector3& delta);

private:
  // The answer of a move standing still, as the last such move worked it out.
  MoveResult Rest(const btVector3& position);
  // Gathers what may block the capsule within the box from `position` grown by `below` on the
  // low sides and `above` on the high ones.
  void FindCandidates(const btVector3& position, const btVector3& below, const btVector3& above);
  void SweepBounds(const btVector3& from, const btVector3& to, btVector3& min, btVector3& max) const;
  SweepHit Sweep(const btVector3& from, const btVector3& to);
  bool SweepPastCharacter(const btCollisionObject& other, const btVector3& from, const btVector3& to,
                          SweepCallback& callback) const;
  bool DropOntoBox(const btCollisionObject& box, const btVector3& from, btScalar reach,
                   SweepHit& hit) const;
  bool ClearOf(const btCollisionObject& other, const btVector3& from, const btVector3& motion) const;
  bool SweepPastBox(const btCollisionObject& other, const btVector3& from, const btVector3& motion,
                    SweepCallback& callback) const;
  btVector3 Carry(const btVector3& position);
  btVector3 Slide(btVector3 position, const btVector3& motion, bool steepIsWall, std::uint8_t side);
  void Recover(btVector3& position);
  void Touch(const SweepHit& hit, const btVector3& direction, btScalar travelled);
  // What a move reports: the object's position for the capsule's centre `position`.
  MoveResult Result(const btVector3& position, bool grounded, std::uint8_t sides) const;
  bool Walkable(const btVector3& normal) const { return normal.y() >= c_.cosSlopeLimit; }
  bool Supports(const SweepHit& hit, const btVector3& centre, btScalar highestFoot) const;
  btScalar Skin() const { return c_.settings.skinWidth; }

  PhysicsWorld::Impl& w_;
  BodySlot& slot_;
  CharacterState& c_;
  btRigidBody& body_;
  const btConvexShape* shape_;
  btVector3 halfExtents_;  // of the upright capsule's bounds
  MoverRules rules_;
  std::span<CharacterContact> contacts_;
  std::size_t contactCount_ = 0;
  std::array<BodyId, 16> reported_{};
  std::size_t reportedCount_ = 0;
  std::uint8_t sides_ = kCollisionNone;
  bool slidOnWalkable_ = false;  // a slide met a surface it can stand on
  std::array<Candidate, kMaxCandidates> candidates_;
  std::size_t candidateCount_ = 0;
  // The support's touch of this move, kept for the moves that stand still after it.
  int restingShape_ = -1;
  btVector3 restingPoint_{0, 0, 0};
  btVector3 restingNormal_{0, 0, 0};
  btScalar restingTravelled_ = 0;
  bool askBroadphase_ = true;    // no candidates gathered (or too many): sweeps ask it themselves
};

void Mover::FindCandidates(const btVector3& position, const btVector3& below, const btVector3& above) {
  CandidateQuery query(rules_, candidates_);
  w_.broadphase.aabbTest(position - halfExtents_ - below, position + halfExtents_ + above, query);
  candidateCount_ = query.count;
  askBroadphase_ = query.overflow;
}

void Mover::SweepBounds(const btVector3& from, const btVector3& to, btVector3& min, btVector3& max) const {
  min = from;
  min.setMin(to);
  max = from;
  max.setMax(to);
  min -= halfExtents_;
  max += halfExtents_;
}

// A box the whole sweep stays clear of cannot block it: the floor under a character walking or
// stepping up, walls and pillars it walks past or has not reached yet.
bool Mover::ClearOf(const btCollisionObject& other, const btVector3& from, const btVector3& motion) const {
  const btCollisionShape* shape = other.getCollisionShape();
  if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  const auto& box = *static_cast<const btBoxShape*>(shape);
  return phys::CapsuleClearOfBox(box.getHalfExtentsWithMargin(), other.getWorldTransform(), from,
                                 c_.height * btScalar(0.5) - c_.radius, c_.radius, motion);
}

// Two upright capsules: the moving centre against the capsule that is their sum (the other's
// core lengthened by this one's, the radii added). False when they touch or overlap already:
// Bullet's sweep then decides, as it does about being in contact.
bool Mover::SweepPastCharacter(const btCollisionObject& other, const btVector3& from, const btVector3& to,
                               SweepCallback& callback) const {
  const btCollisionShape* shape = other.getCollisionShape();
  if (shape->getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
  const auto& capsule = *static_cast<const btCapsuleShape*>(shape);
  const btTransform& pose = other.getWorldTransform();
  if (capsule.getUpAxis() != 1 || pose.getBasis() != btMatrix3x3::getIdentity()) return false;
  const btScalar ownHalf = c_.height * btScalar(0.5) - c_.radius;
  const btScalar reachHalf = ownHalf + capsule.getHalfHeight();
  const btScalar radius = c_.radius + capsule.getRadius();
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
bool Mover::SweepPastBox(const btCollisionObject& other, const btVector3& from, const btVector3& motion,
                         SweepCallback& callback) const {
  const btCollisionShape* shape = other.getCollisionShape();
  if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  const auto& box = *static_cast<const btBoxShape*>(shape);
  phys::CastHit hit;
  btVector3 point;
  switch (phys::SweepCapsuleBox(box.getHalfExtentsWithoutMargin(), box.getMargin(), other.getWorldTransform(),
                                from, c_.height * btScalar(0.5) - c_.radius, c_.radius, motion, hit, point)) {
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

SweepHit Mover::Sweep(const btVector3& from, const btVector3& to) {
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
      if (SweepPastCharacter(*c.object, from, to, callback)) continue;
      if (ClearOf(*c.object, from, motion)) continue;
      SweepHit top;
      if (down && DropOntoBox(*c.object, from, -motion.y(), top)) {
        if (top.hit && top.fraction < callback.m_closestHitFraction) {
          btCollisionWorld::LocalConvexResult result(c.object, nullptr, top.normal, top.point, top.fraction);
          callback.addSingleResult(result, true);
        }
        continue;
      }
      if (SweepPastBox(*c.object, from, motion, callback)) continue;
      btCollisionWorld::objectQuerySingle(shape_, start, end, c.object, c.object->getCollisionShape(),
                                          c.object->getWorldTransform(), callback, 0);
    }
  }
  // Touching at the start means something moved into the capsule: push out next move.
  if (callback.hit.hit && callback.hit.fraction <= 0) c_.needsRecovery = true;
  return callback.hit;
}

// The capsule dropping straight down by up to `reach` onto a box whose top is level: it meets
// the top plane with the lowest point of its bottom sphere, and when that point lands on the
// flat part of the top, nothing of the box can come first (the box lies below that plane).
// False when the geometry does not settle it (a tilted box, a landing near the rim, a start in
// contact); `hit` is then untouched.
bool Mover::DropOntoBox(const btCollisionObject& box, const btVector3& from, btScalar reach,
                        SweepHit& hit) const {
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
  const btScalar radius = c_.radius;
  const btVector3 sphere = from - kUp * (c_.height * btScalar(0.5) - radius);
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

btVector3 Mover::Carry(const btVector3& position) {
  const BodySlot* support = w_.Find(c_.support);
  if (!support) return position;
  const btTransform& now = support->body->getWorldTransform();
  if (now == c_.supportPose) return position;
  c_.needsRecovery = true;  // carried without sweeping: it may have been pushed into something
  ++w_.changes;
  return now * c_.supportLocal;
}

bool Mover::Supports(const SweepHit& hit, const btVector3& centre, btScalar highestFoot) const {
  if (Walkable(hit.normal)) return true;
  // The round bottom meets a ledge at its edge, where the normal leans however flat the ledge
  // is: look at the surface just past the edge instead, if the ledge is low enough to stand on.
  if (hit.point.y() > highestFoot) return false;
  btVector3 outward = hit.point - centre;
  outward.setY(0);
  if (outward.length2() < btScalar(1e-8)) return false;
  outward.normalize();
  const btVector3 from = hit.point + outward * kProbeInset + kUp * kProbeHeight;
  const btVector3 to = from - kUp * (2 * kProbeHeight);
  btCollisionWorld::ClosestRayResultCallback probe(from, to);
  btCollisionObject* object = const_cast<btCollisionObject*>(hit.object);
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), object,
                                  object->getCollisionShape(), object->getWorldTransform(), probe);
  return probe.hasHit() && Walkable(probe.m_hitNormalWorld);
}

void Mover::Touch(const SweepHit& hit, const btVector3& direction, btScalar travelled) {
  const std::uint32_t otherIndex = PhysicsWorld::Impl::SlotIndexOf(hit.object);
  const BodyId other = w_.IdOf(otherIndex);
  const BodySlot& otherSlot = w_.slots[otherIndex];

  bool known = false;
  for (const phys::CharacterTouch& touch : c_.touches) known = known || SameBody(touch.other, other);
  if (!known) c_.touches.push_back({other, hit.shapeIndex, hit.point, hit.normal});

  for (std::size_t i = 0; i < reportedCount_; ++i)
    if (SameBody(reported_[i], other)) return;
  if (reportedCount_ < reported_.size()) reported_[reportedCount_++] = other;
  if (contactCount_ == contacts_.size()) return;
  CharacterContact& contact = contacts_[contactCount_++];
  contact.body = other;
  contact.userData = otherSlot.userData;
  contact.shapeUserData = otherSlot.shapes.UserDataOf(hit.shapeIndex);
  contact.point = ToGlm(hit.point);
  contact.normal = ToGlm(hit.normal);
  contact.moveDirection = ToGlm(direction);
  contact.moveLength = static_cast<float>(travelled);
}

btVector3 Mover::Slide(btVector3 position, const btVector3& motion, bool steepIsWall,
                       std::uint8_t side) {
  btVector3 remaining = motion;
  btVector3 planes[kMaxSlides];
  int planeCount = 0;
  for (int pass = 0; pass < kMaxSlides; ++pass) {
    const btScalar length = remaining.length();
    if (length < kMinMove) break;
    const btVector3 direction = remaining / length;
    const SweepHit hit = Sweep(position, position + remaining);
    if (!hit.hit) {
      position += remaining;
      break;
    }
    // Stop short so the gap along the surface normal is the skin.
    const btScalar distance = hit.fraction * length;
    const btScalar approach = std::max(-direction.dot(hit.normal), kMinBackOffCos);
    const btScalar travelled = std::max(btScalar(0), distance - Skin() / approach);
    position += direction * travelled;
    Touch(hit, direction, travelled);
    sides_ |= side;
    slidOnWalkable_ = slidOnWalkable_ || (direction.y() < 0 && Walkable(hit.normal));

    btVector3 plane = hit.normal;
    if (steepIsWall && !Walkable(plane)) {
      plane.setY(0);
      if (plane.length2() < btScalar(1e-8)) break;  // a flat ceiling or floor met sideways
      plane.normalize();
    }
    remaining = direction * (length - travelled);
    remaining -= plane * remaining.dot(plane);
    // In a crease between two planes only the line along both is free.
    for (int i = 0; i < planeCount; ++i) {
      if (remaining.dot(planes[i]) >= 0) continue;
      btVector3 crease = planes[i].cross(plane);
      if (crease.length2() < btScalar(1e-8)) {
        remaining.setZero();
      } else {
        crease.normalize();
        remaining = crease * crease.dot(remaining);
      }
      break;
    }
    planes[planeCount++] = plane;
    if (remaining.dot(motion) <= 0) break;  // never slide back against the wish
  }
  return position;
}

void Mover::Recover(btVector3& position) {
  for (int pass = 0; pass < kRecoveryPasses; ++pass) {
    body_.setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
    RecoveryCallback callback(rules_);
    w_.world.contactTest(&body_, callback);
    if (callback.deepest <= 0) break;
    position += callback.push * (callback.deepest + Skin());
    ++w_.changes;  // pushed without a sweep: maybe towards someone standing
  }
}

MoveResult Mover::Rest(const btVector3& position) {
  const CharacterState::RestingTouch& touch = c_.restingTouch;
  SweepHit hit;
  hit.hit = true;
  hit.object = touch.object;
  hit.shapeIndex = touch.shapeIndex;
  hit.point = touch.point;
  hit.normal = touch.normal;
  Touch(hit, -kUp, touch.travelled);
  c_.movedSinceStep = true;
  return Result(position, true, kCollisionBelow);
}

MoveResult Mover::Run(const btVector3& delta) {
  const btVector3 start = body_.getWorldTransform().getOrigin();  // where its bounds are
  btVector3 position = Carry(start);
  if (c_.needsRecovery) {
    Recover(position);
    c_.needsRecovery = false;
  }
  const bool wasGrounded = c_.grounded;
  const btScalar rise = delta.dot(kUp);
  const btVector3 horizontal = delta - kUp * rise;
  const bool walking = horizontal.length2() > kMinMove * kMinMove;
  // Standing still where nothing has changed since it last stood still: the same answer again.
  if (!walking && rise <= 0 && c_.restingSince == w_.changes && wasGrounded && position == start)
    return Rest(position);
  // The highest ledge this move may end up standing on.
  const btScalar highestFoot =
      position.y() - c_.height * btScalar(0.5) + btScalar(c_.settings.stepOffset) + Skin();

  // Up: the rise, plus the step offset for walking off the ground.
  const btScalar step = wasGrounded && walking ? btScalar(c_.settings.stepOffset) : btScalar(0);
  const btScalar climb = std::max(rise, btScalar(0)) + step;
  const btScalar snap = wasGrounded && rise <= 0 ? btScalar(c_.settings.stepOffset) : btScalar(0);
  // No sweep of this move leaves this box: the climb; the slide, which may rise or sink along a
  // slope by its length; the way back down with the fall and the snap, and a slide down a steep
  // face by no more than that drop.
  const btScalar slide = horizontal.length();
  const btScalar fall = std::max(-rise, btScalar(0));
  const btScalar across = slide + climb + fall;
  FindCandidates(position, btVector3(across, climb + fall + snap + slide, across),
                 btVector3(across, climb + slide, across));
  btScalar climbed = 0;
  if (climb > kMinMove) {
    const SweepHit hit = Sweep(position, position + kUp * climb);
    climbed = hit.hit ? std::max(btScalar(0), hit.fraction * climb - Skin()) : climb;
    if (hit.hit) {
      Touch(hit, kUp, climbed);
      sides_ |= kCollisionAbove;
    }
    position += kUp * climbed;
  }
  const btScalar stepUsed = std::max(btScalar(0), climbed - std::max(rise, btScalar(0)));

  // Sideways.
  if (walking) position = Slide(position, horizontal, true, kCollisionSides);

  // Down: undo the step, fall, and while grounded look a step further for the ground.
  const btScalar drop = stepUsed + std::max(-rise, btScalar(0));
  bool grounded = false;
  const btCollisionObject* support = nullptr;
  // Stands on what a downward sweep by `reach` met, if it can carry the character.
  const auto land = [&](const SweepHit& hit, btScalar reach) {
    const btScalar distance = hit.fraction * reach;
    const btScalar travelled = std::max(btScalar(0), distance - Skin() / std::max(hit.normal.y(), kMinBackOffCos));
    if (!Supports(hit, position - kUp * travelled, highestFoot)) return false;
    // A fall can end inside the skin without touching; standing restores the gap.
    position -= kUp * std::max(distance - Skin(), -Skin());
    grounded = true;
    support = hit.object;
    Touch(hit, -kUp, travelled);
    restingShape_ = hit.shapeIndex;
    restingPoint_ = hit.point;
    restingNormal_ = hit.normal;
    restingTravelled_ = travelled;
    sides_ |= kCollisionBelow;
    return true;
  };
  if (drop + snap > kMinMove) {
    const btScalar reach = drop + snap;
    const SweepHit hit = Sweep(position, position - kUp * reach);
    if (!hit.hit) {
      position -= kUp * drop;
    } else if (!land(hit, reach)) {
      const btScalar distance = hit.fraction * reach;
      const btScalar travelled = std::max(btScalar(0), distance - Skin() / std::max(hit.normal.y(), kMinBackOffCos));
      if (distance <= drop) {
        // Too steep to stand on: slide down it with what is left of the fall.
        position -= kUp * travelled;
        Touch(hit, -kUp, travelled);
        sides_ |= kCollisionSides;
        const btScalar left = drop - travelled;
        slidOnWalkable_ = false;
        if (left > kMinMove) position = Slide(position, -kUp * left, false, kCollisionSides);
        grounded = slidOnWalkable_;  // slid off an edge onto the floor below it
        if (grounded) {
          sides_ |= kCollisionBelow;
        } else if (snap > kMinMove) {
          // Slid off the round edge of a ledge too high to climb, short of the floor it walks
          // on: the step's look for the ground, as for any grounded move.
          const SweepHit floor = Sweep(position, position - kUp * snap);
          if (floor.hit) land(floor, snap);
        }
      } else {
        position -= kUp * drop;  // only the snap would reach it: no ground under the character
      }
    }
  }

  c_.grounded = grounded;
  c_.movedSinceStep = true;
  c_.support = {};
  if (support) {
    c_.support = w_.IdOf(PhysicsWorld::Impl::SlotIndexOf(support));
    c_.supportPose = support->getWorldTransform();
    c_.supportLocal = c_.supportPose.invXform(position);
  }
  // A character standing still keeps its broadphase bounds as they are. (A recovery may have
  // left the body where its last push began.)
  if (position != start || body_.getWorldTransform().getOrigin() != position) {
    body_.setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
    w_.world.updateSingleAabb(&body_);
  }

  // Stood still on its support, touching nothing else: the next such move may be answered
  // without looking, until something changes.
  c_.restingSince = 0;
  if (!walking && rise <= 0 && grounded && sides_ == kCollisionBelow && reportedCount_ == 1 && support) {
    c_.restingSince = w_.changes;
    c_.restingTouch = {support, restingShape_, restingPoint_, restingNormal_, restingTravelled_};
  }

  return Result(position, grounded, sides_);
}

MoveResult Mover::Result(const btVector3& position, bool grounded, std::uint8_t sides) const {
  MoveResult result;
  result.position = ToGlm(position - c_.centerOffset);
  result.grounded = grounded;
  result.collisionSides = sides;
  result.contactCount = contactCount_;
  return result;
}

}  // namespace

// [SECTION] Impl

void PhysicsWorld::Impl::ConfigureCharacter(BodySlot& slot, const CharacterDesc& desc) {
  CharacterState& c = *slot.character;
  c.settings = desc;
  c.settings.name = {};
  const glm::vec3 scale = phys::SafeScale(desc.scale);
  const float radius = desc.radius * std::max(scale.x, scale.z);
  const float height = std::max(desc.height * scale.y, 2.0f * radius);
  c.radius = radius;
  c.height = height;
  c.centerOffset = ToBt(desc.center * scale);
  c.cosSlopeLimit = std::cos(glm::radians(std::clamp(desc.slopeLimitDegrees, 0.0f, 90.0f)));
  c.settings.stepOffset = std::clamp(desc.stepOffset, 0.0f, height);
  c.settings.skinWidth = std::clamp(desc.skinWidth, 0.001f, 0.5f * radius);
  slot.scale = scale;
  if (slot.shapes.built.empty()) {
    slot.shapes.leaves = {ShapeDesc::Capsule(radius, height)};
    slot.shapes.leaves.front().userData = desc.shapeUserData;
    slot.shapes.Build(glm::vec3(1.0f), meshes);
  } else {
    slot.shapes.leaves.front().radius = radius;
    slot.shapes.leaves.front().height = height;
    slot.shapes.Rescale(glm::vec3(1.0f));
  }
}

MoveResult PhysicsWorld::Impl::Move(std::uint32_t slotIndex, glm::vec3 delta,
                                    std::span<CharacterContact> contacts) {
  return Mover(*this, slotIndex, contacts).Run(ToBt(delta));
}

// [SECTION] PhysicsWorld: characters

namespace {

const char* CharacterProblem(const CharacterDesc& desc) {
  if (!phys::IsFinite(desc.position) || !phys::IsFinite(desc.center) || !phys::IsFinite(desc.scale))
    return "non-finite position, centre or scale";
  if (!std::isfinite(desc.radius) || !std::isfinite(desc.height) || !(desc.radius > 0.0f) ||
      !(desc.height > 0.0f))
    return "character controller has a zero or negative radius or height";
  if (!std::isfinite(desc.stepOffset) || !std::isfinite(desc.slopeLimitDegrees) ||
      !std::isfinite(desc.skinWidth))
    return "character controller has non-finite limits";
  return nullptr;
}

}  // namespace

BodyId PhysicsWorld::CreateCharacter(const CharacterDesc& desc) {
  Impl& w = *impl_;
  ++w.changes;
  if (const char* problem = CharacterProblem(desc)) {
    ReportCharacter(desc.name, Str(problem, "; ignored"));
    return {};
  }
  int layer = desc.layer;
  if (layer < 0 || layer >= phys::kLayers) {
    ReportCharacter(desc.name, Str("layer ", layer, " is outside 0..31; using layer 0"));
    layer = 0;
  }
  const std::uint32_t index = w.AllocateSlot();
  BodySlot& slot = w.slots[index];
  slot.alive = true;
  slot.kind = BodyKind::Kinematic;
  slot.isTrigger = false;
  slot.layer = layer;
  slot.userData = desc.userData;
  slot.owner = desc.owner;
  slot.name = desc.name;
  slot.massKg = 0;
  slot.useGravity = false;
  slot.hasOffset = false;
  slot.offset.setIdentity();
  slot.character = std::make_unique<CharacterState>();
  slot.character->touches.reserve(8);
  slot.character->lastTouches.reserve(8);
  w.ConfigureCharacter(slot, desc);

  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, slot.shapes.root);
  info.m_startWorldTransform = w.BodyTransformFor(slot, desc.position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  slot.body = std::make_unique<btRigidBody>(info);
  w.ApplyKind(slot);
  w.ListAdd(w.characterSlots, slot, index);
  w.AddToWorld(slot, index);
  ++w.liveBodies;
  return w.IdOf(index);
}

void PhysicsWorld::SetCharacterShape(BodyId id, const CharacterDesc& desc) {
  Impl& w = *impl_;
  ++w.changes;
  BodySlot* slot = w.Find(id);
  if (!slot || !slot->IsCharacter()) return;
  if (const char* problem = CharacterProblem(desc)) {
    ReportCharacter(slot->name, Str(problem, "; shape unchanged"));
    return;
  }
  glm::vec3 position;
  glm::quat rotation;
  w.ObjectPoseOf(*slot, position, rotation);
  w.ConfigureCharacter(*slot, desc);
  // The object stays put; the capsule moves with its centre and may now overlap something.
  const btTransform transform = w.BodyTransformFor(*slot, position, rotation);
  slot->body->setWorldTransform(transform);
  slot->body->setInterpolationWorldTransform(transform);
  slot->character->needsRecovery = true;
  w.world.updateSingleAabb(slot->body.get());
}

MoveResult PhysicsWorld::MoveCharacter(BodyId id, glm::vec3 delta, std::span<CharacterContact> contacts) {
  Impl& w = *impl_;
  BodySlot* slot = w.Find(id);
  MoveResult result;
  if (!slot || !slot->IsCharacter()) return result;
  if (!phys::IsFinite(delta)) {
    ReportCharacter(slot->name, "non-finite move ignored");
    glm::quat rotation;
    w.ObjectPoseOf(*slot, result.position, rotation);
    result.grounded = slot->character->grounded;
    return result;
  }
  return w.Move(id.index, delta, contacts);
}

bool PhysicsWorld::IsGrounded(BodyId id) const {
  const BodySlot* slot = impl_->Find(id);
  return slot && slot->IsCharacter() && slot->character->grounded;
}

}  // namespace hr
