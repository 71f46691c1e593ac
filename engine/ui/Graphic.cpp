/*
 * Multiplies a graphic's colour by its tint, channel by channel and alpha included, and registers
 * the fields that a scene sets.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Registration.h"

namespace hr {

Color Graphic::GetDrawColor() const {
  return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
}

namespace {
const auto kRegistration = Registration<Graphic>("Graphic")
                               .Field("color", &Graphic::color)
                               .Field("raycastTarget", &Graphic::raycastTarget);
}  // namespace

}  // namespace hr
