// The way through a level for the autoplay bot, written with the level's content: per objective
// of the level, in play order, the points to walk while that objective runs. The bot fights
// whatever it meets on the way; at the end of a leg it goes for what the objective still needs
// (the remaining enemies of a Kill, the check point of a Secure or Rescue).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace hr {
class GameObject;
class Runtime;
}

// The points of one objective, walked in order.
struct BotLeg {
  std::vector<hr::Ref<hr::GameObject>> Points;
};

class BotRoute : public hr::Component {
public:
  int Level = 0;               // the play position this route belongs to
  std::vector<BotLeg> Legs;    // leg i runs while objective i of the level is the current one

  // The route of play position `level` in `runtime`'s scene (shown or not), or null.
  static BotRoute* ForLevel(const hr::Runtime& runtime, int level);
  // Leg `objective`, or null when the route has none for it.
  const BotLeg* Leg(int objective) const;
};
