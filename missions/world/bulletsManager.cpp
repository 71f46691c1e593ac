/*
 * Fills the three ammunition counters on start when the current level index is 1. They are static,
 * so on other levels they keep whatever value they had, even one left by an earlier scene's
 * holder.
 */
#include "missions/world/bulletsManager.h"

#include "engine/core/Registration.h"
#include "gameflow/GlobalScripts.h"

namespace {
constexpr int kParkingDeck = 1;
constexpr int kParkingDeckRounds = 10;
}  // namespace

void bulletsManager::OnStart() {
  if (GlobalScripts::CurrLevelIndex != kParkingDeck) return;
  Count1 = Count2 = Count3 = kParkingDeckRounds;
}

namespace {
const auto kRegistration = hr::Registration<bulletsManager>("bulletsManager")
    .Field("pistol", &bulletsManager::pistol)
    .Field("MachineGun", &bulletsManager::MachineGun)
    .Field("ShotGun", &bulletsManager::ShotGun)
    .StaticField("Count1", &bulletsManager::Count1)
    .StaticField("Count2", &bulletsManager::Count2)
    .StaticField("Count3", &bulletsManager::Count3);
}  // namespace
