/*
 * Picks an enemy from a list of sightings by distance, either to fight or to walk to. ChooseTarget
 * holds on to the current enemy to avoid flicking between two at similar range, while NearestAlive
 * ignores sight and range. Equal distances go to the lower index.
 */
#include "missions/bot/TargetChoice.h"

namespace bot {

namespace {

bool Fightable(const Sighting& sighting, const TargetRules& rules) {
  return sighting.alive && sighting.visible && sighting.distanceMetres <= rules.rangeMetres;
}

}  // namespace

int ChooseTarget(std::span<const Sighting> sightings, int current, const TargetRules& rules) {
  int nearest = -1;
  for (int i = 0; i < static_cast<int>(sightings.size()); ++i) {
    if (!Fightable(sightings[static_cast<std::size_t>(i)], rules)) continue;
    if (nearest < 0 || sightings[static_cast<std::size_t>(i)].distanceMetres <
                           sightings[static_cast<std::size_t>(nearest)].distanceMetres) {
      nearest = i;
    }
  }
  // The index must still mean the same enemy as in the last call; one out of bounds counts as no
  // current enemy.
  const bool keep = current >= 0 && current < static_cast<int>(sightings.size()) &&
                    Fightable(sightings[static_cast<std::size_t>(current)], rules);
  if (!keep) return nearest;
  const float held = sightings[static_cast<std::size_t>(current)].distanceMetres;
  // With the default share of 0.6, an enemy held at 10 m loses its place only to one nearer than 6
  // m.
  if (nearest >= 0 && sightings[static_cast<std::size_t>(nearest)].distanceMetres < held * rules.switchShare) {
    return nearest;
  }
  return current;
}

int NearestAlive(std::span<const Sighting> sightings) {
  int nearest = -1;
  for (int i = 0; i < static_cast<int>(sightings.size()); ++i) {
    const Sighting& sighting = sightings[static_cast<std::size_t>(i)];
    if (!sighting.alive) continue;
    if (nearest < 0 || sighting.distanceMetres < sightings[static_cast<std::size_t>(nearest)].distanceMetres) {
      nearest = i;
    }
  }
  return nearest;
}

}  // namespace bot
