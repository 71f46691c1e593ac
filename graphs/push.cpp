/*
 * Hooks the owner's controller collision report and passes a hit through three relays: store, tag
 * test, force. The relays share local_5 and local_2, which Relay_OnHit_0 must fill before the
 * other two read them.
 */
#include "graphs/push.h"

#include "engine/core/Registration.h"

using hr::ControllerColliderHit;
using hr::GameObject;
using hr::vscript::ControllerCollisionProxy;

push::push() : GraphScript("push") {
  AddNode(node1, kNode1);
  AddNode(node3, kNode3);
  // A move direction of (1, 0, 0) thus becomes a force of (10, 0, 0).
  node1.scale = 10.0f;
  node1.useForceMode = false;
  node1.forceMode = hr::ForceMode::Force;
  node3.tags = {"push"};
  DeclareVariable("2", kVariable_2, local_2);
  DeclareVariable("5", kVariable_5, local_5);
}

void push::SyncHooks() {
  // A filled connection ends the call, so the listener is not added twice; an empty owner leaves
  // it empty, and the next call tries again.
  if (owner_Connection_0) return;
  owner_Connection_0 = owner;
  GameObject* source = owner_Connection_0.Get();
  if (!source) return;
  ControllerCollisionProxy::FetchOrAdd(*source).onControllerColliderHit.Add(
      this, [this](ControllerCollisionProxy& sender, const ControllerColliderHit& hit) {
        Instance_OnHit_0(sender, hit);
      });
}

void push::UnregisterEventListeners() {
  GameObject* source = owner_Connection_0.Get();
  if (!source) return;
  // Looks for the proxy without adding one, since an absent proxy has no listener to remove.
  if (auto* proxy = source->GetComponent<ControllerCollisionProxy>()) proxy->onControllerColliderHit.Remove(this);
}

void push::Instance_OnHit_0(ControllerCollisionProxy&, const ControllerColliderHit& hit) {
  BeginEvent();
  event_0.Take(hit);
  Relay_OnHit_0();
}

void push::Relay_OnHit_0() {
  if (!EnterEventRelay(kNode0, Continue<&push::Relay_OnHit_0>())) return;
  local_5 = event_0.hitObject;
  local_2 = event_0.moveDirection;
  Relay_In_3();
}

void push::Relay_In_3() {
  if (!EnterNodeRelay(kNode3, Continue<&push::Relay_In_3>())) return;
  node3.object = local_5;
  node3.In();
  if (node3.hasAllTags) Relay_In_1();
}

void push::Relay_In_1() {
  if (!EnterNodeRelay(kNode1, Continue<&push::Relay_In_1>())) return;
  node1.target = local_5;
  node1.force = local_2;
  node1.In();
}

namespace {
const auto kRegistration = hr::Registration<push_Component>("push_Component");
}  // namespace
