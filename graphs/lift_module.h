// lift_module: the graph of a two-stop lift module worked with the primary pointer button
// (key code 323). The module root carries, as direct children, the car "lift_active", the call
// volumes "detect_01" and "detect_02" and the car volumes "detect_lift_01" and "detect_lift_02".
// It listens to the trigger contacts of the object named "First Person Controller":
// - entering a call volume brings its module's car to the volume at once;
// - standing in "detect_lift_01" and pressing the button sends the car to 3.2 units above the
//   root in 2 s; in "detect_lift_02", back to the root's position in 2 s.
// The names are compared, so every module's volumes answer every module's graph; the parent
// lookups make each reaction act on the car of the volume's own module. Its wrapper is
// lift_module_Component.
//
// Nodes (event source `29`, looked up by name):
//   0  trigger events on 29   enter: 27 := other, nodes 1, 6; exit: 27 := other;
//                             stay: 27 := other, nodes 13, 26
//   1  compare 27 with "detect_01" -> 2: parent into 4 -> 3: child "lift_active" into 5
//      -> 12: teleport [5] to 27
//   6  compare 27 with "detect_02" -> 10: parent into 7 -> 9: child into 8 -> 11: teleport [8]
//   13 compare 27 with "detect_lift_01" -> 17: parent into lift module -> 14: key 323 down
//      -> 18: child into 16 -> 15: move [16] to lift module + (0, 3.2, 0) in 2 s
//   26 compare 27 with "detect_lift_02" -> 25: parent into lift module -> 21: key 323 down
//      -> 23: child into 22 -> 20: move [22] to lift module + (0, 0, 0) in 2 s
// The per-frame step advances node 15 before node 20.
#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "platform/vscript/GraphComponent.h"
#include "platform/vscript/GraphScript.h"
#include "platform/vscript/MoveToLocationRelative.h"
#include "platform/vscript/ObjectNodes.h"
#include "platform/vscript/TriggerEventsListener.h"

class lift_module final : public hr::vscript::GraphScript {
public:
  // [SECTION] Identifiers
  static constexpr hr::vscript::NodeInfo kNode0{"5c6cf0c2-00ae-423f-89a7-a58cb216749a", "Trigger Events (0)"};
  static constexpr hr::vscript::NodeInfo kNode1{"37848b77-2ac9-44c3-b173-f9f7b59ecf10", "Compare Objects (1)"};
  static constexpr hr::vscript::NodeInfo kNode2{"e345c182-ead5-402a-a5c8-e40952a69ac0", "Get Parent (2)"};
  static constexpr hr::vscript::NodeInfo kNode3{"bea75def-e8cb-419d-855c-d6e0683d063f", "Get Children By Name (3)"};
  static constexpr hr::vscript::NodeInfo kNode6{"58c0d341-131d-4da7-9ad5-1d4e98dc6d62", "Compare Objects (6)"};
  static constexpr hr::vscript::NodeInfo kNode9{"cad8f6bd-6cee-4b95-917f-1efe987474ab", "Get Children By Name (9)"};
  static constexpr hr::vscript::NodeInfo kNode10{"9f3c5548-1454-429e-8697-8debe82ce7ff", "Get Parent (10)"};
  static constexpr hr::vscript::NodeInfo kNode11{"92a74c31-69e0-4599-8a8e-9f78fecdeeb7", "Teleport (11)"};
  static constexpr hr::vscript::NodeInfo kNode12{"b849a411-a377-4f5a-8a35-6a49798bf36c", "Teleport (12)"};
  static constexpr hr::vscript::NodeInfo kNode13{"3ecce515-c900-4bc0-8c7d-ae9d4c7497b8", "Compare Objects (13)"};
  static constexpr hr::vscript::NodeInfo kNode14{"2996b98c-8ae4-47f6-b44a-c6556a435a0e", "Input Events Filter (14)"};
  static constexpr hr::vscript::NodeInfo kNode15{"e19cfa08-16c6-4a7f-ac07-3ffed92a2829", "Move To Location Relative (15)"};
  static constexpr hr::vscript::NodeInfo kNode17{"83ab0c1e-4dbf-439f-9e83-bc134dccef77", "Get Parent (17)"};
  static constexpr hr::vscript::NodeInfo kNode18{"6f7fa45f-ba52-4ff4-ac57-47ba38c91278", "Get Children By Name (18)"};
  static constexpr hr::vscript::NodeInfo kNode20{"31643087-af6f-4ad0-9f20-c770621477ba", "Move To Location Relative (20)"};
  static constexpr hr::vscript::NodeInfo kNode21{"caf9a1f4-6c73-4235-bfaf-06a5c67977f5", "Input Events Filter (21)"};
  static constexpr hr::vscript::NodeInfo kNode23{"be6f3d77-765b-4f48-933c-c8deaa68268c", "Get Children By Name (23)"};
  static constexpr hr::vscript::NodeInfo kNode25{"1b227b51-01f7-42bc-bf10-8ac506adf2a1", "Get Parent (25)"};
  static constexpr hr::vscript::NodeInfo kNode26{"c961c211-5d0a-4a43-ba69-b704d6ebf52a", "Compare Objects (26)"};
  static constexpr std::string_view kVariable_4 = "9d411e83-fb7e-4a2f-a616-0abb7e3b9a59";
  static constexpr std::string_view kVariable_5 = "2f2a4442-2f86-4cec-a965-c425b110d30a";
  static constexpr std::string_view kVariable_7 = "bdef9f4b-0ecb-476f-9f61-d62f48f8f164";
  static constexpr std::string_view kVariable_8 = "e655f6aa-8e18-460e-92e8-3592e220532f";
  static constexpr std::string_view kVariable_16 = "b49fe4dd-0d26-41ef-b411-6bb4f69ceaf6";
  static constexpr std::string_view kVariable_22 = "cde055b6-c1e6-4246-8ca2-43377202aed9";
  static constexpr std::string_view kVariable_lift_module = "b1b0b480-ac7a-4c5d-95ed-4a06caf735c5";
  static constexpr std::string_view kVariable_27 = "5f17603f-600f-475e-9240-0dfacf737131";
  static constexpr std::string_view kVariable_29 = "f1ab87be-190a-4be8-aa2a-4face3cfe64c";

  lift_module();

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
  void Relay_In_2();
  void Relay_In_3();
  void Relay_In_6();
  void Relay_In_9();
  void Relay_In_10();
  void Relay_In_11();
  void Relay_In_12();
  void Relay_In_13();
  void Relay_In_14();
  void Relay_In_15();
  void Relay_Finished_15();
  void Relay_Cancel_15();
  void Relay_In_17();
  void Relay_In_18();
  void Relay_In_20();
  void Relay_Finished_20();
  void Relay_Cancel_20();
  void Relay_In_21();
  void Relay_In_23();
  void Relay_In_25();
  void Relay_In_26();

  // [SECTION] Variables, in declaration order
  hr::Ref<hr::GameObject> local_4;             // `4`: parent of an entered "detect_01": the root
  hr::Ref<hr::GameObject> local_5;             // `5`: the car found from "detect_01"
  hr::Ref<hr::GameObject> local_7;             // `7`: parent of an entered "detect_02": the root
  hr::Ref<hr::GameObject> local_8;             // `8`: the car found from "detect_02"
  hr::Ref<hr::GameObject> local_16;            // `16`: the car found for the upward ride
  hr::Ref<hr::GameObject> local_22;            // `22`: the car found for the downward ride
  hr::Ref<hr::GameObject> local_lift_module;   // `lift module`: parent of the car volume stood in
  hr::Ref<hr::GameObject> local_27;            // `27`: the volume of the last report
  hr::Ref<hr::GameObject> local_29;            // `29`: the event source, "First Person Controller"

  // The object the handlers were last attached to (the previous copy of `29`).
  hr::Ref<hr::GameObject> local_29_previous;

  // [SECTION] Nodes, in node-number order
  hr::vscript::CompareObjects node1;
  hr::vscript::GetParent node2;
  hr::vscript::GetChildrenByName node3;
  hr::vscript::CompareObjects node6;
  hr::vscript::GetChildrenByName node9;
  hr::vscript::GetParent node10;
  hr::vscript::Teleport node11;
  hr::vscript::Teleport node12;
  hr::vscript::CompareObjects node13;
  hr::vscript::InputEventsFilter node14;
  hr::vscript::MoveToLocationRelative node15;
  hr::vscript::GetParent node17;
  hr::vscript::GetChildrenByName node18;
  hr::vscript::MoveToLocationRelative node20;
  hr::vscript::InputEventsFilter node21;
  hr::vscript::GetChildrenByName node23;
  hr::vscript::GetParent node25;
  hr::vscript::CompareObjects node26;

  // [SECTION] Event data of node 0
  hr::Ref<hr::GameObject> event_0_GameObject;  // the other object of the last report
  int event_0_TimesToTrigger = 0;              // 0: report without limit
};

// The lift module graph's wrapper.
class lift_module_Component final : public hr::vscript::GraphComponent<lift_module> {};
