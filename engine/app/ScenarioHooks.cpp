/*
 * Holds the hook table shared by the whole program, built on first use.
 */
#include "engine/app/ScenarioHooks.h"

namespace hr {

ScenarioHooks& ScenarioHooks::Installed() {
  static ScenarioHooks hooks;
  return hooks;
}

}  // namespace hr
