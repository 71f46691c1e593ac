/*
 * Registers RectMask by name; it has no fields of its own.
 */
#include "engine/ui/RectMask.h"

#include "engine/core/Registration.h"

namespace hr {
namespace {
const auto kRegistration = Registration<RectMask>("RectMask");
}  // namespace
}  // namespace hr
