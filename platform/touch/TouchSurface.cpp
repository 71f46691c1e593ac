/*
 * Tracks which control a finger owns from landing to lift, and derives the stick value, the camera
 * drag and the held buttons from that. Update runs three passes whose order matters: lifted or
 * orphaned fingers free their slots, new touches claim a slot through Take, then fingers from
 * earlier frames move what they own. A slot is free exactly when its role is None, and Release
 * resets the whole slot to get there.
 */
#include "platform/touch/TouchSurface.h"

#include <algorithm>
#include <cmath>

#include "platform/touch/TouchButton.h"

namespace hr {
namespace {

bool Contains(const Rect2D& rect, const Vec2& point) {
  // The right and bottom edges are excluded, so on a 1280 px wide screen split in halves x = 640
  // belongs to the right half alone.
  return !rect.IsEmpty() && point.x >= rect.x && point.x < rect.GetRight() && point.y >= rect.y &&
         point.y < rect.GetBottom();
}

bool IsOver(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled; }

// The touch of a finger this frame: its lift when it lifted (a finger that lifted and came down
// again within the frame shows both), else where it is now.
const Touch* TouchOf(const InputState& input, int fingerId) {
  const Touch* live = nullptr;
  for (int i = 0; i < input.GetTouchCount(); ++i) {
    const Touch& touch = input.GetTouch(i);
    if (touch.fingerId != fingerId) continue;
    if (IsOver(touch.phase)) return &touch;
    live = &touch;
  }
  return live;
}

}  // namespace

TouchSurface::Finger* TouchSurface::FindFinger(int id) {
  for (Finger& finger : fingers_) {
    if (finger.role != Role::None && finger.id == id) return &finger;
  }
  return nullptr;
}

TouchSurface::Finger* TouchSurface::FreeFinger() {
  for (Finger& finger : fingers_) {
    if (finger.role == Role::None) return &finger;
  }
  return nullptr;
}

void TouchSurface::Update(const InputState& input, std::span<const TouchTarget> targets,
                          const TouchZones& zones, const Blocker& blocker) {
  lifted_.clear();
  lookDelta_ = Vec2(0.0f);
  newTouches_ = 0;

  // Lifts, and fingers whose control went away.
  for (Finger& finger : fingers_) {
    if (finger.role == Role::None) continue;
    finger.pressedNow = false;
    const Touch* touch = TouchOf(input, finger.id);
    if (!touch || touch->phase == TouchPhase::Cancelled) {
      Release(finger, false, {});
    } else if (touch->phase == TouchPhase::Ended) {
      Release(finger, true, touch->position);
    } else if (touch->phase == TouchPhase::Began) {
      Release(finger, false, {});  // its lift was never seen; it is a new finger now
    } else if (finger.role == Role::Stick && zones.stick.IsEmpty()) {
      Release(finger, false, {});
    } else if (finger.role == Role::Look && zones.look.IsEmpty()) {
      Release(finger, false, {});
    } else if (finger.role == Role::Button) {
      const bool shown = std::any_of(targets.begin(), targets.end(), [&](const TouchTarget& t) {
        // A scene button is matched by its owner alone; standard buttons have no owner and are
        // matched by index.
        return t.owner == finger.owner && (finger.owner || t.button == finger.button);
      });
      if (!shown) Release(finger, false, {});
    }
  }

  // New fingers take what is under them.
  for (int i = 0; i < input.GetTouchCount(); ++i) {
    const Touch& touch = input.GetTouch(i);
    if (touch.phase != TouchPhase::Began || FindFinger(touch.fingerId)) continue;
    ++newTouches_;
    if (Finger* finger = FreeFinger()) Take(*finger, touch, targets, zones, blocker);
  }

  // Held fingers move what they own.
  for (Finger& finger : fingers_) {
    // Take has already applied a new finger's stick or look movement, and handling it again here
    // would count the drag twice.
    if (finger.role == Role::None || finger.role == Role::Ignored || finger.pressedNow) continue;
    const Touch* touch = TouchOf(input, finger.id);
    if (!touch) continue;
    switch (finger.role) {
      case Role::Stick: MoveStick(touch->position, zones); break;
      case Role::Look: lookDelta_ += touch->deltaPosition; break;
      case Role::Button:
        if (!finger.aims) break;
        if (!finger.aiming && glm::length(touch->position - finger.pressPosition) > zones.aimThreshold)
          finger.aiming = true;
        // Aiming lasts until the lift. With a threshold of 8 px, two moves of 5 px in one
        // direction turn the camera by the second 5 only: the first stays under the threshold and
        // is dropped.
        if (finger.aiming) lookDelta_ += touch->deltaPosition;
        break;
      default: break;
    }
  }
}

void TouchSurface::Take(Finger& finger, const Touch& touch, std::span<const TouchTarget> targets,
                        const TouchZones& zones, const Blocker& blocker) {
  // The touch may have moved since it landed within this frame.
  const Vec2 landing = touch.position - touch.deltaPosition;
  finger = Finger{};
  finger.id = touch.fingerId;
  finger.pressedNow = true;
  finger.pressPosition = landing;
  // Ignored keeps the slot until the lift, so a finger that was blocked or landed on nothing does
  // not grab a control it later slides over.
  finger.role = Role::Ignored;
  if (blocker && blocker(landing)) return;

  const TouchTarget* best = nullptr;
  float bestDistance = 0.0f;
  // Buttons are tried before the zones because the layout places them inside those zones. On an
  // exact tie the earlier target wins.
  for (const TouchTarget& target : targets) {
    const float distance = glm::length(landing - target.centre);
    if (distance > target.hitRadius) continue;
    if (!best || distance < bestDistance) {
      best = &target;
      bestDistance = distance;
    }
  }
  if (best) {
    finger.role = Role::Button;
    finger.button = best->button;
    finger.owner = best->owner;
    finger.aims = best->aims;
    finger.hitCentre = best->centre;
    finger.hitRadius = best->hitRadius;
    return;
  }
  // A second thumb in the stick zone falls through to the look test, and stays Ignored if the
  // zones do not overlap.
  if (Contains(zones.stick, landing) && !stick_.active) {
    finger.role = Role::Stick;
    stick_.active = true;
    stick_.origin = stick_.knob = landing;
    stick_.value = Vec2(0.0f);
    MoveStick(touch.position, zones);
    return;
  }
  if (Contains(zones.look, landing)) {
    finger.role = Role::Look;
    lookDelta_ += touch.deltaPosition;
  }
}

void TouchSurface::MoveStick(const Vec2& position, const TouchZones& zones) {
  const float radius = std::max(zones.stickRadius, 1.0f);
  Vec2 offset = position - stick_.origin;
  float length = glm::length(offset);
  // With a radius of 70 and the finger 100 px to the right, the excess is 30. A following base
  // moves 30 to the right and the knob stays under the finger; a fixed base leaves the knob 70
  // from its centre.
  if (length > radius) {
    const Vec2 excess = offset * (1.0f - radius / length);
    if (zones.stickFollows) stick_.origin += excess;
    offset -= excess;
    length = radius;
  }
  stick_.knob = stick_.origin + offset;
  const float deflection = length / radius;
  const float deadZone = std::clamp(zones.deadZone, 0.0f, 0.95f);
  if (deflection <= deadZone || length <= 0.0f) {
    stick_.value = Vec2(0.0f);
    return;
  }
  const Vec2 direction = offset / length;
  // Rescaled so that movement starts from 0 at the edge of the dead zone: with 0.12, a pull of 35
  // px out of 70 gives (0.5 - 0.12) / 0.88, about 0.43.
  const float magnitude = (deflection - deadZone) / (1.0f - deadZone);
  stick_.value = Vec2(direction.x, -direction.y) * magnitude;  // screen y grows downwards
}

void TouchSurface::Release(Finger& finger, bool lifted, const Vec2& position) {
  if (finger.role == Role::Stick) {
    stick_.active = false;
    stick_.value = Vec2(0.0f);
  }
  // Lifting away from the button cancels its action. The circle is the one stored at the press, so
  // a button that has moved since is judged by where it was.
  if (finger.role == Role::Button && lifted && finger.owner &&
      glm::length(position - finger.hitCentre) <= finger.hitRadius) {
    lifted_.push_back(finger.owner);
  }
  finger = Finger{};
}

void TouchSurface::ReleaseAll() {
  for (Finger& finger : fingers_) finger = Finger{};
  stick_.active = false;
  stick_.value = Vec2(0.0f);
  lookDelta_ = Vec2(0.0f);
}

bool TouchSurface::IsHeld(int button) const {
  // Unnamed scene buttons carry index -1, so without the range check IsHeld(-1) would match their
  // fingers.
  return button >= 0 && std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) {
           return f.role == Role::Button && f.button == button;
         });
}

bool TouchSurface::IsHeld(const TouchButton& owner) const {
  return std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) {
    return f.role == Role::Button && f.owner == &owner;
  });
}

bool TouchSurface::WasPressed(int button) const {
  return button >= 0 && std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) {
           return f.role == Role::Button && f.button == button && f.pressedNow;
         });
}

}  // namespace hr
