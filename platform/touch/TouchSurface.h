// Fingers on the on-screen controls: each finger owns the control it came down on until it
// lifts (a button, the floating movement stick, or the camera drag area), whatever it slides
// over meanwhile. Pure bookkeeping over screen pixels: no scene, no drawing.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/input/InputState.h"
#include "engine/render/Batch2D.h"

namespace hr {

class TouchButton;

// Fingers may land this much beyond a button's drawn radius and still take it: thumbs are wide
// and land by feel.
inline constexpr float kTouchHitSlack = 1.25f;

// Screen pixels per 720p pixel of the controls: by the screen's height, but no more than a
// layout 960 wide allows, so a portrait or square screen keeps them apart and on it.
inline float TouchScreenScale(const Vec2& screen) {
  if (!(screen.y > 0.0f)) return 1.0f;
  const float byHeight = screen.y / 720.0f;
  return screen.x > 0.0f ? std::min(byHeight, screen.x / 960.0f) : byHeight;
}

// A round on-screen button in screen pixels.
struct TouchTarget {
  Vec2 centre{0.0f};
  float radius = 0.0f;        // as drawn
  float hitRadius = 0.0f;     // where a finger takes it; overlaps go to the nearest centre
  int button = -1;            // index in VirtualControls; -1: a button without a name
  Ref<TouchButton> owner;     // the scene's button; empty for the standard layout's
  bool aims = false;          // dragging the finger off it also turns the camera (fire)
};

// Where fingers that miss every button go, in screen pixels.
struct TouchZones {
  Rect2D stick;               // a thumb landing here makes the movement stick (empty: none)
  Rect2D look;                // a drag starting here turns the camera (empty: none)
  float stickRadius = 70.0f;  // knob travel for full deflection
  float deadZone = 0.12f;     // fraction of stickRadius that reads as 0
  bool stickFollows = true;   // dragging past the radius pulls the stick's base along
  float aimThreshold = 8.0f;  // an aiming button's finger turns the camera once this far out
};

// The movement stick as the player sees it.
struct StickState {
  bool active = false;
  Vec2 origin{0.0f};          // centre of the base, where the thumb landed (or was pulled to)
  Vec2 knob{0.0f};            // where the knob is drawn: the finger, kept within the radius
  Vec2 value{0.0f};           // x right, y up; length 0..1 after the dead zone
};

class TouchSurface {
public:
  // Whether a finger landing at a point belongs to something else (an interactable UI element).
  using Blocker = std::function<bool(const Vec2& screenPoint)>;

  TouchSurface() { lifted_.reserve(InputState::kMaxTouches); }

  // Moves the fingers of this frame: lifts first, then new fingers take what is under them,
  // then held fingers move what they own. `targets` and `zones` describe the controls shown
  // now; fingers that came down before a control existed are left alone.
  void Update(const InputState& input, std::span<const TouchTarget> targets,
              const TouchZones& zones, const Blocker& blocker);
  // Lets go of everything without lift actions (the controls were hidden); fingers still down
  // take nothing until they lift.
  void ReleaseAll();

  const StickState& GetStick() const { return stick_; }
  // Camera drag of this frame in pixels, screen axes (y down).
  Vec2 GetLookDelta() const { return lookDelta_; }
  // Whether a finger holds a standard button (by control index) or a scene button.
  bool IsHeld(int button) const;
  bool IsHeld(const TouchButton& owner) const;
  // A finger came down on it this frame.
  bool WasPressed(int button) const;
  // Scene buttons whose finger lifted over them this frame, for their actions.
  std::span<const Ref<TouchButton>> GetLifted() const { return lifted_; }
  // Fingers that came down this frame, anywhere.
  int GetNewTouchCount() const { return newTouches_; }

private:
  enum class Role : std::uint8_t { None, Stick, Look, Button, Ignored };
  struct Finger {
    int id = -1;
    Role role = Role::None;   // None: the slot is free
    int button = -1;
    Ref<TouchButton> owner;
    bool aims = false;
    bool aiming = false;
    bool pressedNow = false;  // came down this frame
    Vec2 pressPosition{0.0f};
    Vec2 hitCentre{0.0f};
    float hitRadius = 0.0f;
  };

  Finger* FindFinger(int id);
  Finger* FreeFinger();
  void Release(Finger& finger, bool lifted, const Vec2& position);
  void Take(Finger& finger, const Touch& touch, std::span<const TouchTarget> targets,
            const TouchZones& zones, const Blocker& blocker);
  void MoveStick(const Vec2& position, const TouchZones& zones);

  std::array<Finger, InputState::kMaxTouches> fingers_{};
  StickState stick_;
  Vec2 lookDelta_{0.0f};
  std::vector<Ref<TouchButton>> lifted_;
  int newTouches_ = 0;
};

}  // namespace hr
