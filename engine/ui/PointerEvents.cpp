/*
 * Keeps one slot per active pointer and turns raw presses, moves and releases into handler events.
 * Each input updates the slot first, then hit-tests the layout, climbs to the nearest object with
 * an enabled handler and sends events there. Hover follows the pointer, while up and drag events
 * stay with the object that took the press. Controls read the same slots through the Is...
 * queries, so slot fields are set before the events that depend on them.
 */
#include "engine/ui/PointerEvents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Str.h"
#include "engine/ui/UiLayout.h"

namespace hr {
namespace {

// One enabled handler that asks for it is enough; OnBeginDrag then goes to all enabled handlers of
// the object.
bool DragsAtOnce(const GameObject& object) {
  for (const auto& owned : object.GetComponents()) {
    if (!owned->IsActiveAndEnabled()) continue;
    if (const auto* handler = dynamic_cast<const PointerHandler*>(owned.get());
        handler && handler->DragsAtOnce()) {
      return true;
    }
  }
  return false;
}

}  // namespace

PointerHandler* FindPointerHandler(const GameObject& object) {
  for (const auto& owned : object.GetComponents()) {
    if (!owned->IsActiveAndEnabled()) continue;
    // PointerHandler is mixed in beside Component rather than derived from it, hence the
    // dynamic_cast.
    if (auto* handler = dynamic_cast<PointerHandler*>(owned.get())) return handler;
  }
  return nullptr;
}

bool SendPointerEvent(GameObject& object, const PointerEvent& event,
                      void (PointerHandler::*call)(const PointerEvent&)) {
  bool sent = false;
  // By index: a handler may add components to its object.
  const auto& components = object.GetComponents();
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component* component = components[i].get();
    // Tested right before each call, so a handler that an earlier one has just disabled gets
    // nothing.
    if (!component->IsActiveAndEnabled()) continue;
    if (auto* handler = dynamic_cast<PointerHandler*>(component)) {
      (handler->*call)(event);
      sent = true;
    }
  }
  return sent;
}

GameObject* PointerEvents::FindHandlerAt(const Vec2& screenPoint, GameObject** hit) const {
  const UiNode* node = layout_.HitTest(screenPoint);
  // Filled in even when no handler is found, so a caller can tell a graphic without a handler from
  // empty space.
  if (hit) *hit = node ? node->object : nullptr;
  if (!node) return nullptr;
  for (const Transform* t = &node->object->GetTransform(); t; t = t->GetParent()) {
    if (FindPointerHandler(t->GetGameObject())) return &t->GetGameObject();
  }
  return nullptr;
}

PointerEvents::Pointer* PointerEvents::Find(int pointerId) {
  for (Pointer& pointer : pointers_) {
    // The id alone is not enough: a free slot keeps its old id, and the default id 0 is also a
    // valid finger.
    if (pointer.used && pointer.id == pointerId) return &pointer;
  }
  return nullptr;
}

const PointerEvents::Pointer* PointerEvents::Find(int pointerId) const {
  for (const Pointer& pointer : pointers_) {
    if (pointer.used && pointer.id == pointerId) return &pointer;
  }
  return nullptr;
}

PointerEvents::Pointer* PointerEvents::Acquire(int pointerId) {
  if (Pointer* existing = Find(pointerId)) return existing;
  for (Pointer& pointer : pointers_) {
    if (pointer.used) continue;
    // Wipes what the slot's last user left behind, such as its position, press and hover.
    pointer = Pointer{};
    pointer.id = pointerId;
    pointer.used = true;
    return &pointer;
  }
  Log::WarnOnce("ui-pointers", Str("more than ", kMaxPointers,
                                   " pointers at once; the UI ignores the extra ones"));
  return nullptr;
}

PointerEvent PointerEvents::MakeEvent(const Pointer& pointer, const Vec2& delta) const {
  return PointerEvent{pointer.id, pointer.position, delta, pointer.pressPosition, pointer.dragging};
}

void PointerEvents::Hover(Pointer& pointer, GameObject* target, const PointerEvent& event) {
  GameObject* previous = pointer.hovered.Get();
  if (previous == target) return;
  // Stored before the events go out, so a handler that asks IsOver during exit or enter already
  // sees the new target.
  pointer.hovered = target;
  if (previous) SendPointerEvent(*previous, event, &PointerHandler::OnPointerExit);
  if (target) SendPointerEvent(*target, event, &PointerHandler::OnPointerEnter);
}

void PointerEvents::Down(int pointerId, const Vec2& position) {
  Pointer* pointer = Acquire(pointerId);
  if (!pointer) return;
  if (pointer->down) {  // a second press without a release: the first one goes on
    Move(pointerId, position);
    return;
  }
  // A finger's slot is fresh at the press, with position 0, 0, so measuring from there would
  // report a false jump.
  const Vec2 delta = pointerId == kMousePointerId ? position - pointer->position : Vec2(0.0f);
  pointer->position = position;
  pointer->pressPosition = position;
  pointer->down = true;
  pointer->dragging = false;
  GameObject* target = FindHandlerAt(position);
  PointerEvent event = MakeEvent(*pointer, delta);
  // Hover runs before the press is recorded and sent, which gives Enter before Down.
  Hover(*pointer, target, event);
  // May be null: the pointer then counts as down, but its moves only hover and its release sends
  // no Up or Click.
  pointer->pressed = target;
  if (!target) return;
  SendPointerEvent(*target, event, &PointerHandler::OnPointerDown);
  if (DragsAtOnce(*target)) {
    pointer->dragging = true;
    // The event was built before the drag began, so its copy of the flag is set as well. The first
    // OnDrag comes with the next move.
    event.dragging = true;
    SendPointerEvent(*target, event, &PointerHandler::OnBeginDrag);
  }
}

void PointerEvents::Move(int pointerId, const Vec2& position) {
  // The mouse gets a slot on its first move because it hovers without a press; a finger that never
  // went down is ignored.
  Pointer* pointer = pointerId == kMousePointerId ? Acquire(pointerId) : Find(pointerId);
  if (!pointer) return;
  const Vec2 delta = position - pointer->position;
  pointer->position = position;
  PointerEvent event = MakeEvent(*pointer, delta);
  if (pointerId == kMousePointerId || pointer->down) Hover(*pointer, FindHandlerAt(position), event);
  if (!pointer->down) return;
  GameObject* pressed = pointer->pressed.Get();
  if (!pressed) return;
  if (!pointer->dragging) {
    const Vec2 travel = position - pointer->pressPosition;
    // Compares squared lengths to avoid a root. With a threshold of 10, a travel of (6, 7) gives
    // 85 < 100 and waits, while (6, 8) gives 100 and starts the drag.
    if (glm::dot(travel, travel) < dragThreshold_ * dragThreshold_) return;
    pointer->dragging = true;
    event.dragging = true;
    SendPointerEvent(*pressed, event, &PointerHandler::OnBeginDrag);
  }
  // The move that crosses the threshold sends both OnBeginDrag and OnDrag, with the same delta.
  // The pointer need not be over the pressed object any more.
  SendPointerEvent(*pressed, event, &PointerHandler::OnDrag);
}

void PointerEvents::Up(int pointerId, const Vec2& position) {
  Pointer* pointer = Find(pointerId);
  if (!pointer || !pointer->down) return;
  // Plays the last stretch as a move, so hover and position are current before the release; a long
  // enough jump can still begin a drag here.
  if (position != pointer->position) Move(pointerId, position);
  Release(*pointer, true);
}

void PointerEvents::Cancel(int pointerId) {
  Pointer* pointer = Find(pointerId);
  if (!pointer) return;
  if (pointer->down) {
    Release(*pointer, false);
  }
  // Release has already freed a finger or the scripted pointer. The mouse keeps its slot there, so
  // it gets its exit here, and HasMouse then returns false.
  if (pointer->used) {
    Hover(*pointer, nullptr, MakeEvent(*pointer, Vec2(0.0f)));
    pointer->used = false;
  }
}

void PointerEvents::Release(Pointer& pointer, bool click) {
  // Built before the flags are cleared, so Up, Click and EndDrag still report whether the pointer
  // was dragging.
  const PointerEvent event = MakeEvent(pointer, Vec2(0.0f));
  GameObject* pressed = pointer.pressed.Get();
  pointer.down = false;
  // Cleared before any event is sent: IsPressed no longer counts this pointer when OnPointerUp
  // runs.
  pointer.pressed.Reset();
  if (pressed) {
    SendPointerEvent(*pressed, event, &PointerHandler::OnPointerUp);
    // A click needs the release over the object that took the press.
    if (click && FindHandlerAt(pointer.position) == pressed) {
      SendPointerEvent(*pressed, event, &PointerHandler::OnPointerClick);
    }
    if (pointer.dragging) SendPointerEvent(*pressed, event, &PointerHandler::OnEndDrag);
  }
  pointer.dragging = false;
  if (pointer.id != kMousePointerId) {  // fingers and scripted clicks leave with the release
    Hover(pointer, nullptr, event);
    pointer.used = false;
  }
}

void PointerEvents::RefreshHover() {
  for (Pointer& pointer : pointers_) {
    if (!pointer.used || (pointer.id != kMousePointerId && !pointer.down)) continue;
    // The pointer itself did not move, so the delta is zero; nothing is sent if the target is the
    // same.
    Hover(pointer, FindHandlerAt(pointer.position), MakeEvent(pointer, Vec2(0.0f)));
  }
}

bool PointerEvents::IsOver(const GameObject& object) const {
  for (const Pointer& pointer : pointers_) {
    if (pointer.used && pointer.hovered.Get() == &object) return true;
  }
  return false;
}

bool PointerEvents::IsPressedOver(const GameObject& object) const {
  for (const Pointer& pointer : pointers_) {
    // A press that slides off the object stops counting, and counts again once the pointer returns
    // while still held.
    if (pointer.used && pointer.down && pointer.pressed.Get() == &object &&
        pointer.hovered.Get() == &object) {
      return true;
    }
  }
  return false;
}

bool PointerEvents::IsPressed(const GameObject& object) const {
  for (const Pointer& pointer : pointers_) {
    if (pointer.used && pointer.down && pointer.pressed.Get() == &object) return true;
  }
  return false;
}

bool PointerEvents::IsDown(int pointerId) const {
  const Pointer* pointer = Find(pointerId);
  return pointer && pointer->down;
}

GameObject* PointerEvents::GetPressed(int pointerId) const {
  const Pointer* pointer = Find(pointerId);
  return pointer ? pointer->pressed.Get() : nullptr;
}

}  // namespace hr
