// The standard on-screen controls, placed on the scene's touch-control object (a Canvas): a floating
// movement stick on the left half, camera turning by dragging on the right half, and the
// buttons grouped under the right thumb (a large fire button with jump, crouch, zoom and reload
// on an arc around it) and the weapon slots along the bottom edge. Sizes are pixels of a 720p
// screen and scale with the screen's height (no more than a 960-wide layout allows). Disabling
// the component or a Canvas it sits on (or hiding its object) hides the controls and lets go of
// every finger on them.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "platform/touch/TouchArt.h"
#include "platform/touch/TouchSurface.h"

namespace hr {

class VirtualControls;

class TouchLayout final : public Component {
public:
  // [SECTION] Set in the scene
  float StickRadius = 70.0f;      // knob travel for full deflection, 720p pixels
  float DeadZone = 0.12f;         // fraction of StickRadius that reads as no movement
  bool StickFollowsFinger = true; // a thumb dragged past the radius pulls the stick along
  float LookSensitivity = 40.0f;  // "MX"/"MY" for a drag across the screen's full height
  bool FireAims = true;           // dragging the thumb off the fire button turns the camera
  float ButtonScale = 1.0f;       // 0.8 to 2 (0.8 keeps every button 48 px across at 720p)
  float Opacity = 0.85f;          // of the controls at rest, 0 to 1
  bool LeftHanded = false;        // mirrors the layout: stick on the right, buttons on the left
  bool ShowWeaponSlots = true;

  // One standard button as placed for a screen.
  struct Placed {
    TouchTarget target;
    TouchIcon icon = TouchIcon::None;
    int weaponSlot = -1;  // 0 to 3 for the weapon slots' buttons
  };
  // Places the controls for a screen of `screen` pixels: the stick and drag zones, and one
  // entry per standard button in `out` (cleared first; it keeps its capacity).
  void Place(const Vec2& screen, const VirtualControls& controls, TouchZones& zones,
             std::vector<Placed>& out) const;
  // Where the stick rests while no thumb holds it.
  Vec2 GetStickRest(const Vec2& screen) const;

  void OnEnable() override;
  void OnDisable() override;
};

// Whether on-screen controls on `object` are switched on: no Canvas or TouchLayout on it or
// above it is disabled. (Its active flag is the caller's to check.)
bool IsUnderShownControls(const GameObject& object);

}  // namespace hr
