// After each step: the dynamic bodies that moved, and the trigger and contact events found by
// comparing the pairs touching now with those of the step before.
//
// Triggers are ordinary Bullet objects without contact response, so the world's own narrowphase
// already computes their exact overlaps; reading its manifolds costs one pass over them, where
// ghost objects would run a second narrowphase per trigger. Characters touch static things only
// through their sweeps, so their moves supply those pairs.
#include <algorithm>

#include "engine/physics/bullet/WorldImpl.h"

namespace hr {

using phys::BodySlot;
using phys::ToGlm;
using phys::TouchingPair;

void PhysicsWorld::Impl::CollectMoved() {
  for (const std::uint32_t index : dynamicSlots) {
    BodySlot& slot = slots[index];
    const bool active = slot.body->isActive();
    // The step a body falls asleep in still moved it a little.
    if (active || slot.wasActive) {
      // Bullet refreshes bounds before it integrates; queries until the next step need them
      // where the body is now.
      world.updateSingleAabb(slot.body.get());
      BodyPose& pose = moved.emplace_back();
      pose.body = IdOf(index);
      pose.userData = slot.userData;
      ObjectPoseOf(slot, pose.position, pose.rotation);
    }
    slot.wasActive = active;
  }
}

btVector3 PhysicsWorld::Impl::VelocityAt(const BodySlot& slot, const btVector3& worldPoint) const {
  const btRigidBody& body = *slot.body;
  const btVector3 arm = worldPoint - body.getCenterOfMassPosition();
  if (slot.kind == BodyKind::Dynamic && !slot.IsCharacter())
    return slot.preStepLinear + slot.preStepAngular.cross(arm);
  if (slot.kind == BodyKind::Kinematic || slot.IsCharacter())
    return body.getLinearVelocity() + body.getAngularVelocity().cross(arm);
  return btVector3(0, 0, 0);
}

namespace {

TouchingPair& AddPair(PhysicsWorld::Impl& w, std::uint32_t first, std::uint32_t second) {
  const std::uint64_t keyFirst = phys::PackId(w.IdOf(first));
  const std::uint64_t keySecond = phys::PackId(w.IdOf(second));
  TouchingPair& pair = w.touchingNext.emplace_back();
  pair.keyA = std::min(keyFirst, keySecond);
  pair.keyB = std::max(keyFirst, keySecond);
  pair.trigger = w.slots[first].isTrigger || w.slots[second].isTrigger;
  return pair;
}

// The event of slots `first` and `second` touching, seen from `first`: the normal is on
// `second`, facing `first`. Triggers go first in the event, other pairs in id order.
PhysicsEvent MakeEvent(const PhysicsWorld::Impl& w, std::uint32_t first, std::uint32_t second,
                       int shapeFirst, int shapeSecond, const btVector3& point,
                       const btVector3& normalOnSecond) {
  const BodySlot& slotFirst = w.slots[first];
  const BodySlot& slotSecond = w.slots[second];
  const BodyId idFirst = w.IdOf(first);
  const BodyId idSecond = w.IdOf(second);
  const bool trigger = slotFirst.isTrigger || slotSecond.isTrigger;
  const bool swap = trigger ? !slotFirst.isTrigger : phys::PackId(idSecond) < phys::PackId(idFirst);

  PhysicsEvent e;
  e.kind = trigger ? PhysicsEventKind::TriggerEnter : PhysicsEventKind::ContactEnter;
  const BodySlot& a = swap ? slotSecond : slotFirst;
  const BodySlot& b = swap ? slotFirst : slotSecond;
  e.a = swap ? idSecond : idFirst;
  e.b = swap ? idFirst : idSecond;
  e.userA = a.userData;
  e.userB = b.userData;
  e.shapeUserA = a.shapes.UserDataOf(swap ? shapeSecond : shapeFirst);
  e.shapeUserB = b.shapes.UserDataOf(swap ? shapeFirst : shapeSecond);
  e.point = ToGlm(point);
  e.normal = ToGlm(swap ? -normalOnSecond : normalOnSecond);
  e.relativeVelocity = ToGlm(w.VelocityAt(a, point) - w.VelocityAt(b, point));
  return e;
}

PhysicsEvent MakeEvent(const PhysicsWorld::Impl& w, const TouchingPair& pair) {
  if (pair.manifold) {
    const btManifoldPoint& point = pair.manifold->getContactPoint(static_cast<int>(pair.source));
    return MakeEvent(w, PhysicsWorld::Impl::SlotIndexOf(pair.manifold->getBody0()),
                     PhysicsWorld::Impl::SlotIndexOf(pair.manifold->getBody1()), point.m_index0, point.m_index1,
                     (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * btScalar(0.5),
                     point.m_normalWorldOnB);
  }
  const phys::CharacterTouch& touch = w.slots[pair.source].character->lastTouches[pair.touch];
  return MakeEvent(w, pair.source, touch.other.index, -1, touch.otherShape, touch.point, touch.normal);
}

}  // namespace

void PhysicsWorld::Impl::CollectTouchingPairs() {
  touchingNext.clear();
  const int manifoldCount = dispatcher.getNumManifolds();
  for (int i = 0; i < manifoldCount; ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    const int contactCount = manifold->getNumContacts();
    if (contactCount == 0) continue;
    const btCollisionObject* object0 = manifold->getBody0();
    const btCollisionObject* object1 = manifold->getBody1();
    const bool trigger = ((RolesOf(object0) | RolesOf(object1)) & phys::kRoleTrigger) != 0;
    int deepest = 0;
    for (int c = 1; c < contactCount; ++c)
      if (manifold->getContactPoint(c).getDistance() < manifold->getContactPoint(deepest).getDistance())
        deepest = c;
    const btManifoldPoint& point = manifold->getContactPoint(deepest);
    // A trigger needs a real overlap; solid bodies resting on each other hover around zero.
    if (point.getDistance() > (trigger ? btScalar(0) : phys::kTouchDistance)) continue;
    TouchingPair& pair = AddPair(*this, SlotIndexOf(object0), SlotIndexOf(object1));
    pair.manifold = manifold;
    pair.source = static_cast<std::uint32_t>(deepest);
  }

  for (const std::uint32_t index : characterSlots) {
    phys::CharacterState& character = *slots[index].character;
    // A step without a move in between keeps what the last move touched.
    if (character.movedSinceStep) {
      character.lastTouches.swap(character.touches);
      character.touches.clear();
      character.movedSinceStep = false;
    }
    for (std::size_t t = 0; t < character.lastTouches.size(); ++t) {
      if (!Find(character.lastTouches[t].other)) continue;
      TouchingPair& pair = AddPair(*this, index, character.lastTouches[t].other.index);
      pair.source = index;
      pair.touch = static_cast<std::uint32_t>(t);
    }
  }

  std::sort(touchingNext.begin(), touchingNext.end());
  touchingNext.erase(std::unique(touchingNext.begin(), touchingNext.end(),
                                 [](const TouchingPair& l, const TouchingPair& r) { return l.SameBodies(r); }),
                     touchingNext.end());
}

void PhysicsWorld::Impl::BuildEvents() {
  // Pairs whose body died meanwhile are dropped without an exit: nothing may name a dead body.
  for (const TouchingPair& before : touching) {
    if (!before.trigger) continue;
    const PhysicsEvent& entered = touchingEvents[before.event];
    if (!Find(entered.a) || !Find(entered.b)) continue;
    if (std::binary_search(touchingNext.begin(), touchingNext.end(), before)) continue;
    PhysicsEvent& exit = events.emplace_back(entered);
    exit.kind = PhysicsEventKind::TriggerExit;
    exit.relativeVelocity = glm::vec3(0.0f);
  }
  touchingEventsNext.clear();
  for (TouchingPair& now : touchingNext) {
    const bool wasTouching = std::binary_search(touching.begin(), touching.end(), now);
    if (now.trigger) {
      now.event = static_cast<std::uint32_t>(touchingEventsNext.size());
      touchingEventsNext.push_back(MakeEvent(*this, now));
      PhysicsEvent& e = events.emplace_back(touchingEventsNext.back());
      e.kind = wasTouching ? PhysicsEventKind::TriggerStay : PhysicsEventKind::TriggerEnter;
    } else if (!wasTouching) {
      events.push_back(MakeEvent(*this, now));
    }
  }
  touching.swap(touchingNext);
  touchingEvents.swap(touchingEventsNext);
}

}  // namespace hr
