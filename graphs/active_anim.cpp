/*
 * Turns trigger reports on the owner into animation plays: an enter fetches the owner's clip
 * names, picks one, makes it a string and plays it at speed 1, while an exit plays the remembered
 * name at speed -1. SyncHooks must have stored and hooked the owner first, since the relays take
 * their target from owner_Connection_10. The two paths meet in local_4: the enter path writes it
 * and the exit path reads it, so an exit uses the clip chosen by an earlier entry.
 */
#include "graphs/active_anim.h"

#include "engine/core/Registration.h"

using hr::GameObject;
using hr::vscript::CopyList;
using hr::vscript::SetFirst;
using hr::vscript::TriggerEventArgs;
using hr::vscript::TriggerEventsListener;

active_anim::active_anim() : GraphScript("active_anim") {
  AddNode(node0, kNode0);
  AddNode(node1, kNode1);
  AddNode(node2, kNode2);
  AddNode(node5, kNode5);
  AddNode(node7, kNode7);
  AddNode(node8, kNode8);
  node0.speedFactor = 1.0f;
  // Both plays get the same settings below; this sign alone makes node 1 run backwards.
  node1.speedFactor = -1.0f;
  for (hr::vscript::PlayAnimation* play : {&node0, &node1}) {
    play->wrapMode = hr::WrapMode::Default;  // the clip's own
    play->stopOthers = false;
  }
  // Zero-based: from clips [A, B, C] the node picks B.
  node5.index = 1;
  // node 7 joins with ",", its default delimiter
  node7.cleanNames = true;

  DeclareVariable("3", kVariable_3, local_3);
  DeclareVariable("4", kVariable_4, local_4);
  DeclareVariable("6", kVariable_6, local_6);
}

// [SECTION] Hooks

void active_anim::Awake() {
  node0.SetFinishedHandler(Continue<&active_anim::Relay_Finished_0>());
  node1.SetFinishedHandler(Continue<&active_anim::Relay_Finished_1>());
}

void active_anim::SyncHooks() {
  // The connection doubles as the hooked flag: once it refers to an object, later calls return
  // here and the handlers are not attached twice. While the owner is empty, the next call tries
  // again.
  if (owner_Connection_10) return;
  owner_Connection_10 = owner;
  if (GameObject* source = owner_Connection_10.Get()) {
    hr::vscript::AttachTriggerHandlers<&active_anim::Instance_OnEnterTrigger_11,
                                       &active_anim::Instance_OnExitTrigger_11,
                                       &active_anim::Instance_WhileInsideTrigger_11>(
        *this, *source, event_11_TimesToTrigger);
  }
}

void active_anim::UnregisterEventListeners() {
  hr::vscript::DetachTriggerHandlers(this, owner_Connection_10.Get());
}

void active_anim::Instance_OnEnterTrigger_11(TriggerEventsListener&, const TriggerEventArgs& args) {
  BeginEvent();
  event_11_GameObject = args.gameObject;
  Relay_OnEnterTrigger_11();
}

void active_anim::Instance_OnExitTrigger_11(TriggerEventsListener&, const TriggerEventArgs& args) {
  BeginEvent();
  event_11_GameObject = args.gameObject;
  Relay_OnExitTrigger_11();
}

void active_anim::Instance_WhileInsideTrigger_11(TriggerEventsListener&, const TriggerEventArgs& args) {
  BeginEvent();
  event_11_GameObject = args.gameObject;
  Relay_WhileInsideTrigger_11();
}

// [SECTION] Event relays

void active_anim::Relay_OnEnterTrigger_11() {
  if (!EnterEventRelay(kNode11, Continue<&active_anim::Relay_OnEnterTrigger_11>())) return;
  Relay_In_2();
}

void active_anim::Relay_OnExitTrigger_11() {
  if (!EnterEventRelay(kNode11, Continue<&active_anim::Relay_OnExitTrigger_11>())) return;
  Relay_In_8();
}

// Passes the gate and follows with nothing, so a stay neither restarts nor stops a play.
void active_anim::Relay_WhileInsideTrigger_11() {
  EnterEventRelay(kNode11, Continue<&active_anim::Relay_WhileInsideTrigger_11>());
}

// [SECTION] Entry: 2 -> 5 -> 7 -> 0

void active_anim::Relay_In_2() {
  if (!EnterNodeRelay(kNode2, Continue<&active_anim::Relay_In_2>())) return;
  node2.target = owner_Connection_10;
  // Leaving here keeps the name list and local_4 of an earlier entry, so a later exit still has
  // that clip.
  if (!node2.In()) return;
  CopyList(local_3, node2.clipNames);
  if (node2.out) Relay_In_5();
}

void active_anim::Relay_In_5() {
  if (!EnterNodeRelay(kNode5, Continue<&active_anim::Relay_In_5>())) return;
  CopyList(node5.list, local_3);
  if (!node5.In()) return;
  local_6 = node5.item;
  if (node5.out) Relay_In_7();
}

void active_anim::Relay_In_7() {
  if (!EnterNodeRelay(kNode7, Continue<&active_anim::Relay_In_7>())) return;
  // A list of one name joins to that name alone: [B] becomes "B", and the delimiter never shows up
  // in the clip name.
  SetFirst(node7.list, local_6);
  node7.In();
  local_4 = node7.result;
  if (node7.out) Relay_In_0();
}

void active_anim::Relay_In_0() {
  if (!EnterNodeRelay(kNode0, Continue<&active_anim::Relay_In_0>())) return;
  SetFirst(node0.targets, owner_Connection_10);
  node0.animationName = local_4;
  node0.In();
}

// [SECTION] Exit: 8 -> 1

void active_anim::Relay_In_8() {
  if (!EnterNodeRelay(kNode8, Continue<&active_anim::Relay_In_8>())) return;
  node8.target = owner_Connection_10;
  node8.animationName = local_4;
  if (!node8.In()) return;
  if (node8.out) Relay_In_1();
}

void active_anim::Relay_In_1() {
  if (!EnterNodeRelay(kNode1, Continue<&active_anim::Relay_In_1>())) return;
  SetFirst(node1.targets, owner_Connection_10);
  node1.animationName = local_4;
  node1.In();
}

// [SECTION] The plays' finished inputs (nothing links them)

void active_anim::Relay_Finished_0() { EnterNodeRelay(kNode0, Continue<&active_anim::Relay_Finished_0>()); }
void active_anim::Relay_Finished_1() { EnterNodeRelay(kNode1, Continue<&active_anim::Relay_Finished_1>()); }

namespace {
// Nothing reads this constant: its initialization does the registering, under the type name given
// as text.
const auto kRegistration = hr::Registration<active_anim_Component>("active_anim_Component");
}  // namespace
