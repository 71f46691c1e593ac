/*
 * Runs the lift as chains of small relays: a trigger report stores the touched volume in local_27,
 * and the relays after it load their node's inputs from the local_ variables, run the node, save
 * its result and move on only where the node's answer allows. Enter reports can teleport a car,
 * stay reports can start a ride, and exit reports move nothing. SyncHooks has to find the event
 * source and hook it before reports can arrive. The variables outlive a report, so a chain writes
 * what it needs before reading it.
 */
#include "graphs/lift_module.h"

#include "engine/core/Registration.h"
#include "graphs/LiftTouch.h"

using hr::GameObject;
using hr::vscript::SetFirst;
using hr::vscript::TriggerEventArgs;
using hr::vscript::TriggerEventsListener;

// Only the fixed settings are made here; inputs that change with a report are set in the relays.
// Node 0 is an event source without a node object, so it is not added.
lift_module::lift_module() : GraphScript("lift_module") {
  AddNode(node1, kNode1);
  AddNode(node2, kNode2);
  AddNode(node3, kNode3);
  AddNode(node6, kNode6);
  AddNode(node9, kNode9);
  AddNode(node10, kNode10);
  AddNode(node11, kNode11);
  AddNode(node12, kNode12);
  AddNode(node13, kNode13);
  AddNode(node14, kNode14);
  AddNode(node15, kNode15);
  AddNode(node17, kNode17);
  AddNode(node18, kNode18);
  AddNode(node20, kNode20);
  AddNode(node21, kNode21);
  AddNode(node23, kNode23);
  AddNode(node25, kNode25);
  AddNode(node26, kNode26);
  // Comparing by name matters because SyncHooks keeps one object per name, while the touched
  // volume may be the same-named one of another module.
  for (hr::vscript::CompareObjects* compare : {&node1, &node6, &node13, &node26}) compare->compareByName = true;
  for (hr::vscript::GetChildrenByName* search : {&node3, &node9, &node18, &node23}) search->name = "lift_active";
  // Both rides wait for the same button; the volume stood in, not the key, picks the direction.
  node14.keyCode = hr::KeyCode::Mouse0;  // 323, the primary pointer button
  node21.keyCode = hr::KeyCode::Mouse0;
  // Offsets count from the module root, not from the car, so repeated rides do not add up: with an
  // unrotated, unscaled root at height 5, node 15 aims at 8.2 and node 20 at 5.
  node15.offset = {0.0f, 3.2f, 0.0f};
  node20.offset = {0.0f, 0.0f, 0.0f};
  node15.totalTime = 2.0f;
  node20.totalTime = 2.0f;

  DeclareVariable("4", kVariable_4, local_4);
  DeclareVariable("5", kVariable_5, local_5);
  DeclareVariable("7", kVariable_7, local_7);
  DeclareVariable("8", kVariable_8, local_8);
  DeclareVariable("16", kVariable_16, local_16);
  DeclareVariable("22", kVariable_22, local_22);
  DeclareVariable("lift module", kVariable_lift_module, local_lift_module);
  DeclareVariable("27", kVariable_27, local_27);
  DeclareVariable("29", kVariable_29, local_29);
}

// [SECTION] Hooks

void lift_module::Awake() {
  // Both handlers end in relays that do no more than enter the node, so a finished ride sets off
  // no further step.
  node15.SetFinishedHandler(Continue<&lift_module::Relay_Finished_15>());
  node20.SetFinishedHandler(Continue<&lift_module::Relay_Finished_20>());
}

// Looks up only the references that are still empty, so a volume or player that appears later is
// picked up by a later call.
void lift_module::SyncHooks() {
  if (!node1.b) node1.b = FindActiveObject("detect_01");
  if (!node6.b) node6.b = FindActiveObject("detect_02");
  if (!node13.b) node13.b = FindActiveObject("detect_lift_01");
  if (!node26.b) node26.b = FindActiveObject("detect_lift_02");
  if (!local_29) local_29 = FindActiveObject("First Person Controller");
  // Without this return, each call would detach and attach the handlers anew. While no source has
  // been found, both references are empty and equal, so the call ends here too.
  if (local_29 == local_29_previous) return;
  hr::vscript::DetachTriggerHandlers(this, local_29_previous.Get());
  // Recorded even when the new source is empty, so one change of source is handled once.
  local_29_previous = local_29;
  if (GameObject* source = local_29.Get()) {
    hr::vscript::AttachTriggerHandlers<&lift_module::Instance_OnEnterTrigger_0,
                                       &lift_module::Instance_OnExitTrigger_0,
                                       &lift_module::Instance_WhileInsideTrigger_0>(
        *this, *source, event_0_TimesToTrigger);
  }
}

void lift_module::UnregisterEventListeners() { hr::vscript::DetachTriggerHandlers(this, local_29.Get()); }

void lift_module::Instance_OnEnterTrigger_0(TriggerEventsListener&, const TriggerEventArgs& args) {
  BeginEvent();
  // The object is kept in a member because the relays take no arguments and pass themselves on as
  // continuations; a relay that runs again finds its input here.
  event_0_GameObject = args.gameObject;
  Relay_OnEnterTrigger_0();
}

void lift_module::Instance_OnExitTrigger_0(TriggerEventsListener&, const TriggerEventArgs& args) {
  BeginEvent();
  event_0_GameObject = args.gameObject;
  Relay_OnExitTrigger_0();
}

void lift_module::Instance_WhileInsideTrigger_0(TriggerEventsListener&, const TriggerEventArgs& args) {
  BeginEvent();
  event_0_GameObject = args.gameObject;
  Relay_WhileInsideTrigger_0();
}

// [SECTION] Event relays

void lift_module::Relay_OnEnterTrigger_0() {
  // On false the relay stops before it touches a variable. The continuation names this same relay,
  // so calling it starts again from the top.
  if (!EnterEventRelay(kNode0, Continue<&lift_module::Relay_OnEnterTrigger_0>())) return;
  local_27 = event_0_GameObject;
  // Both tests run on every entry that gets this far; the two names differ, so a volume's name
  // fits only one chain.
  Relay_In_1();
  Relay_In_6();
}

void lift_module::Relay_OnExitTrigger_0() {
  if (!EnterEventRelay(kNode0, Continue<&lift_module::Relay_OnExitTrigger_0>())) return;
  // Leaving only updates the last reported volume; a ride already under way is not cancelled here.
  local_27 = event_0_GameObject;
}

void lift_module::Relay_WhileInsideTrigger_0() {
  if (!EnterEventRelay(kNode0, Continue<&lift_module::Relay_WhileInsideTrigger_0>())) return;
  local_27 = event_0_GameObject;
  // Testing on stay reports lets the button be read during the whole stay and not just at the
  // moment of entry.
  Relay_In_13();
  Relay_In_26();
}

// [SECTION] The calls: 1 -> 2 -> 3 -> 12 and 6 -> 10 -> 9 -> 11

void lift_module::Relay_In_1() {
  if (!EnterNodeRelay(kNode1, Continue<&lift_module::Relay_In_1>())) return;
  node1.a = local_27;
  node1.In();
  if (node1.same) Relay_In_2();
}

void lift_module::Relay_In_2() {
  if (!EnterNodeRelay(kNode2, Continue<&lift_module::Relay_In_2>())) return;
  node2.target = local_27;
  // Two separate checks: a false return ends the relay before local_4 is overwritten, while out
  // decides whether the search for the car follows.
  if (!node2.In()) return;
  local_4 = node2.parent;
  if (node2.out) Relay_In_3();
}

void lift_module::Relay_In_3() {
  if (!EnterNodeRelay(kNode3, Continue<&lift_module::Relay_In_3>())) return;
  node3.target = local_4;
  node3.In();
  // Stored before found is tested, so a failed search also replaces the earlier car; the test then
  // keeps the teleport from running.
  local_5 = node3.firstChild;
  if (node3.found) Relay_In_12();
}

void lift_module::Relay_In_12() {
  if (!EnterNodeRelay(kNode12, Continue<&lift_module::Relay_In_12>())) return;
  SetFirst(node12.targets, local_5);
  // The destination is the volume itself; the root was needed only to find the car.
  node12.destination = local_27;
  node12.In();
}

void lift_module::Relay_In_6() {
  if (!EnterNodeRelay(kNode6, Continue<&lift_module::Relay_In_6>())) return;
  node6.a = local_27;
  node6.In();
  if (node6.same) Relay_In_10();
}

void lift_module::Relay_In_10() {
  if (!EnterNodeRelay(kNode10, Continue<&lift_module::Relay_In_10>())) return;
  node10.target = local_27;
  if (!node10.In()) return;
  // Kept apart from local_4, so the two call chains do not overwrite each other's root.
  local_7 = node10.parent;
  if (node10.out) Relay_In_9();
}

void lift_module::Relay_In_9() {
  if (!EnterNodeRelay(kNode9, Continue<&lift_module::Relay_In_9>())) return;
  node9.target = local_7;
  node9.In();
  local_8 = node9.firstChild;
  if (node9.found) Relay_In_11();
}

void lift_module::Relay_In_11() {
  if (!EnterNodeRelay(kNode11, Continue<&lift_module::Relay_In_11>())) return;
  SetFirst(node11.targets, local_8);
  node11.destination = local_27;
  node11.In();
}

// [SECTION] The rides: 13 -> 17 -> 14 -> 18 -> 15 and 26 -> 25 -> 21 -> 23 -> 20

void lift_module::Relay_In_13() {
  if (!EnterNodeRelay(kNode13, Continue<&lift_module::Relay_In_13>())) return;
  node13.a = local_27;
  node13.In();
  if (node13.same) Relay_In_17();
}

void lift_module::Relay_In_17() {
  if (!EnterNodeRelay(kNode17, Continue<&lift_module::Relay_In_17>())) return;
  node17.target = local_27;
  if (!node17.In()) return;
  // Both rides share this variable, unlike the call chains. It is used twice: as the place to
  // search for the car and as the origin of the move.
  local_lift_module = node17.parent;
  if (node17.out) Relay_In_14();
}

void lift_module::Relay_In_14() {
  if (!EnterNodeRelay(kNode14, Continue<&lift_module::Relay_In_14>())) return;
  node14.In();
  // Called before the test and not inside it: on the right of the ||, it would be skipped whenever
  // the key is down, and no touch offer would be made for that report.
  const bool touched = LiftTouch::OfferAndRead(GetRuntime(), LiftTouch::kUse);
  if (node14.keyDown || touched) Relay_In_18();
}

void lift_module::Relay_In_18() {
  if (!EnterNodeRelay(kNode18, Continue<&lift_module::Relay_In_18>())) return;
  node18.target = local_lift_module;
  node18.In();
  local_16 = node18.firstChild;
  if (node18.found) Relay_In_15();
}

void lift_module::Relay_In_15() {
  if (!EnterNodeRelay(kNode15, Continue<&lift_module::Relay_In_15>())) return;
  SetFirst(node15.targets, local_16);
  node15.source = local_lift_module;
  node15.In();
}

void lift_module::Relay_In_26() {
  if (!EnterNodeRelay(kNode26, Continue<&lift_module::Relay_In_26>())) return;
  node26.a = local_27;
  node26.In();
  if (node26.same) Relay_In_25();
}

void lift_module::Relay_In_25() {
  if (!EnterNodeRelay(kNode25, Continue<&lift_module::Relay_In_25>())) return;
  node25.target = local_27;
  if (!node25.In()) return;
  local_lift_module = node25.parent;
  if (node25.out) Relay_In_21();
}

void lift_module::Relay_In_21() {
  if (!EnterNodeRelay(kNode21, Continue<&lift_module::Relay_In_21>())) return;
  node21.In();
  // As in Relay_In_14, the touch offer is made whether or not the key is down.
  const bool touched = LiftTouch::OfferAndRead(GetRuntime(), LiftTouch::kUse);
  if (node21.keyDown || touched) Relay_In_23();
}

void lift_module::Relay_In_23() {
  if (!EnterNodeRelay(kNode23, Continue<&lift_module::Relay_In_23>())) return;
  node23.target = local_lift_module;
  node23.In();
  // The downward ride has its own car variable, so this search leaves local_16 as it was.
  local_22 = node23.firstChild;
  if (node23.found) Relay_In_20();
}

void lift_module::Relay_In_20() {
  if (!EnterNodeRelay(kNode20, Continue<&lift_module::Relay_In_20>())) return;
  SetFirst(node20.targets, local_22);
  node20.source = local_lift_module;
  node20.In();
}

// [SECTION] The rides' finished and cancel inputs (nothing links them)

void lift_module::Relay_Finished_15() { EnterNodeRelay(kNode15, Continue<&lift_module::Relay_Finished_15>()); }
void lift_module::Relay_Finished_20() { EnterNodeRelay(kNode20, Continue<&lift_module::Relay_Finished_20>()); }

// Loads the same inputs as Relay_In_15 before cancelling, so the node works with the car and root
// of the latest lookups.
void lift_module::Relay_Cancel_15() {
  if (!EnterNodeRelay(kNode15, Continue<&lift_module::Relay_Cancel_15>())) return;
  SetFirst(node15.targets, local_16);
  node15.source = local_lift_module;
  node15.Cancel();
}

void lift_module::Relay_Cancel_20() {
  if (!EnterNodeRelay(kNode20, Continue<&lift_module::Relay_Cancel_20>())) return;
  SetFirst(node20.targets, local_22);
  node20.source = local_lift_module;
  node20.Cancel();
}

namespace {
const auto kRegistration = hr::Registration<lift_module_Component>("lift_module_Component");
}  // namespace
