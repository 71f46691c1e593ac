// push: the push graph. Placed on the object whose character controller does the pushing, it
// shoves every object tagged "push" that the controller runs into along the controller's move
// direction: a force of the move direction times 10 on the object's rigid body, at every
// contact. Its wrapper is push_Component.
//
// Nodes (event source: the owner, through the owner connection):
//   0 controller collision on the owner -> 5 := hit object, 2 := move direction; node 3
//   3 object has tag (object 5, tags ["push"]) -> has all tags: node 1
//   1 add force (target 5, force 2, scale 10, continuous force)
#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "platform/vscript/ControllerCollisionProxy.h"
#include "platform/vscript/GraphComponent.h"
#include "platform/vscript/GraphScript.h"
#include "platform/vscript/ObjectNodes.h"

class push final : public hr::vscript::GraphScript {
public:
  // [SECTION] Identifiers
  static constexpr hr::vscript::NodeInfo kNode0{"5e6a0a2e-dd70-434d-81d7-7cffb7decc0c", "Controller Collision (0)"};
  static constexpr hr::vscript::NodeInfo kNode1{"9823beb1-e6ba-4ad7-8de4-5321ad915a36", "Add Force (1)"};
  static constexpr hr::vscript::NodeInfo kNode3{"b37523a5-3b4a-4ee2-8463-513755ac0ecd", "Object Has Tag (3)"};
  static constexpr std::string_view kVariable_2 = "566bf9d7-c55a-45f8-91a6-e55e9b9b1325";
  static constexpr std::string_view kVariable_5 = "5d96cf7f-265b-4da9-8f0c-26ef4243ed52";

  push();

  void SyncHooks() override;
  void UnregisterEventListeners() override;

  // [SECTION] Event handler and relays
  void Instance_OnHit_0(hr::vscript::ControllerCollisionProxy& sender, const hr::ControllerColliderHit& hit);
  void Relay_OnHit_0();
  void Relay_In_1();
  void Relay_In_3();

  // [SECTION] Variables, in declaration order
  hr::Vec3 local_2{0.0f};           // `2`: move direction of the last contact
  hr::Ref<hr::GameObject> local_5;  // `5`: object hit in the last contact

  // The owner, once the graph has hooked its event source (not reported).
  hr::Ref<hr::GameObject> owner_Connection_0;

  // [SECTION] Nodes, in node-number order
  hr::vscript::AddForce node1;
  hr::vscript::ObjectHasTag node3;

  // [SECTION] Event data of node 0
  hr::vscript::ControllerHitData event_0;
};

// The push graph's wrapper: a scene object with a character controller carries it.
class push_Component final : public hr::vscript::GraphComponent<push> {};
