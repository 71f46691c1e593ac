// A pick-up post guarded by two soldiers made from templates on start; the post goes 5 s after
// both guards are gone.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/scenes/Template.h"

class Pickupcontrol : public hr::Component {
public:
  // [SECTION] Set in the scene; missing ones are filled on start
  hr::Ref<hr::GameObject> Pickup;                          // the post itself
  std::vector<std::shared_ptr<hr::Template>> SoldierPrefebs;
  hr::Ref<hr::GameObject> Position1;                       // child 0
  hr::Ref<hr::GameObject> Position2;                       // child 1
  std::vector<hr::Ref<hr::GameObject>> SoldierInstance;    // the two guards

  bool IsWatching() const { return Check; }

  void OnStart() override;
  void OnUpdate() override;

private:
  friend struct PickupcontrolFields;
  hr::GameObject* SpawnGuard(hr::GameObject* at);

  bool Check = true;
};
