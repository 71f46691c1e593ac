// The touch way to ride a lift: while the body stands in a car volume, the graph offers the touch
// layer's context buttons for the rides that volume allows, and a press of one counts as the
// ride's key going down. The keys and the pointer button keep working as they always did.
#pragma once

#include <string_view>

namespace hr {
class Runtime;
}

namespace LiftTouch {

inline constexpr std::string_view kUp = "LiftUp";      // the two-key lift's TOP
inline constexpr std::string_view kDown = "LiftDown";  // the two-key lift's BOTTOM
inline constexpr std::string_view kUse = "Use";        // the module's pointer button

// Offers the context button `name` for this frame and a little after, and says whether it went
// down this frame. Without a runtime or touch controls: no offer, not pressed, no log line.
bool OfferAndRead(hr::Runtime* runtime, std::string_view name);

}  // namespace LiftTouch
