/*
 * Registers MessageLog as a component and binds three message names to its methods, so messages
 * sent to its object fill its records.
 */
#include "tests/missions/combat/CombatFixture.h"

#include "engine/core/Registration.h"

namespace {
const auto kRegistration = hr::Registration<combat_test::MessageLog>("CombatMessageLog")
                               .Message<hr::Hit>("OnHit", &combat_test::MessageLog::OnHit)
                               .Message("OnStartGunFire", &combat_test::MessageLog::OnStartGunFire)
                               .Message("OnStopGunFire", &combat_test::MessageLog::OnStopGunFire);
}  // namespace
