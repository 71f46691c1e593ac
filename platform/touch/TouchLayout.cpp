/*
 * Turns the layout's settings and a screen size into button circles, a stick zone and a
 * camera-drag zone. Buttons are worked out for the right hand first and mirrored as they are
 * stored, while the zones simply swap halves. Place and GetStickRest keep no state, so they can be
 * called again whenever the screen changes. Enabling the component hands it to the TouchControls
 * service and disabling it takes it back.
 */
#include "platform/touch/TouchLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/ui/Canvas.h"
#include "platform/touch/TouchControls.h"
#include "platform/touch/VirtualControls.h"

namespace hr {
namespace {

// The right thumb's cluster, in 720p pixels: the fire button's centre from the bottom-right
// corner, and the small buttons on an arc around it (angles counter-clockwise from the right).
constexpr float kFireInset = 165.0f;
constexpr float kFireRadius = 62.0f;
constexpr float kArcDistance = 122.0f;
constexpr float kSmallRadius = 36.0f;
struct ArcButton {
  const char* name;
  float degrees;
  TouchIcon icon;
};
// Neighbours stand 46 or 47 degrees apart, which at distance 122 puts their centres at least 95
// pixels apart. Two hit radii of 36 * 1.25 = 45 take 90 of that, so the small buttons' hit circles
// stay clear of each other; a larger radius or closer angles would use up the gap.
constexpr ArcButton kArc[] = {
    {"C", 190.0f, TouchIcon::Crouch},
    {"R", 143.0f, TouchIcon::Reload},
    {"Jump", 97.0f, TouchIcon::Jump},
    {"Z", 50.0f, TouchIcon::Zoom},
};
// The weapon slots: a row centred on the bottom edge.
constexpr float kSlotRadius = 30.0f;
constexpr float kSlotSpacing = 74.0f;
constexpr float kSlotInset = 50.0f;
constexpr float kStickRestInset = 185.0f;
constexpr float kAimThreshold = 8.0f;

float ScreenScale(const Vec2& screen) {
  return TouchScreenScale(screen);
}

}  // namespace

// Follows the screen scale but not ButtonScale. At 1280x720 the stick rests at (185, 535), or at
// (1095, 535) when left-handed.
Vec2 TouchLayout::GetStickRest(const Vec2& screen) const {
  const float scale = ScreenScale(screen);
  const float x = kStickRestInset * scale;
  return {LeftHanded ? screen.x - x : x, screen.y - kStickRestInset * scale};
}

void TouchLayout::Place(const Vec2& screen, const VirtualControls& controls, TouchZones& zones,
                        std::vector<Placed>& out) const {
  out.clear();
  const float scale = ScreenScale(screen);
  // The finite check comes first because clamping lets NaN through, and one NaN here would spoil
  // every button's position.
  const float buttons = scale * (std::isfinite(ButtonScale) ? std::clamp(ButtonScale, 0.8f, 2.0f) : 1.0f);
  const auto mirror = [&](float x) { return LeftHanded ? screen.x - x : x; };
  const auto add = [&](const char* name, const Vec2& centre, float radius, TouchIcon icon, bool aims) {
    Placed placed;
    placed.target.centre = {mirror(centre.x), centre.y};
    placed.target.radius = radius;
    placed.target.hitRadius = radius * kTouchHitSlack;
    // A name the controls do not know gives -1, which a target holds as a button without a name;
    // the button is still placed.
    placed.target.button = controls.FindButton(name);
    placed.target.aims = aims;
    placed.icon = icon;
    out.push_back(placed);
  };

  // At 1280x720 with ButtonScale 1 this is (1115, 555); left-handed, the stored x becomes 165.
  const Vec2 fire{screen.x - kFireInset * buttons, screen.y - kFireInset * buttons};
  add("F", fire, kFireRadius * buttons, TouchIcon::Fire, FireAims);
  for (const ArcButton& arc : kArc) {
    const float radians = glm::radians(arc.degrees);
    // The sine is negated because screen y grows downwards while the angles run counter-clockwise.
    // Jump at 97 degrees lands about 15 pixels left of the fire button's centre and 121 above it.
    const Vec2 centre = fire + Vec2(std::cos(radians), -std::sin(radians)) * (kArcDistance * buttons);
    add(arc.name, centre, kSmallRadius * buttons, arc.icon, false);
  }
  if (ShowWeaponSlots) {
    for (int slot = 0; slot < 4; ++slot) {
      const char name[2] = {char('0' + slot), '\0'};
      // Subtracting 1.5 centres four slots: the offsets are -111, -37, 37 and 111 pixels at scale
      // 1. Mirroring reverses the row, so a left-handed layout has slot 0 rightmost.
      const Vec2 centre{screen.x * 0.5f + (float(slot) - 1.5f) * kSlotSpacing * buttons,
                        screen.y - kSlotInset * buttons};
      // Relies on the four slot icons being consecutive in TouchIcon, starting at Slot1.
      add(name, centre, kSlotRadius * buttons, TouchIcon(int(TouchIcon::Slot1) + slot), false);
      out.back().weaponSlot = slot;
    }
  }

  const Rect2D left{0.0f, 0.0f, screen.x * 0.5f, screen.y};
  const Rect2D right{screen.x * 0.5f, 0.0f, screen.x * 0.5f, screen.y};
  zones.stick = LeftHanded ? right : left;
  zones.look = LeftHanded ? left : right;
  // Uses the screen scale alone, so ButtonScale leaves the stick's travel unchanged. The floor of
  // 10 applies before scaling and keeps a zero or negative setting from giving a stick without
  // travel.
  zones.stickRadius = std::max(std::isfinite(StickRadius) ? StickRadius : 70.0f, 10.0f) * scale;
  zones.deadZone = std::isfinite(DeadZone) ? std::clamp(DeadZone, 0.0f, 0.9f) : 0.12f;
  zones.stickFollows = StickFollowsFinger;
  zones.aimThreshold = kAimThreshold * scale;
}

// Walks from the object itself up to the root, and the first disabled Canvas or TouchLayout on the
// way decides. An object with neither on its path counts as shown.
bool IsUnderShownControls(const GameObject& object) {
  for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
    const GameObject& level = t->GetGameObject();
    const Canvas* canvas = level.GetComponent<Canvas>();
    if (canvas && !canvas->IsShown()) return false;
    const TouchLayout* layout = level.GetComponent<TouchLayout>();
    if (layout && !layout->IsEnabled()) return false;
  }
  return true;
}

void TouchLayout::OnEnable() {
  if (TouchControls* controls = GetRuntime().GetService<TouchControls>()) {
    controls->Add(*this);
  } else {
    Log::WarnOnce("touch layout without controls",
                  Str("touch controls: ", GetGameObject().GetPath(),
                      " shows nothing: no touch controls are installed"));
  }
}

void TouchLayout::OnDisable() {
  // The service may already be gone when the component is disabled, and then there is nothing to
  // withdraw from.
  if (TouchControls* controls = GetRuntime().GetService<TouchControls>()) controls->Remove(*this);
}

namespace {
const auto kRegistration = Registration<TouchLayout>("TouchLayout")
                               .Field("StickRadius", &TouchLayout::StickRadius)
                               .Field("DeadZone", &TouchLayout::DeadZone)
                               .Field("StickFollowsFinger", &TouchLayout::StickFollowsFinger)
                               .Field("LookSensitivity", &TouchLayout::LookSensitivity)
                               .Field("FireAims", &TouchLayout::FireAims)
                               .Field("ButtonScale", &TouchLayout::ButtonScale)
                               .Field("Opacity", &TouchLayout::Opacity)
                               .Field("LeftHanded", &TouchLayout::LeftHanded)
                               .Field("ShowWeaponSlots", &TouchLayout::ShowWeaponSlots);
}  // namespace

}  // namespace hr
