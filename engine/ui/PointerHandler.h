// PointerHandler: what a component implements to receive pointer and touch events from the UI.
#pragma once

#include "engine/core/Math.h"

namespace hr {

// Pointer ids: the mouse, each finger by the id the input gives it (0 and up), and the pointer
// that scenario clicks use.
inline constexpr int kMousePointerId = -1;
inline constexpr int kScriptedPointerId = -2;

struct PointerEvent {
  int pointerId = kMousePointerId;
  Vec2 position{0.0f};       // screen pixels, origin top-left, y down
  Vec2 delta{0.0f};          // movement since this pointer's previous event
  Vec2 pressPosition{0.0f};  // where it went down
  bool dragging = false;     // a drag began since it went down
};

// Mixed into a component (class Stick : public Component, public PointerHandler). The pointer
// goes to the topmost graphic that takes it (see Graphic::raycastTarget) and from there up the
// hierarchy to the first object with an enabled handler; every enabled handler of that object
// gets the event. Each pointer (the mouse, every finger) has its own press, hover and drag.
//
// Order: Enter before Down; on release Up, then Click (when released over the object it went
// down on), then EndDrag. A touch enters when it goes down and exits when it lifts.
class PointerHandler {
public:
  virtual ~PointerHandler() = default;

  virtual void OnPointerEnter(const PointerEvent&) {}
  virtual void OnPointerExit(const PointerEvent&) {}
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  // A drag begins when a held pointer moves past the drag threshold, or at once (on the press)
  // for handlers that say so; OnDrag follows for every move after that.
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}

  // True for handlers that follow the finger from the first pixel (sticks, sliders).
  virtual bool DragsAtOnce() const { return false; }
  // False for handlers that a click means nothing to (a slider); scenario clicks refuse them.
  virtual bool IsClickable() const { return true; }
};

}  // namespace hr
