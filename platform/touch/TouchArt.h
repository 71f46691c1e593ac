// The look of the on-screen controls: one texture generated in code with a soft disc, a ring
// and the buttons' icons, so every control draws from one texture in one batch.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Image.h"

namespace hr {

class Texture;

// The pictures a button can carry.
enum class TouchIcon {
  None, Fire, Jump, Crouch, Zoom, Reload, Use, Slot1, Slot2, Slot3, Slot4,
  // Weapons, side on with the muzzle to the right, for the weapon slots.
  Hands, Pistol, Shotgun, Rifle, Sniper,
  // A lift's ride up and down (the context buttons).
  LiftUp, LiftDown,
};

class TouchArt {
public:
  // The controls' colours: dark translucent fills, white edges, the interface's accent.
  static constexpr Vec4 kPanel{0.05f, 0.07f, 0.09f, 0.45f};
  static constexpr Vec4 kEdge{1.0f, 1.0f, 1.0f, 0.55f};
  static constexpr Vec4 kAccent{0.16f, 0.86f, 0.80f, 1.0f};

  // The shared art, generated on first use (the slot digits come from the default font; without
  // one they are drawn as dots).
  static const TouchArt& Get();

  const Texture& GetTexture() const { return *texture_; }
  // Parts of the texture, as normalised rectangles for Batch2D.
  Rect2D GetDisc() const { return disc_; }
  Rect2D GetRing() const { return ring_; }
  Rect2D GetIcon(TouchIcon icon) const;

  // Draws a button: a dark disc with a ring and its icon, brighter while pressed.
  void DrawButton(Batch2D& batch, const Vec2& centre, float radius, TouchIcon icon, bool pressed,
                  float opacity) const;
  // Draws a weapon slot: the weapon's icon (or the slot's digit when `weapon` is None) with the
  // digit small in its top corner, lit while it is the weapon in the hands, and under it a bar
  // of the clip left (`clip` 0 to 1, none when below 0: amber when low, red when empty).
  void DrawWeaponSlot(Batch2D& batch, const Vec2& centre, float radius, TouchIcon digit,
                      TouchIcon weapon, bool current, bool pressed, float clip, float opacity) const;

  // Builds the texture's pixels (exposed for tests and tools).
  static Image MakeImage();

private:
  TouchArt();

  std::shared_ptr<Texture> texture_;
  Rect2D disc_, ring_;
};

}  // namespace hr
