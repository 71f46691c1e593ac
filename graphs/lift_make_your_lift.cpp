/*
 * Steers a lift car from the trigger contacts of the first-person body, which SyncHooks has to
 * find before a report can arrive. An enter report can run the floor call: climb two parents from
 * the volume to the lift root, find the car below it and teleport it to the volume. A stay report
 * tries three kinds of car volume in turn; a match makes the same climb, reads the allowed keys or
 * touch buttons and starts a timed move. The car branches share the root and car variables, so
 * each fills them before its move reads them.
 */
#include "graphs/lift_make_your_lift.h"

#include "engine/core/Registration.h"
#include "graphs/LiftTouch.h"
#include "platform/vscript/GraphPropertyField.h"

using hr::GameObject;
using hr::Vec3;
using hr::vscript::SetFirst;
using hr::vscript::TriggerEventArgs;
using hr::vscript::TriggerEventsListener;

namespace {
constexpr float kRideSeconds = 2.0f;
// Added to the position of the touched volume, not of the car: a volume at height 10 gives a
// target height of 13.2, wherever the car is when the ride begins.
constexpr Vec3 kUp{0.0f, 3.2f, 0.0f};
// The mirror of kUp: a volume at height 10 sends the car to 6.8. The touch button names spelled
// the same live in LiftTouch and need that prefix.
constexpr Vec3 kDown{0.0f, -3.2f, 0.0f};
}  // namespace

lift_make_your_lift::lift_make_your_lift() : GraphScript("lift_make_your_lift") {
  AddNode(node1, kNode1);
  AddNode(node3, kNode3);
  AddNode(node4, kNode4);
  AddNode(node5, kNode5);
  AddNode(node6, kNode6);
  AddNode(node7, kNode7);
  AddNode(node9, kNode9);
  AddNode(node10, kNode10);
  AddNode(node16, kNode16);
  AddNode(node18, kNode18);
  AddNode(node20, kNode20);
  AddNode(node21, kNode21);
  AddNode(node23, kNode23);
  AddNode(node26, kNode26);
  AddNode(node27, kNode27);
  AddNode(node28, kNode28);
  AddNode(node29, kNode29);
  AddNode(node31, kNode31);
  AddNode(node32, kNode32);
  AddNode(node33, kNode33);
  AddNode(node37, kNode37);
  AddNode(node38, kNode38);
  AddNode(node41, kNode41);
  AddNode(node42, kNode42);
  AddNode(node44, kNode44);
  AddNode(node46, kNode46);
  // With names compared, each b needs only one sample object of its kind, and that sample stands
  // for the volumes of every floor that carry the name.
  for (hr::vscript::CompareObjects* compare : {&node1, &node6, &node29, &node37}) compare->compareByName = true;
  // Five searches, one for each path that needs the car: the floor call and the four rides.
  for (hr::vscript::GetChildrenByName* search : {&node3, &node10, &node20, &node26, &node33}) search->name = "lift_active";
  node7.offset = kUp;
  node21.offset = kDown;
  node28.offset = kUp;
  node32.offset = kDown;
  for (hr::vscript::MoveToLocationRelative* move : {&node7, &node21, &node28, &node32}) move->totalTime = kRideSeconds;

  DeclareVariable("etage", kVariable_etage, etage);
  DeclareVariable("12", kVariable_12, local_12);
  DeclareVariable("13", kVariable_13, local_13);
  DeclareVariable("14", kVariable_14, local_14);
  DeclareVariable("lift_make", kVariable_lift_make, lift_make);
  DeclareVariable("lift_active", kVariable_lift_active, lift_active);
  DeclareVariable("lift_make_your_lift", kVariable_lift_make_your_lift, local_lift_make_your_lift);
  DeclareVariable("BOTTOM", kVariable_BOTTOM, BOTTOM);
  DeclareVariable("TOP", kVariable_TOP, TOP);
  DeclareVariable("43", kVariable_43, local_43);
  DeclareVariable("45", kVariable_45, local_45);
  DeclareVariable("47", kVariable_47, local_47);
}

// [SECTION] Hooks

void lift_make_your_lift::Awake() {
  node7.SetFinishedHandler(Continue<&lift_make_your_lift::Relay_Finished_7>());
  node21.SetFinishedHandler(Continue<&lift_make_your_lift::Relay_Finished_21>());
  node28.SetFinishedHandler(Continue<&lift_make_your_lift::Relay_Finished_28>());
  node32.SetFinishedHandler(Continue<&lift_make_your_lift::Relay_Finished_32>());
}

void lift_make_your_lift::SyncHooks() {
  // Each lookup repeats on later calls while its reference is empty, so a volume that is not
  // active at first can still be picked up.
  if (!node1.b) node1.b = FindActiveObject("detect_floor");
  if (!node6.b) node6.b = FindActiveObject("detect_lift_middle");
  if (!node29.b) node29.b = FindActiveObject("detect_lift_1st");
  if (!node37.b) node37.b = FindActiveObject("detect_lift_last");
  if (!local_13) local_13 = FindActiveObject("First Person Controller");
  // The usual way out: as long as the source is unchanged, the handlers stay as they are and are
  // not attached again.
  if (local_13 == local_13_previous) return;
  // The old source is released before the new one is hooked; otherwise its contacts would keep
  // driving this graph. The previous reference is updated only after this call, because it is what
  // names the old source.
  hr::vscript::DetachTriggerHandlers(this, local_13_previous.Get());
  local_13_previous = local_13;
  if (GameObject* source = local_13.Get()) {
    hr::vscript::AttachTriggerHandlers<&lift_make_your_lift::Instance_OnEnterTrigger_0,
                                       &lift_make_your_lift::Instance_OnExitTrigger_0,
                                       &lift_make_your_lift::Instance_WhileInsideTrigger_0>(
        *this, *source, event_0_TimesToTrigger);
  }
}

void lift_make_your_lift::UnregisterEventListeners() {
  hr::vscript::DetachTriggerHandlers(this, local_13.Get());
}

void lift_make_your_lift::Instance_OnEnterTrigger_0(TriggerEventsListener&, const TriggerEventArgs& args) {
  BeginEvent();
  event_0_GameObject = args.gameObject;
  Relay_OnEnterTrigger_0();
}

void lift_make_your_lift::Instance_OnExitTrigger_0(TriggerEventsListener&, const TriggerEventArgs& args) {
  BeginEvent();
  event_0_GameObject = args.gameObject;
  Relay_OnExitTrigger_0();
}

void lift_make_your_lift::Instance_WhileInsideTrigger_0(TriggerEventsListener&, const TriggerEventArgs& args) {
  BeginEvent();
  event_0_GameObject = args.gameObject;
  Relay_WhileInsideTrigger_0();
}

// [SECTION] Event relays

void lift_make_your_lift::Relay_OnEnterTrigger_0() {
  if (!EnterEventRelay(kNode0, Continue<&lift_make_your_lift::Relay_OnEnterTrigger_0>())) return;
  local_12 = event_0_GameObject;
  Relay_In_1();
}

void lift_make_your_lift::Relay_OnExitTrigger_0() {
  if (!EnterEventRelay(kNode0, Continue<&lift_make_your_lift::Relay_OnExitTrigger_0>())) return;
  local_12 = event_0_GameObject;
}

void lift_make_your_lift::Relay_WhileInsideTrigger_0() {
  if (!EnterEventRelay(kNode0, Continue<&lift_make_your_lift::Relay_WhileInsideTrigger_0>())) return;
  local_12 = event_0_GameObject;
  // The three names differ, so once the samples are found one volume gets past at most one
  // comparison. That lets the branches share local_lift_make_your_lift and lift_active without one
  // overwriting what another is using.
  Relay_In_6();
  Relay_In_29();
  Relay_In_37();
}

// [SECTION] The floor call: 1 -> 4 -> 16 -> 3 -> 5

void lift_make_your_lift::Relay_In_1() {
  if (!EnterNodeRelay(kNode1, Continue<&lift_make_your_lift::Relay_In_1>())) return;
  node1.a = local_12;
  node1.In();
  if (node1.same) Relay_In_4();
}

void lift_make_your_lift::Relay_In_4() {
  if (!EnterNodeRelay(kNode4, Continue<&lift_make_your_lift::Relay_In_4>())) return;
  node4.target = local_12;
  // A failed lookup ends the call before etage is written, so etage keeps its earlier value.
  if (!node4.In()) return;
  etage = node4.parent;
  if (node4.out) Relay_In_16();
}

void lift_make_your_lift::Relay_In_16() {
  if (!EnterNodeRelay(kNode16, Continue<&lift_make_your_lift::Relay_In_16>())) return;
  node16.target = etage;
  if (!node16.In()) return;
  // The second step up: volume, then floor, then lift root. A call volume placed at another depth
  // would make the search start from the wrong object.
  lift_make = node16.parent;
  if (node16.out) Relay_In_3();
}

void lift_make_your_lift::Relay_In_3() {
  if (!EnterNodeRelay(kNode3, Continue<&lift_make_your_lift::Relay_In_3>())) return;
  node3.target = lift_make;
  node3.In();
  local_14 = node3.firstChild;
  if (node3.found) Relay_In_5();
}

void lift_make_your_lift::Relay_In_5() {
  if (!EnterNodeRelay(kNode5, Continue<&lift_make_your_lift::Relay_In_5>())) return;
  SetFirst(node5.targets, local_14);
  node5.destination = local_12;
  node5.In();
}

// [SECTION] The middle car volume: 6 -> 42 -> 9 -> (18 -> 20 -> 21), (41 -> 10 -> 7)

void lift_make_your_lift::Relay_In_6() {
  if (!EnterNodeRelay(kNode6, Continue<&lift_make_your_lift::Relay_In_6>())) return;
  node6.a = local_12;
  node6.In();
  if (node6.same) Relay_In_42();
}

void lift_make_your_lift::Relay_In_42() {
  if (!EnterNodeRelay(kNode42, Continue<&lift_make_your_lift::Relay_In_42>())) return;
  node42.target = local_12;
  if (!node42.In()) return;
  local_43 = node42.parent;
  if (node42.out) Relay_In_9();
}

void lift_make_your_lift::Relay_In_9() {
  if (!EnterNodeRelay(kNode9, Continue<&lift_make_your_lift::Relay_In_9>())) return;
  node9.target = local_43;
  if (!node9.In()) return;
  local_lift_make_your_lift = node9.parent;
  if (!node9.out) return;
  // Down is tested before up. Neither test stops the other, so a frame in which both inputs go
  // down reaches both, and lift_active is looked up again for the second.
  Relay_In_18();
  Relay_In_41();
}

void lift_make_your_lift::Relay_In_18() {
  if (!EnterNodeRelay(kNode18, Continue<&lift_make_your_lift::Relay_In_18>())) return;
  // Loaded on each pass, so a key changed on the graph applies from the next report that gets this
  // far.
  node18.keyCode = BOTTOM;
  node18.In();
  // Called before the test rather than inside it: after a true keyDown, || would skip the call and
  // the button would not be offered on that pass.
  const bool touched = LiftTouch::OfferAndRead(GetRuntime(), LiftTouch::kDown);
  if (node18.keyDown || touched) Relay_In_20();
}

void lift_make_your_lift::Relay_In_20() {
  if (!EnterNodeRelay(kNode20, Continue<&lift_make_your_lift::Relay_In_20>())) return;
  node20.target = local_lift_make_your_lift;
  node20.In();
  lift_active = node20.firstChild;
  if (node20.found) Relay_In_21();
}

void lift_make_your_lift::Relay_In_21() {
  if (!EnterNodeRelay(kNode21, Continue<&lift_make_your_lift::Relay_In_21>())) return;
  SetFirst(node21.targets, lift_active);
  // The ride is measured from the volume, so while that volume stands still repeated presses aim
  // at the same height instead of adding another 3.2 each time.
  node21.source = local_12;
  node21.In();
}

void lift_make_your_lift::Relay_In_41() {
  if (!EnterNodeRelay(kNode41, Continue<&lift_make_your_lift::Relay_In_41>())) return;
  node41.keyCode = TOP;
  node41.In();
  // Offered on the same pass as the down button, since node 9 runs both tests: the middle volume
  // can show two buttons at once.
  const bool touched = LiftTouch::OfferAndRead(GetRuntime(), LiftTouch::kUp);
  if (node41.keyDown || touched) Relay_In_10();
}

void lift_make_your_lift::Relay_In_10() {
  if (!EnterNodeRelay(kNode10, Continue<&lift_make_your_lift::Relay_In_10>())) return;
  // The search starts at the root above the touched volume, so with several lifts in the scene a
  // volume moves the car of its own lift.
  node10.target = local_lift_make_your_lift;
  node10.In();
  lift_active = node10.firstChild;
  if (node10.found) Relay_In_7();
}

void lift_make_your_lift::Relay_In_7() {
  if (!EnterNodeRelay(kNode7, Continue<&lift_make_your_lift::Relay_In_7>())) return;
  SetFirst(node7.targets, lift_active);
  node7.source = local_12;
  node7.In();
}

// [SECTION] The first car volume: 29 -> 44 -> 27 -> 23 -> 26 -> 28

void lift_make_your_lift::Relay_In_29() {
  if (!EnterNodeRelay(kNode29, Continue<&lift_make_your_lift::Relay_In_29>())) return;
  node29.a = local_12;
  node29.In();
  if (node29.same) Relay_In_44();
}

void lift_make_your_lift::Relay_In_44() {
  if (!EnterNodeRelay(kNode44, Continue<&lift_make_your_lift::Relay_In_44>())) return;
  node44.target = local_12;
  if (!node44.In()) return;
  local_45 = node44.parent;
  if (node44.out) Relay_In_27();
}

void lift_make_your_lift::Relay_In_27() {
  if (!EnterNodeRelay(kNode27, Continue<&lift_make_your_lift::Relay_In_27>())) return;
  node27.target = local_45;
  if (!node27.In()) return;
  // With the root stored, only the up test follows: this branch has no way to start a downward
  // ride.
  local_lift_make_your_lift = node27.parent;
  if (node27.out) Relay_In_23();
}

void lift_make_your_lift::Relay_In_23() {
  if (!EnterNodeRelay(kNode23, Continue<&lift_make_your_lift::Relay_In_23>())) return;
  node23.keyCode = TOP;
  node23.In();
  const bool touched = LiftTouch::OfferAndRead(GetRuntime(), LiftTouch::kUp);
  if (node23.keyDown || touched) Relay_In_26();
}

void lift_make_your_lift::Relay_In_26() {
  if (!EnterNodeRelay(kNode26, Continue<&lift_make_your_lift::Relay_In_26>())) return;
  node26.target = local_lift_make_your_lift;
  node26.In();
  lift_active = node26.firstChild;
  if (node26.found) Relay_In_28();
}

void lift_make_your_lift::Relay_In_28() {
  if (!EnterNodeRelay(kNode28, Continue<&lift_make_your_lift::Relay_In_28>())) return;
  SetFirst(node28.targets, lift_active);
  node28.source = local_12;
  node28.In();
}

// [SECTION] The last car volume: 37 -> 46 -> 38 -> 31 -> 33 -> 32

void lift_make_your_lift::Relay_In_37() {
  if (!EnterNodeRelay(kNode37, Continue<&lift_make_your_lift::Relay_In_37>())) return;
  node37.a = local_12;
  node37.In();
  if (node37.same) Relay_In_46();
}

void lift_make_your_lift::Relay_In_46() {
  if (!EnterNodeRelay(kNode46, Continue<&lift_make_your_lift::Relay_In_46>())) return;
  node46.target = local_12;
  if (!node46.In()) return;
  local_47 = node46.parent;
  if (node46.out) Relay_In_38();
}

void lift_make_your_lift::Relay_In_38() {
  if (!EnterNodeRelay(kNode38, Continue<&lift_make_your_lift::Relay_In_38>())) return;
  node38.target = local_47;
  if (!node38.In()) return;
  local_lift_make_your_lift = node38.parent;
  // The mirror of the first car volume: only the down test is reached.
  if (node38.out) Relay_In_31();
}

void lift_make_your_lift::Relay_In_31() {
  if (!EnterNodeRelay(kNode31, Continue<&lift_make_your_lift::Relay_In_31>())) return;
  node31.keyCode = BOTTOM;
  node31.In();
  // The same button name as in the middle volume, so one on-screen button serves the downward ride
  // from both.
  const bool touched = LiftTouch::OfferAndRead(GetRuntime(), LiftTouch::kDown);
  if (node31.keyDown || touched) Relay_In_33();
}

void lift_make_your_lift::Relay_In_33() {
  if (!EnterNodeRelay(kNode33, Continue<&lift_make_your_lift::Relay_In_33>())) return;
  node33.target = local_lift_make_your_lift;
  node33.In();
  lift_active = node33.firstChild;
  // Without a car under the root the press ends here and no move starts.
  if (node33.found) Relay_In_32();
}

void lift_make_your_lift::Relay_In_32() {
  if (!EnterNodeRelay(kNode32, Continue<&lift_make_your_lift::Relay_In_32>())) return;
  SetFirst(node32.targets, lift_active);
  node32.source = local_12;
  node32.In();
}

// [SECTION] The moves' finished and cancel inputs (nothing links them)

void lift_make_your_lift::Relay_Finished_7() {
  EnterNodeRelay(kNode7, Continue<&lift_make_your_lift::Relay_Finished_7>());
}
void lift_make_your_lift::Relay_Finished_21() {
  EnterNodeRelay(kNode21, Continue<&lift_make_your_lift::Relay_Finished_21>());
}
void lift_make_your_lift::Relay_Finished_28() {
  EnterNodeRelay(kNode28, Continue<&lift_make_your_lift::Relay_Finished_28>());
}
void lift_make_your_lift::Relay_Finished_32() {
  EnterNodeRelay(kNode32, Continue<&lift_make_your_lift::Relay_Finished_32>());
}

// Inputs are loaded afresh from the shared variables before Cancel: the car of the latest search
// and the volume of the latest report, whichever branch set them.
void lift_make_your_lift::Relay_Cancel_7() {
  if (!EnterNodeRelay(kNode7, Continue<&lift_make_your_lift::Relay_Cancel_7>())) return;
  SetFirst(node7.targets, lift_active);
  node7.source = local_12;
  node7.Cancel();
}
void lift_make_your_lift::Relay_Cancel_21() {
  if (!EnterNodeRelay(kNode21, Continue<&lift_make_your_lift::Relay_Cancel_21>())) return;
  SetFirst(node21.targets, lift_active);
  node21.source = local_12;
  node21.Cancel();
}
void lift_make_your_lift::Relay_Cancel_28() {
  if (!EnterNodeRelay(kNode28, Continue<&lift_make_your_lift::Relay_Cancel_28>())) return;
  SetFirst(node28.targets, lift_active);
  node28.source = local_12;
  node28.Cancel();
}
void lift_make_your_lift::Relay_Cancel_32() {
  if (!EnterNodeRelay(kNode32, Continue<&lift_make_your_lift::Relay_Cancel_32>())) return;
  SetFirst(node32.targets, lift_active);
  node32.source = local_12;
  node32.Cancel();
}

namespace {
// Scene data reaches the two keys by these strings, so renaming one would also mean changing the
// scenes that set it.
const auto kRegistration = hr::Registration<lift_make_your_lift_Component>("lift_make_your_lift_Component")
    .Field("BOTTOM", &lift_make_your_lift_Component::BOTTOM)
    .Field("TOP", &lift_make_your_lift_Component::TOP);
}  // namespace
