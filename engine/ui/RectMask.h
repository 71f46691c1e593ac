// RectMask: clips the UI under its object (drawing and pointer) to the object's rectangle.
#pragma once

#include "engine/core/Component.h"

namespace hr {

// Masks nest: a masked child of a masked parent shows only where both rectangles meet.
class RectMask final : public Component {};

}  // namespace hr
