// active_anim: the graph of an object that animates while something is in its trigger volume.
// Placed on an object with an Animation and a trigger collider: any other collider entering the
// volume plays the object's second clip (position 1 in its clip list) forwards; any collider
// leaving plays that clip backwards from its end. Nothing counts the bodies inside. Its
// wrapper is active_anim_Component.
//
// Nodes (event source: the owner, through the owner connection 10):
//   11 trigger events on the owner   enter: node 2; exit: node 8; stay: nothing
//   2  get animations of the owner into 3                 -> 5
//   5  get object from list (a copy of 3), index 1, into 6 -> 7
//   7  convert list [6] to string, ",", clean names, into 4 -> 0
//   0  play animation 4 on the owner, speed 1
//   8  get animation state of 4 on the owner (unused; a missing clip stops here) -> 1
//   1  play animation 4 on the owner, speed -1 (from its end)
// The per-frame step advances play node 0 before play node 1.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "platform/vscript/AnimationNodes.h"
#include "platform/vscript/GraphComponent.h"
#include "platform/vscript/GraphScript.h"
#include "platform/vscript/ListNodes.h"
#include "platform/vscript/TriggerEventsListener.h"

class active_anim final : public hr::vscript::GraphScript {
public:
  // [SECTION] Identifiers
  static constexpr hr::vscript::NodeInfo kNode0{"a7143732-bf3b-49af-88d8-fe36d3c6ad2c", "Play Animation (0)"};
  static constexpr hr::vscript::NodeInfo kNode1{"175a7faa-881f-49e6-9baa-6910e9ee6447", "Play Animation (1)"};
  static constexpr hr::vscript::NodeInfo kNode2{"267c2168-3d2a-4dc9-b0cd-9a49ac3dfe1f", "Get Animations (2)"};
  static constexpr hr::vscript::NodeInfo kNode5{"849da41f-43ba-48c6-99e2-406b2a496057", "Get Object From List (5)"};
  static constexpr hr::vscript::NodeInfo kNode7{"ec98171c-408f-45f8-8cc4-fae4f4a08ab8", "Convert List To String (7)"};
  static constexpr hr::vscript::NodeInfo kNode8{"9ba25c2a-561d-4747-9cdc-9b8b985baaac", "Get Animation State (8)"};
  static constexpr hr::vscript::NodeInfo kNode11{"d2d6d499-17bc-4670-a0c5-bb8380ee3e8e", "Trigger Events (11)"};
  static constexpr std::string_view kVariable_3 = "48c33f40-5f6c-4b2f-ae2b-eed1b66087e5";
  static constexpr std::string_view kVariable_4 = "fc120734-9ea4-416e-b2d0-1ba022024855";
  static constexpr std::string_view kVariable_6 = "88b291ec-cf57-42a1-9c45-ede82c1ee136";

  active_anim();

  void Awake() override;
  void SyncHooks() override;
  void UnregisterEventListeners() override;

  // [SECTION] Event handlers and relays
  void Instance_OnEnterTrigger_11(hr::vscript::TriggerEventsListener& sender, const hr::vscript::TriggerEventArgs& args);
  void Instance_OnExitTrigger_11(hr::vscript::TriggerEventsListener& sender, const hr::vscript::TriggerEventArgs& args);
  void Instance_WhileInsideTrigger_11(hr::vscript::TriggerEventsListener& sender, const hr::vscript::TriggerEventArgs& args);
  void Relay_OnEnterTrigger_11();
  void Relay_OnExitTrigger_11();
  void Relay_WhileInsideTrigger_11();
  void Relay_In_0();
  void Relay_Finished_0();
  void Relay_In_1();
  void Relay_Finished_1();
  void Relay_In_2();
  void Relay_In_5();
  void Relay_In_7();
  void Relay_In_8();

  // [SECTION] Variables, in declaration order
  std::vector<std::string> local_3;  // `3`: the owner's clip names, from the last entry
  std::string local_4;               // `4`: the clip to play, from the last entry
  std::string local_6;               // `6`: the list entry picked at the last entry

  // The owner, once the graph has hooked its event source (not reported).
  hr::Ref<hr::GameObject> owner_Connection_10;

  // [SECTION] Nodes, in node-number order
  hr::vscript::PlayAnimation node0;
  hr::vscript::PlayAnimation node1;
  hr::vscript::GetAnimations node2;
  hr::vscript::GetObjectFromList node5;
  hr::vscript::ConvertListToString node7;
  hr::vscript::GetAnimationState node8;

  // [SECTION] Event data of node 11
  hr::Ref<hr::GameObject> event_11_GameObject;  // the other object of the last report (unused)
  int event_11_TimesToTrigger = 0;              // 0: report without limit
};

// The animation trigger graph's wrapper.
class active_anim_Component final : public hr::vscript::GraphComponent<active_anim> {};
