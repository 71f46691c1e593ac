/*
 * Looks up a level's walking route among the scene components and hands out its legs by objective
 * index, null when either is missing.
 */
#include "missions/bot/BotRoute.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"

BotRoute* BotRoute::ForLevel(const hr::Runtime& runtime, int level) {
  BotRoute* found = nullptr;
  runtime.ForEach<BotRoute>([&](BotRoute& route) {
    // The first match is kept, so a second route with the same Level is ignored.
    if (!found && route.Level == level) found = &route;
  }, /*includeInactive=*/true);
  return found;
}

const BotLeg* BotRoute::Leg(int objective) const {
  // With 3 legs, 0 to 2 are valid; -1 and 3 give null.
  if (objective < 0 || objective >= static_cast<int>(Legs.size())) return nullptr;
  return &Legs[static_cast<size_t>(objective)];
}

namespace {
const auto kBotLeg = hr::RecordRegistration<BotLeg>("BotLeg").Field("Points", &BotLeg::Points);

const auto kRegistration = hr::Registration<BotRoute>("BotRoute")
    .Field("Level", &BotRoute::Level)
    .Field("Legs", &BotRoute::Legs);
}  // namespace
