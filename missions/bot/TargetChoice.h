// Which enemy the bot fights: of those it can see within range, the one it already fights
// while it stays in sight, unless another comes much closer; otherwise the nearest.
#pragma once

#include <span>

namespace bot {

// What the bot knows of one enemy at its last look.
struct Sighting {
  float distanceMetres = 0.0f;  // from the player
  bool alive = false;
  bool visible = false;         // a clear line from the player's eyes to its chest
};

// How the choice weighs the enemies.
struct TargetRules {
  float rangeMetres = 38.0f;    // farther ones are walked to, not fought (the crosshair sees 40 m)
  float switchShare = 0.6f;     // another enemy takes over when nearer than this share of the
                                // current one's distance: the one in your face comes first
};

// Index into `sightings` of the enemy to fight, or -1 for none. `current` is the index fought
// until now (or -1).
int ChooseTarget(std::span<const Sighting> sightings, int current, const TargetRules& rules = {});

// Index of the nearest living enemy, seen or not, or -1 (what a Kill still needs).
int NearestAlive(std::span<const Sighting> sightings);

}  // namespace bot
