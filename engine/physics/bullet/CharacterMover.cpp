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
// A move asks the broadphase once for everything within reach of all its sweeps; the sweeps,
// with the exact tests that stand in for Bullet's where the geometry is simple, are in
// CharacterSweeps.cpp.
//
// Bullet's kinematic character controller was measured slower, re-drops the capsule every step
// and lets it sink into boxes; the sweeps here never penetrate.
//
// [SECTION] The mover
// [SECTION] The move and its passes
// [SECTION] Steps of the passes
#include <algorithm>
#include <array>
#include <span>

#include "engine/physics/bullet/CharacterSweeps.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace hr {

using phys::BodySlot;
using phys::CharacterState;
using phys::CharacterSweeps;
using phys::kMinMove;
using phys::kUp;
using phys::MoverRules;
using phys::SweepHit;
using phys::ToBt;
using phys::ToGlm;

// [SECTION] The mover

namespace {

constexpr int kMaxSlides = 4;             // sweeps per sideways or sliding pass
constexpr btScalar kMinBackOffCos = btScalar(0.2);
constexpr int kRecoveryPasses = 4;
constexpr btScalar kProbeInset = btScalar(0.02);   // past a ledge's edge, to read its surface
constexpr btScalar kProbeHeight = btScalar(0.05);
constexpr btScalar kGroundProbeSkins = 2;  // a grounded move looks this many skins down at least

bool SameBody(BodyId a, BodyId b) { return a == b; }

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

// How one move's delta splits into its passes.
struct MovePlan {
  btScalar rise = 0;            // the upward part of the delta (negative: falling)
  btVector3 horizontal{0, 0, 0};
  bool walking = false;         // the horizontal part is long enough to sweep
  bool standing = false;        // neither walking nor rising
  bool wasGrounded = false;     // at the start of the move
  btScalar highestFoot = 0;     // the highest ledge this move may end up standing on
  btScalar climb = 0;           // the up pass: the rise, plus the step offset when walking off the ground
  btScalar fall = 0;            // the falling part of the delta
  btScalar snap = 0;            // while grounded and not rising: how much further down to look for the ground
};

// One move of one character.
class Mover {
public:
  Mover(PhysicsWorld::Impl& w, std::uint32_t slotIndex, std::span<CharacterContact> contacts)
      : w_(w),
        slotIndex_(slotIndex),
        slot_(w.slots[slotIndex]),
        c_(*slot_.character),
        body_(*slot_.body),
        sweeps_(w, slot_),
        contacts_(contacts) {}

  MoveResult Run(const btVector3& delta);

private:
  // [Passes, in their order]
  // Where the move starts: carried along by a support code moved, and out of what it is inside.
  btVector3 Settle(const btVector3& start);
  MovePlan Plan(const btVector3& delta, const btVector3& position) const;
  // The answer of a move standing still, as the last such move worked it out.
  MoveResult Rest(const btVector3& position);
  // Asks the broadphase once for what this move's sweeps may meet.
  void FindCandidates(const btVector3& position);
  // Returns how much of the step offset the climb used.
  btScalar Climb(btVector3& position);
  void Descend(btVector3& position, btScalar stepUsed);
  // Stands on what a downward sweep by `reach` met, if it can carry the character.
  bool Land(const SweepHit& hit, btScalar reach, btVector3& position);
  void SlideDown(const SweepHit& hit, btScalar reach, btScalar drop, btVector3& position);
  // Keeps where the move ended and what it stands on.
  void Finish(const btVector3& start, const btVector3& position);
  void KeepResting();

  // [Steps of the passes]
  btVector3 Carry(const btVector3& position);
  btVector3 Slide(btVector3 position, const btVector3& motion, bool steepIsWall, std::uint8_t side);
  void Recover(btVector3& position);
  void Touch(const SweepHit& hit, const btVector3& direction, btScalar travelled);
  // How far along `direction` the capsule may go towards a hit `distance` away, so that the gap
  // along the hit's normal is the skin.
  btScalar ShortOfSkin(const SweepHit& hit, const btVector3& direction, btScalar distance) const;
  // What a move reports: the object's position for the capsule's centre `position`.
  MoveResult Result(const btVector3& position, bool grounded, std::uint8_t sides) const;
  bool Walkable(const btVector3& normal) const { return normal.y() >= c_.cosSlopeLimit; }
  bool Supports(const SweepHit& hit, const btVector3& centre, btScalar highestFoot) const;
  btScalar Skin() const { return c_.settings.skinWidth; }

  PhysicsWorld::Impl& w_;
  std::uint32_t slotIndex_;
  BodySlot& slot_;
  CharacterState& c_;
  btRigidBody& body_;
  CharacterSweeps sweeps_;
  std::span<CharacterContact> contacts_;
  MovePlan plan_;
  std::size_t contactCount_ = 0;
  std::array<BodyId, 16> reported_{};
  std::size_t reportedCount_ = 0;
  std::uint8_t sides_ = kCollisionNone;
  bool slidOnWalkable_ = false;  // a slide met a surface it can stand on
  bool grounded_ = false;
  const btCollisionObject* support_ = nullptr;  // what it landed on
  // The support's touch of this move, kept for the moves that stand still after it.
  int restingShape_ = -1;
  btVector3 restingPoint_{0, 0, 0};
  btVector3 restingNormal_{0, 0, 0};
  btScalar restingTravelled_ = 0;
};

// [SECTION] The move and its passes

MoveResult Mover::Run(const btVector3& delta) {
  const btVector3 start = body_.getWorldTransform().getOrigin();  // where its bounds are
  btVector3 position = Settle(start);
  plan_ = Plan(delta, position);
  // Standing still where nothing has changed since it last stood still: the same answer again.
  if (plan_.standing && c_.restingSince == w_.changes && plan_.wasGrounded && position == start)
    return Rest(position);
  FindCandidates(position);
  const btScalar stepUsed = Climb(position);
  // Sideways.
  if (plan_.walking) position = Slide(position, plan_.horizontal, true, kCollisionSides);
  Descend(position, stepUsed);
  Finish(start, position);
  KeepResting();
  return Result(position, grounded_, sides_);
}

btVector3 Mover::Settle(const btVector3& start) {
  btVector3 position = Carry(start);
  if (c_.needsRecovery) {
    Recover(position);
    c_.needsRecovery = false;
  }
  return position;
}

MovePlan Mover::Plan(const btVector3& delta, const btVector3& position) const {
  MovePlan plan;
  plan.wasGrounded = c_.grounded;
  plan.rise = delta.dot(kUp);
  plan.horizontal = delta - kUp * plan.rise;
  plan.walking = plan.horizontal.length2() > kMinMove * kMinMove;
  plan.standing = !plan.walking && plan.rise <= 0;
  plan.highestFoot = position.y() - c_.height * btScalar(0.5) + btScalar(c_.settings.stepOffset) + Skin();
  const btScalar step = plan.wasGrounded && plan.walking ? btScalar(c_.settings.stepOffset) : btScalar(0);
  plan.climb = std::max(plan.rise, btScalar(0)) + step;
  plan.fall = std::max(-plan.rise, btScalar(0));
  // At least a little more than the skin: a character standing at the skin's distance from its
  // floor must find it again even without a step offset to look down by.
  const btScalar snap = std::max(btScalar(c_.settings.stepOffset), kGroundProbeSkins * Skin());
  plan.snap = plan.wasGrounded && plan.rise <= 0 ? snap : btScalar(0);
  return plan;
}

void Mover::FindCandidates(const btVector3& position) {
  // No sweep of this move leaves this box: the climb; the slide, which may rise or sink along a
  // slope by its length; the way back down with the fall and the snap, and a slide down a steep
  // face by no more than that drop.
  const btScalar slide = plan_.horizontal.length();
  const btScalar across = slide + plan_.climb + plan_.fall;
  sweeps_.FindCandidates(position, btVector3(across, plan_.climb + plan_.fall + plan_.snap + slide, across),
                         btVector3(across, plan_.climb + slide, across));
}

btScalar Mover::Climb(btVector3& position) {
  btScalar climbed = 0;
  if (plan_.climb > kMinMove) {
    const SweepHit hit = sweeps_.Sweep(position, position + kUp * plan_.climb);
    climbed = hit.hit ? std::max(btScalar(0), hit.fraction * plan_.climb - Skin()) : plan_.climb;
    if (hit.hit) {
      Touch(hit, kUp, climbed);
      sides_ |= kCollisionAbove;
    }
    position += kUp * climbed;
  }
  return std::max(btScalar(0), climbed - std::max(plan_.rise, btScalar(0)));
}

// Down: undo the step, fall, and while grounded look a step further for the ground.
void Mover::Descend(btVector3& position, btScalar stepUsed) {
  const btScalar drop = stepUsed + plan_.fall;
  const btScalar reach = drop + plan_.snap;
  if (reach <= kMinMove) return;
  const SweepHit hit = sweeps_.Sweep(position, position - kUp * reach);
  if (!hit.hit) {
    position -= kUp * drop;
  } else if (!Land(hit, reach, position)) {
    if (hit.fraction * reach <= drop)
      SlideDown(hit, reach, drop, position);
    else
      position -= kUp * drop;  // only the snap would reach it: no ground under the character
  }
}

bool Mover::Land(const SweepHit& hit, btScalar reach, btVector3& position) {
  const btScalar distance = hit.fraction * reach;
  const btScalar travelled = ShortOfSkin(hit, -kUp, distance);
  if (!Supports(hit, position - kUp * travelled, plan_.highestFoot)) return false;
  // A fall can end inside the skin without touching; standing restores the gap.
  position -= kUp * std::max(distance - Skin(), -Skin());
  grounded_ = true;
  support_ = hit.object;
  Touch(hit, -kUp, travelled);
  restingShape_ = hit.shapeIndex;
  restingPoint_ = hit.point;
  restingNormal_ = hit.normal;
  restingTravelled_ = travelled;
  sides_ |= kCollisionBelow;
  return true;
}

// Too steep to stand on: slide down it with what is left of the fall.
void Mover::SlideDown(const SweepHit& hit, btScalar reach, btScalar drop, btVector3& position) {
  const btScalar travelled = ShortOfSkin(hit, -kUp, hit.fraction * reach);
  position -= kUp * travelled;
  Touch(hit, -kUp, travelled);
  sides_ |= kCollisionSides;
  const btScalar left = drop - travelled;
  slidOnWalkable_ = false;
  if (left > kMinMove) position = Slide(position, -kUp * left, false, kCollisionSides);
  grounded_ = slidOnWalkable_;  // slid off an edge onto the floor below it
  if (grounded_) {
    sides_ |= kCollisionBelow;
  } else if (plan_.snap > kMinMove) {
    // Slid off the round edge of a ledge too high to climb, short of the floor it walks
    // on: the step's look for the ground, as for any grounded move.
    const SweepHit floor = sweeps_.Sweep(position, position - kUp * plan_.snap);
    if (floor.hit) Land(floor, plan_.snap, position);
  }
}

void Mover::Finish(const btVector3& start, const btVector3& position) {
  c_.grounded = grounded_;
  c_.movedSinceStep = true;
  c_.support = {};
  if (support_) {
    c_.support = w_.IdOf(PhysicsWorld::Impl::SlotIndexOf(support_));
    c_.supportPose = support_->getWorldTransform();
    c_.supportLocal = c_.supportPose.invXform(position);
  }
  // A character standing still keeps its broadphase bounds as they are. (A recovery may have
  // left the body where its last push began.)
  if (position != start || body_.getWorldTransform().getOrigin() != position) {
    body_.setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
    w_.MoveCharacterBounds(slotIndex_, position - start, sweeps_.NearDynamic());
  }
}

// Stood still on its support, touching nothing else: the next such move may be answered
// without looking, until something changes.
void Mover::KeepResting() {
  c_.restingSince = 0;
  if (plan_.standing && grounded_ && sides_ == kCollisionBelow && reportedCount_ == 1 && support_) {
    c_.restingSince = w_.changes;
    c_.restingTouch = {support_, restingShape_, restingPoint_, restingNormal_, restingTravelled_};
  }
}

// [SECTION] Steps of the passes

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
    const SweepHit hit = sweeps_.Sweep(position, position + remaining);
    if (!hit.hit) {
      position += remaining;
      break;
    }
    // Stop short so the gap along the surface normal is the skin.
    const btScalar distance = hit.fraction * length;
    const btScalar travelled = ShortOfSkin(hit, direction, distance);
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
    RecoveryCallback callback(sweeps_.Rules());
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

btScalar Mover::ShortOfSkin(const SweepHit& hit, const btVector3& direction, btScalar distance) const {
  const btScalar approach = std::max(-direction.dot(hit.normal), kMinBackOffCos);
  return std::max(btScalar(0), distance - Skin() / approach);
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

MoveResult PhysicsWorld::Impl::Move(std::uint32_t slotIndex, glm::vec3 delta,
                                    std::span<CharacterContact> contacts) {
  return Mover(*this, slotIndex, contacts).Run(ToBt(delta));
}

}  // namespace hr
