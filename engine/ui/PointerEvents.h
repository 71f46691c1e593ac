// PointerEvents: the UI's event system. Turns presses, moves and releases of the mouse and of
// every finger into enter, exit, down, up, click and drag events for pointer handlers.
#pragma once

#include <array>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerHandler.h"

namespace hr {

class GameObject;
class UiLayout;

class PointerEvents {
public:
  static constexpr int kMaxPointers = 12;  // the mouse, ten fingers, the scripted pointer

  // Hit tests run against `layout`, which must stay alive and be laid out before events come.
  explicit PointerEvents(const UiLayout& layout) : layout_(layout) {}

  // A drag starts once a held pointer has moved this far from where it went down (screen
  // pixels); the UI sets it from the screen height (10 px at 720 p).
  void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }
  float GetDragThreshold() const { return dragThreshold_; }

  // [SECTION] Feeding: screen pixels, origin top-left, y down. The mouse hovers without a
  // press; fingers and the scripted pointer exist only while down.
  void Down(int pointerId, const Vec2& position);
  void Move(int pointerId, const Vec2& position);
  void Up(int pointerId, const Vec2& position);
  // The pointer went away without a release (focus lost, too many fingers): no click.
  void Cancel(int pointerId);
  // Hit-tests the mouse again where it is (the UI moved under it).
  void RefreshHover();

  // [SECTION] Queries (controls read these for their look)
  // Some pointer is over the object (its handler object, see PointerHandler).
  bool IsOver(const GameObject& object) const;
  // Some pointer went down on the object and is over it now.
  bool IsPressedOver(const GameObject& object) const;
  // Some pointer went down on the object and is still down.
  bool IsPressed(const GameObject& object) const;
  bool IsDown(int pointerId) const;
  // The mouse has been seen (it hovers even without a press).
  bool HasMouse() const { return Find(kMousePointerId) != nullptr; }
  // The object a pointer went down on (its handler object), or null.
  GameObject* GetPressed(int pointerId) const;

  // The object that handles a pointer at `screenPoint`: the topmost hit graphic's object or its
  // nearest ancestor with an enabled pointer handler. Null when nothing is hit or nothing on
  // the way up handles it; `hit` (optional) gets the object of the graphic that was hit.
  GameObject* FindHandlerAt(const Vec2& screenPoint, GameObject** hit = nullptr) const;

private:
  struct Pointer {
    int id = 0;
    bool used = false;
    bool down = false;
    bool dragging = false;
    Vec2 position{0.0f};
    Vec2 pressPosition{0.0f};
    Ref<GameObject> hovered;
    Ref<GameObject> pressed;
  };

  Pointer* Find(int pointerId);
  const Pointer* Find(int pointerId) const;
  Pointer* Acquire(int pointerId);
  void Hover(Pointer& pointer, GameObject* target, const PointerEvent& event);
  void Release(Pointer& pointer, bool click);
  PointerEvent MakeEvent(const Pointer& pointer, const Vec2& delta) const;

  const UiLayout& layout_;
  std::array<Pointer, kMaxPointers> pointers_{};
  float dragThreshold_ = 10.0f;
};

// Every enabled pointer handler of `object` gets `event` through `call`. Returns whether any did.
bool SendPointerEvent(GameObject& object, const PointerEvent& event,
                      void (PointerHandler::*call)(const PointerEvent&));
// The first enabled pointer handler of the object, or null.
PointerHandler* FindPointerHandler(const GameObject& object);

}  // namespace hr
