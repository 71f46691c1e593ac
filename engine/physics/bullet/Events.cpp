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

// Adds the pair of slots `first` and `second` with the contact seen from `first`: the normal is
// on `second`, facing `first`. Triggers go first in the event, other pairs in id order.
void AddPair(PhysicsWorld::Impl& w, std::uint32_t first, std::uint32_t second, int shapeFirst,
             int shapeSecond, const btVector3& point, const btVector3& normalOnSecond) {
  const BodySlot& slotFirst = w.slots[first];
  const BodySlot& slotSecond = w.slots[second];
  const BodyId idFirst = w.IdOf(first);
  const BodyId idSecond = w.IdOf(second);
  const bool trigger = slotFirst.isTrigger || slotSecond.isTrigger;
  const bool swap = trigger ? !slotFirst.isTrigger : phys::PackId(idSecond) < phys::PackId(idFirst);

  TouchingPair& pair = w.touchingNext.emplace_back();
  pair.keyA = std::min(phys::PackId(idFirst), phys::PackId(idSecond));
  pair.keyB = std::max(phys::PackId(idFirst), phys::PackId(idSecond));
  pair.trigger = trigger;
  pair.event = static_cast<std::uint32_t>(w.touchingEventsNext.size());
  PhysicsEvent& e = w.touchingEventsNext.emplace_back();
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
}

}  // namespace

void PhysicsWorld::Impl::CollectTouchingPairs() {
  touchingNext.clear();
  touchingEventsNext.clear();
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
    AddPair(*this, SlotIndexOf(object0), SlotIndexOf(object1), point.m_index0, point.m_index1,
            (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * btScalar(0.5),
            point.m_normalWorldOnB);
  }

  for (const std::uint32_t index : characterSlots) {
    phys::CharacterState& character = *slots[index].character;
    // A step without a move in between keeps what the last move touched.
    if (character.movedSinceStep) {
      character.lastTouches.swap(character.touches);
      character.touches.clear();
      character.movedSinceStep = false;
    }
    for (const phys::CharacterTouch& touch : character.lastTouches) {
      if (!Find(touch.other)) continue;
      AddPair(*this, index, touch.other.index, -1, touch.otherShape, touch.point, touch.normal);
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
  for (const TouchingPair& now : touchingNext) {
    const bool wasTouching = std::binary_search(touching.begin(), touching.end(), now);
    const PhysicsEvent& event = touchingEventsNext[now.event];
    if (now.trigger) {
      PhysicsEvent& e = events.emplace_back(event);
      e.kind = wasTouching ? PhysicsEventKind::TriggerStay : PhysicsEventKind::TriggerEnter;
    } else if (!wasTouching) {
      events.push_back(event);
    }
  }
  touching.swap(touchingNext);
  touchingEvents.swap(touchingEventsNext);
}

}  // namespace hr
