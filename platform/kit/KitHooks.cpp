/*
 * Holds one set of hooks for the whole process, made on first use.
 */
#include "platform/kit/KitHooks.h"

namespace hr {

KitHooks& KitHooks::Get() {
  static KitHooks hooks;
  return hooks;
}

}  // namespace hr
