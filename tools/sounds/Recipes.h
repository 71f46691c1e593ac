// The game's sounds, each made from a recipe of noise, oscillators, filters and envelopes.
#pragma once

#include <string_view>

#include "tools/sounds/Dsp.h"

namespace sounds {

struct Recipe {
  std::string_view name;  // the file is <name>.wav
  Sound (*make)();
};

// Every sound the generator knows, in a fixed order.
const Recipe* FindRecipe(std::string_view name);

}  // namespace sounds
