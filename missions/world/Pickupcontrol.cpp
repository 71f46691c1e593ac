/*
 * Makes one guard at each of two positions on start, then checks both handles every update. Once
 * both are empty it stops watching and schedules the removal of its own object. SoldierInstance
 * links the two stages, and Check keeps the removal from being scheduled twice.
 */
#include "missions/world/Pickupcontrol.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "missions/objectives/EnemyTuning.h"

namespace {

constexpr float kRemovalSeconds = 5.0f;
constexpr missions::EnemyDistances kGuardDistances{
    missions::EnemyDistances::kKeep, missions::EnemyDistances::kKeep,
    missions::EnemyDistances::kKeep, 5.0f, 50.0f};

hr::GameObject* Child(const hr::GameObject& object, std::size_t index) {
  const hr::Transform* child = object.GetTransform().GetChild(index);
  return child ? &child->GetGameObject() : nullptr;
}

}  // namespace

hr::GameObject* Pickupcontrol::SpawnGuard(hr::GameObject* at) {
  if (SoldierPrefebs.empty() || !at) {
    hr::ReportSkip(*this, at ? "SoldierPrefebs is empty" : "a guard position is missing",
                   "making that guard");
    return nullptr;
  }
  // The upper bound passed is the list's size, so Range must exclude it for the index to stay
  // valid.
  const auto& chosen =
      SoldierPrefebs[GetRuntime().GetRandom().Range(0, static_cast<int>(SoldierPrefebs.size()))];
  if (!chosen) return nullptr;
  hr::Transform& place = at->GetTransform();
  hr::GameObject* guard =
      chosen->Instantiate(GetScene(), place.GetPosition(), place.GetRotation(), &place);
  if (!guard) return nullptr;
  // A guard without a tunable controller is still kept, with the distances it came with.
  if (missions::TunableEnemy* controller = missions::FindEnemyController(*guard)) {
    controller->TuneDistances(kGuardDistances);
  }
  return guard;
}

void Pickupcontrol::OnStart() {
  hr::GameObject& self = GetGameObject();
  if (!Pickup) Pickup = &self;
  if (!Position1) Position1 = Child(self, 0);
  if (!Position2) Position2 = Child(self, 1);
  // OnUpdate reads entries 0 and 1 unchecked, so the list must hold at least two. Whatever the
  // scene put in those two is replaced.
  if (SoldierInstance.size() < 2) SoldierInstance.resize(2);
  SoldierInstance[0] = SpawnGuard(Position1.Get());
  SoldierInstance[1] = SpawnGuard(Position2.Get());
}

void Pickupcontrol::OnUpdate() {
  // A guard that could not be made leaves an empty entry and counts as gone; if both fail, the
  // first update starts the 5 s countdown.
  if (!Check || SoldierInstance[0] || SoldierInstance[1]) return;
  Check = false;
  GetRuntime().Destroy(GetGameObject(), kRemovalSeconds);
  hr::Log::Game("pickup destroyed");
}

// The header names this struct a friend, which lets it register the private Check.
struct PickupcontrolFields {
  static bool Register() {
    hr::Registration<Pickupcontrol>("Pickupcontrol")
        .Field("Pickup", &Pickupcontrol::Pickup)
        .Field("SoldierPrefebs", &Pickupcontrol::SoldierPrefebs)
        .Field("Position1", &Pickupcontrol::Position1)
        .Field("Position2", &Pickupcontrol::Position2)
        .Field("Check", &Pickupcontrol::Check)
        .Field("SoldierInstance", &Pickupcontrol::SoldierInstance);
    return true;
  }
};

namespace {
const bool kRegistered = PickupcontrolFields::Register();
}  // namespace
