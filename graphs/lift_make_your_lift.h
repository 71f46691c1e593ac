// lift_make_your_lift: the graph of a multi-floor lift driven by two keys. It listens to the
// trigger contacts of the object named "First Person Controller":
// - entering a call volume "detect_floor" brings the car ("lift_active", a direct child of the
//   lift root; the volume is a grandchild of the root) to the volume at once;
// - standing in a car volume and pressing a key moves the car, over 2 s, to 3.2 units above
//   (`TOP`) or below (`BOTTOM`) that volume: both keys in "detect_lift_middle", only `TOP` in
//   "detect_lift_1st", only `BOTTOM` in "detect_lift_last".
// The names are compared, so every volume of a name, under any lift, answers. Its wrapper is
// lift_make_your_lift_Component, with `BOTTOM` and `TOP` as scene fields.
//
// Nodes (event source `13`, looked up by name):
//   0  trigger events on 13     enter: 12 := other, node 1; exit: 12 := other;
//                               stay: 12 := other, nodes 6, 29, 37
//   1  compare 12 by name with "detect_floor"      -> 4
//   4  get parent of 12 into etage                  -> 16
//   16 get parent of etage into lift_make           -> 3
//   3  child "lift_active" of lift_make into 14     -> 5
//   5  teleport [14] to 12
//   6  compare 12 by name with "detect_lift_middle" -> 42
//   42 get parent of 12 into 43                     -> 9
//   9  get parent of 43 into lift_make_your_lift    -> 18, then 41
//   18 key BOTTOM down -> 20: child "lift_active" into lift_active -> 21: move down 3.2 from 12
//   41 key TOP down    -> 10: child "lift_active" into lift_active -> 7:  move up 3.2 from 12
//   29 compare 12 by name with "detect_lift_1st"    -> 44: parent into 45 -> 27: parent into
//      lift_make_your_lift -> 23: key TOP down -> 26: child into lift_active -> 28: move up
//   37 compare 12 by name with "detect_lift_last"   -> 46: parent into 47 -> 38: parent into
//      lift_make_your_lift -> 31: key BOTTOM down -> 33: child into lift_active -> 32: move down
// The per-frame step advances the moves in the order 7, 21, 28, 32.
#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/input/KeyCode.h"
#include "platform/vscript/GraphComponent.h"
#include "platform/vscript/GraphProperty.h"
#include "platform/vscript/GraphScript.h"
#include "platform/vscript/MoveToLocationRelative.h"
#include "platform/vscript/ObjectNodes.h"
#include "platform/vscript/TriggerEventsListener.h"

class lift_make_your_lift final : public hr::vscript::GraphScript {
public:
  // [SECTION] Identifiers
  static constexpr hr::vscript::NodeInfo kNode0{"26ad41ef-88c2-49d9-b7c9-90fad57dcafd", "Trigger Events (0)"};
  static constexpr hr::vscript::NodeInfo kNode1{"0e0bc896-afbe-49a6-adbb-8cb8ef65ed78", "Compare Objects (1)"};
  static constexpr hr::vscript::NodeInfo kNode3{"da0aea0e-aa72-470b-9d63-d2a5d1764460", "Get Children By Name (3)"};
  static constexpr hr::vscript::NodeInfo kNode4{"d1773781-5438-45b5-87bd-a21c604af42a", "Get Parent (4)"};
  static constexpr hr::vscript::NodeInfo kNode5{"84d0c3f0-b2e7-4ae0-aee4-5145f585675f", "Teleport (5)"};
  static constexpr hr::vscript::NodeInfo kNode6{"aa5bf365-1867-4db7-9c80-f9be67fd4c1e", "Compare Objects (6)"};
  static constexpr hr::vscript::NodeInfo kNode7{"70faf36f-b78e-4a4f-aa39-4aba6a42ed19", "Move To Location Relative (7)"};
  static constexpr hr::vscript::NodeInfo kNode9{"0f4bf777-e103-4fe1-8a1a-b21554c6c4b3", "Get Parent (9)"};
  static constexpr hr::vscript::NodeInfo kNode10{"2e012631-9a72-480d-908a-3e291dd257d5", "Get Children By Name (10)"};
  static constexpr hr::vscript::NodeInfo kNode16{"cc31d7b9-0ff1-41f0-bed5-ce26af1ac6da", "Get Parent (16)"};
  static constexpr hr::vscript::NodeInfo kNode18{"4a66b263-ab84-44cc-b768-f221a91b4e9d", "Input Events Filter (18)"};
  static constexpr hr::vscript::NodeInfo kNode20{"535f2002-b9f7-489e-8689-c846b6b81ec6", "Get Children By Name (20)"};
  static constexpr hr::vscript::NodeInfo kNode21{"857ce06b-f9a2-4be1-b55c-ca5db3c7b88e", "Move To Location Relative (21)"};
  static constexpr hr::vscript::NodeInfo kNode23{"d6442260-559d-4e79-82c8-9680e98c5884", "Input Events Filter (23)"};
  static constexpr hr::vscript::NodeInfo kNode26{"3cc89b41-f339-4684-8473-b8248ac03649", "Get Children By Name (26)"};
  static constexpr hr::vscript::NodeInfo kNode27{"5f4e4581-5c00-43d2-968c-20053f91ed95", "Get Parent (27)"};
  static constexpr hr::vscript::NodeInfo kNode28{"d2e06b36-b9ea-43d4-86f4-f14cc599fac7", "Move To Location Relative (28)"};
  static constexpr hr::vscript::NodeInfo kNode29{"8d1eac03-0bab-4534-b2a5-7e606d09cf94", "Compare Objects (29)"};
  static constexpr hr::vscript::NodeInfo kNode31{"ed20eb98-ea70-4f2d-a560-9be3c444a62e", "Input Events Filter (31)"};
  static constexpr hr::vscript::NodeInfo kNode32{"40ba6f09-be38-4cbb-9339-45bae4114d10", "Move To Location Relative (32)"};
  static constexpr hr::vscript::NodeInfo kNode33{"c8fd442e-c563-49d2-931f-0231deef4351", "Get Children By Name (33)"};
  static constexpr hr::vscript::NodeInfo kNode37{"bbb458d3-9fd5-43eb-8286-ecec43432c6b", "Compare Objects (37)"};
  static constexpr hr::vscript::NodeInfo kNode38{"f6bd8eca-9f37-4cd6-83e9-4334742de49b", "Get Parent (38)"};
  static constexpr hr::vscript::NodeInfo kNode41{"3d0d125a-162d-45c6-a293-d03e9e6024cd", "Input Events Filter (41)"};
  static constexpr hr::vscript::NodeInfo kNode42{"59227301-507a-4f34-b2e2-5394dbda118b", "Get Parent (42)"};
  static constexpr hr::vscript::NodeInfo kNode44{"0c67a2cb-603c-4616-b7a2-2873705bdd12", "Get Parent (44)"};
  static constexpr hr::vscript::NodeInfo kNode46{"2875a2d0-38cc-4e1e-898e-0b0d13f8bb73", "Get Parent (46)"};
  static constexpr std::string_view kVariable_etage = "683447c1-0cc8-4f11-9d4e-abbd1fcfb980";
  static constexpr std::string_view kVariable_12 = "aed09b82-4ca8-4fc2-bfb6-37dd5bae2d26";
  static constexpr std::string_view kVariable_13 = "1ff13534-2e82-4ce1-958d-003d9a0b2361";
  static constexpr std::string_view kVariable_14 = "00d9f4ad-53a2-42b6-b3f5-f28807f0cbd4";
  static constexpr std::string_view kVariable_lift_make = "d330a549-4d14-4f1a-8cc3-46363c234038";
  static constexpr std::string_view kVariable_lift_active = "d1784030-35c9-48c4-a68d-c8f46a423cf9";
  static constexpr std::string_view kVariable_lift_make_your_lift = "af5d8bb0-9f2e-4ea4-b658-90e0f94855d0";
  static constexpr std::string_view kVariable_BOTTOM = "699f071a-5fd8-4665-a9df-dec6baecde5b";
  static constexpr std::string_view kVariable_TOP = "fdfb462f-d6fa-48db-b82d-5644ef7d9967";
  static constexpr std::string_view kVariable_43 = "0e46c215-b5fa-4b0c-9b18-bd763f20134c";
  static constexpr std::string_view kVariable_45 = "422acab5-9248-4974-bf41-6c30f1f0742a";
  static constexpr std::string_view kVariable_47 = "3a7cfb36-6088-455f-8763-54b65ed08d6b";

  lift_make_your_lift();

  void Awake() override;
  void SyncHooks() override;
  void UnregisterEventListeners() override;

  // [SECTION] Event handlers and relays
  void Instance_OnEnterTrigger_0(hr::vscript::TriggerEventsListener& sender, const hr::vscript::TriggerEventArgs& args);
  void Instance_OnExitTrigger_0(hr::vscript::TriggerEventsListener& sender, const hr::vscript::TriggerEventArgs& args);
  void Instance_WhileInsideTrigger_0(hr::vscript::TriggerEventsListener& sender, const hr::vscript::TriggerEventArgs& args);
  void Relay_OnEnterTrigger_0();
  void Relay_OnExitTrigger_0();
  void Relay_WhileInsideTrigger_0();
  void Relay_In_1();
  void Relay_In_3();
  void Relay_In_4();
  void Relay_In_5();
  void Relay_In_6();
  void Relay_In_7();
  void Relay_Finished_7();
  void Relay_Cancel_7();
  void Relay_In_9();
  void Relay_In_10();
  void Relay_In_16();
  void Relay_In_18();
  void Relay_In_20();
  void Relay_In_21();
  void Relay_Finished_21();
  void Relay_Cancel_21();
  void Relay_In_23();
  void Relay_In_26();
  void Relay_In_27();
  void Relay_In_28();
  void Relay_Finished_28();
  void Relay_Cancel_28();
  void Relay_In_29();
  void Relay_In_31();
  void Relay_In_32();
  void Relay_Finished_32();
  void Relay_Cancel_32();
  void Relay_In_33();
  void Relay_In_37();
  void Relay_In_38();
  void Relay_In_41();
  void Relay_In_42();
  void Relay_In_44();
  void Relay_In_46();

  // [SECTION] Variables, in declaration order
  hr::Ref<hr::GameObject> etage;                      // the floor: parent of the entered call volume
  hr::Ref<hr::GameObject> local_12;                   // `12`: the volume of the last report
  hr::Ref<hr::GameObject> local_13;                   // `13`: the event source, "First Person Controller"
  hr::Ref<hr::GameObject> local_14;                   // `14`: the car found from a floor call
  hr::Ref<hr::GameObject> lift_make;                  // the lift root found from a floor call
  hr::Ref<hr::GameObject> lift_active;                // the car found from a car volume
  hr::Ref<hr::GameObject> local_lift_make_your_lift;  // `lift_make_your_lift`: the root found from a car volume
  hr::KeyCode BOTTOM = hr::KeyCode::None;             // public: the key that moves the car down
  hr::KeyCode TOP = hr::KeyCode::None;                // public: the key that moves the car up
  hr::Ref<hr::GameObject> local_43;                   // `43`: parent of a "detect_lift_middle" volume
  hr::Ref<hr::GameObject> local_45;                   // `45`: parent of a "detect_lift_1st" volume
  hr::Ref<hr::GameObject> local_47;                   // `47`: parent of a "detect_lift_last" volume

  // The object the handlers were last attached to (the previous copy of `13`).
  hr::Ref<hr::GameObject> local_13_previous;

  // [SECTION] Nodes, in node-number order
  hr::vscript::CompareObjects node1;
  hr::vscript::GetChildrenByName node3;
  hr::vscript::GetParent node4;
  hr::vscript::Teleport node5;
  hr::vscript::CompareObjects node6;
  hr::vscript::MoveToLocationRelative node7;
  hr::vscript::GetParent node9;
  hr::vscript::GetChildrenByName node10;
  hr::vscript::GetParent node16;
  hr::vscript::InputEventsFilter node18;
  hr::vscript::GetChildrenByName node20;
  hr::vscript::MoveToLocationRelative node21;
  hr::vscript::InputEventsFilter node23;
  hr::vscript::GetChildrenByName node26;
  hr::vscript::GetParent node27;
  hr::vscript::MoveToLocationRelative node28;
  hr::vscript::CompareObjects node29;
  hr::vscript::InputEventsFilter node31;
  hr::vscript::MoveToLocationRelative node32;
  hr::vscript::GetChildrenByName node33;
  hr::vscript::CompareObjects node37;
  hr::vscript::GetParent node38;
  hr::vscript::InputEventsFilter node41;
  hr::vscript::GetParent node42;
  hr::vscript::GetParent node44;
  hr::vscript::GetParent node46;

  // [SECTION] Event data of node 0
  hr::Ref<hr::GameObject> event_0_GameObject;  // the other object of the last report
  int event_0_TimesToTrigger = 0;              // 0: report without limit
};

// The lift graph's wrapper, with the graph's two public properties as its fields.
class lift_make_your_lift_Component final : public hr::vscript::GraphComponent<lift_make_your_lift> {
public:
  hr::vscript::GraphProperty<hr::KeyCode> BOTTOM =
      hr::vscript::GraphProperty<hr::KeyCode>::Of<&lift_make_your_lift::BOTTOM>(ExposedVariables);
  hr::vscript::GraphProperty<hr::KeyCode> TOP =
      hr::vscript::GraphProperty<hr::KeyCode>::Of<&lift_make_your_lift::TOP>(ExposedVariables);
};
