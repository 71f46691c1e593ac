/*
 * Ties the layout, the pointer events and the quads of one runtime's UI to the frame. Input comes
 * from the input service at the frame's start or from direct calls, and each event marks the
 * layout stale, because a handler may have changed the UI. The next event with a position then
 * lays out again before it is sent. After the late update a full layout is turned into quads,
 * which go to the renderer's 2D layer if there is one, and the GUI step stays open until its
 * closing hook. Clicks by path end in the same pointer events as fingers.
 */
#include "engine/ui/UiSystem.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/input/InputState.h"
#include "engine/render/Batch2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Selectable.h"

namespace hr {

UiSystem::UiSystem(Runtime& runtime)
    : runtime_(runtime) {
  if (runtime.GetService<UiSystem>()) {
    Log::Warn("a second UI was made for one runtime; the newer one takes over");
  }
  // The newer UI takes the slot without touching the older one; the destructor clears the slot
  // only if it still points here, so the older UI can go later without removing the newer.
  runtime.SetService<UiSystem>(this);
  hooks_[0] = runtime.AddFrameHook(FramePhase::BeginFrame, [this] { BeginFrame(); });
  hooks_[1] = runtime.AddFrameHook(FramePhase::AfterLateUpdate, [this] { OpenGui(); });
  hooks_[2] = runtime.AddFrameHook(FramePhase::AfterGui, [this] { CloseGui(); });
  // Passing the default size through the setter gives the pointers their drag threshold even when
  // no renderer supplies a size.
  SetScreenSize(screenSize_);
  FollowScreen();
}

UiSystem::~UiSystem() {
  // Done before the early return below: this pointer is not the runtime's, so it would dangle even
  // when the runtime has gone first.
  if (Gui::current_ == this) Gui::current_ = nullptr;
  // Once the runtime has gone (its frame hooks with it) there is nothing to uninstall from.
  if (!hooks_[0].IsRegistered()) return;
  if (runtime_.GetService<UiSystem>() == this) runtime_.SetService<UiSystem>(nullptr);
}

void UiSystem::SetScreenSize(const Vec2& pixels) {
  if (!std::isfinite(pixels.x) || !std::isfinite(pixels.y) || pixels.x < 1.0f || pixels.y < 1.0f) {
    Log::WarnOnce("ui-screen", Str("screen size ", pixels.x, " x ", pixels.y, " refused"));
    return;
  }
  // Only the height counts for the threshold: a screen 1440 pixels high gets 20 pixels, whatever
  // its width.
  screenSize_ = pixels;
  // 10 pixels at 720 p: a finger's wobble is not a drag on any screen.
  pointers_.SetDragThreshold(10.0f * pixels.y / 720.0f);
  eventsSinceLayout_ = true;
}

void UiSystem::SetSafeAreaEnabled(bool enabled) {
  safeArea_ = enabled;
  eventsSinceLayout_ = true;
}

void UiSystem::SetSafeAreaMargins(const Vec4& fractions) {
  // One NaN or infinite part makes the whole sum non-finite, so a single test covers all four and
  // the old margins stay.
  if (!std::isfinite(fractions.x + fractions.y + fractions.z + fractions.w)) return;
  // Two opposite margins of 0.4 still leave a fifth of the screen between them, so the laid-out
  // area cannot collapse or turn inside out.
  safeMargins_ = glm::clamp(fractions, Vec4(0.0f), Vec4(0.4f));
  eventsSinceLayout_ = true;
}

void UiSystem::UpdateLayout() {
  const double now = runtime_.GetTime().unscaledTime;
  // The negative start value marks that no pass has run yet; the first one gets a delta of zero
  // instead of all the time since the start.
  const float delta = lastLayoutSeconds_ < 0.0 ? 0.0f : static_cast<float>(now - lastLayoutSeconds_);
  lastLayoutSeconds_ = now;
  lastLayoutFrame_ = runtime_.GetTime().frameCount;
  // Cleared before the pass, not after it, so that a mark set while Update runs survives and
  // causes another pass.
  eventsSinceLayout_ = false;
  const Vec4 screen(screenSize_.x, screenSize_.y, screenSize_.x, screenSize_.y);
  // Fractions become pixels per side: with the default margins on 1280 x 720, left and right are
  // 57.6 and the bottom is 21.6.
  layout_.SetInsets(safeArea_ ? safeMargins_ * screen : Vec4(0.0f));
  layout_.Update(runtime_, screenSize_, delta, pointers_);
}

void UiSystem::LayoutIfStale() {
  // A new frame is stale by itself. Within a frame only the mark counts, so objects changed
  // directly by game code go unnoticed here until UpdateLayout is called.
  if (eventsSinceLayout_ || lastLayoutFrame_ != runtime_.GetTime().frameCount) UpdateLayout();
}

void UiSystem::PointerDown(int pointerId, const Vec2& position) {
  LayoutIfStale();
  pointers_.Down(pointerId, position);
  // Set after the event, because its handlers may have changed what was laid out just before it.
  eventsSinceLayout_ = true;
}

void UiSystem::PointerMove(int pointerId, const Vec2& position) {
  LayoutIfStale();
  pointers_.Move(pointerId, position);
  eventsSinceLayout_ = true;
}

void UiSystem::PointerUp(int pointerId, const Vec2& position) {
  LayoutIfStale();
  pointers_.Up(pointerId, position);
  eventsSinceLayout_ = true;
}

void UiSystem::PointerCancel(int pointerId) {
  // A cancel has no position to hit-test, so it needs no layout first.
  pointers_.Cancel(pointerId);
  eventsSinceLayout_ = true;
}

void UiSystem::FollowScreen() {
  const RenderSystem* render = runtime_.GetService<RenderSystem>();
  if (!render) return;
  const glm::ivec2 size = render->GetScreenSize();
  const Vec2 pixels(static_cast<float>(size.x), static_cast<float>(size.y));
  // A zero size keeps the last good one without the setter's warning, and an unchanged size does
  // not force a new layout.
  if (size.x > 0 && size.y > 0 && pixels != screenSize_) SetScreenSize(pixels);
}

void UiSystem::BeginFrame() {
  // The size comes before the input, so that this frame's events are tested against the current
  // screen.
  FollowScreen();
  if (const InputState* input = runtime_.GetService<InputState>()) Feed(*input);
  // The mouse stays over whatever moved under it.
  if (pointers_.HasMouse()) {
    LayoutIfStale();
    pointers_.RefreshHover();
  }
}

void UiSystem::Feed(const InputState& input) {
  for (int i = 0; i < input.GetTouchCount(); ++i) {
    const Touch& touch = input.GetTouch(i);
    switch (touch.phase) {
      case TouchPhase::Began: PointerDown(touch.fingerId, touch.position); break;
      case TouchPhase::Moved: PointerMove(touch.fingerId, touch.position); break;
      case TouchPhase::Ended: PointerUp(touch.fingerId, touch.position); break;
      case TouchPhase::Cancelled: PointerCancel(touch.fingerId); break;
      case TouchPhase::Stationary: break;
    }
  }
  // A captured mouse turns the camera; it points at nothing.
  if (input.IsRelativeMouse()) {
    if (pointers_.HasMouse()) PointerCancel(kMousePointerId);
    return;
  }
  const Vec2 position = input.GetPointerPosition();
  // Phones report every touch a second time as a mouse press: while fingers are on the screen
  // mouse presses are theirs, and one tap stays one click.
  const bool fingers = input.GetTouchCount() > 0;
  const bool pressed = !fingers && input.GetMouseButtonDown(0);
  const bool released = input.GetMouseButtonUp(0);
  // Before the first report the position is only the corner it starts at.
  if (!mouseSeen_ && position == Vec2(0.0f) && !pressed && !released) return;
  mouseSeen_ = true;
  // The move goes before the press or release, so those find the pointer already in place; a mouse
  // at rest sends nothing.
  if (!pointers_.HasMouse() || position != lastMouse_) PointerMove(kMousePointerId, position);
  lastMouse_ = position;
  if (pressed) PointerDown(kMousePointerId, position);
  // Releases are not held back by fingers as presses are, since a press made before the first
  // touch must still end. The IsDown test drops a release whose press was never passed on.
  if (released && pointers_.IsDown(kMousePointerId)) PointerUp(kMousePointerId, position);
}

void UiSystem::Populate() {
  drawList_.Clear();
  // Nodes refer to clips by index, so the clips must go in first and in the layout's own order.
  for (const UiRect& clip : layout_.GetClips()) drawList_.AddClip(clip);
  for (const UiNode& node : layout_.GetNodes()) {
    if (!node.graphic) continue;
    node.graphic->Populate(GraphicContext{node.rect, node.pixelScale, node.clip, &glyphs_}, drawList_);
  }
}

void UiSystem::BuildDrawList() {
  UpdateLayout();
  const std::uint64_t generation = glyphs_.GetAtlas().GetGeneration();
  Populate();
  // A page that grew while later texts were baked moved the UVs of the earlier ones.
  if (glyphs_.GetAtlas().GetGeneration() != generation) Populate();
  glyphs_.Upload();
}

void UiSystem::OpenGui() {
  BuildDrawList();
  RenderSystem* render = runtime_.GetService<RenderSystem>();
  overlay_ = render ? &render->GetOverlay() : nullptr;
  // Written before the GUI step opens, so that the quads DrawGui appends to the same layer lie
  // over the canvases.
  if (overlay_) drawList_.WriteTo(*overlay_);
  guiList_.Clear();
  // A tint left by the last frame's GUI code must not carry over into this one.
  Gui::color = Color::White();
  Gui::current_ = this;
}

void UiSystem::CloseGui() {
  // Another UI may have opened its own GUI step since; that one must stay current.
  if (Gui::current_ == this) Gui::current_ = nullptr;
  overlay_ = nullptr;
}

void UiSystem::DrawGui(const UiRect& rect, const Texture* texture, const Color& tint) {
  constexpr UiRect kWhole{0.0f, 0.0f, 1.0f, 1.0f};
  // Recorded with or without a renderer, so headless runs see the GUI's quads too. The -1 means no
  // clip.
  guiList_.AddRect(rect, kWhole, tint, texture, -1);
  if (overlay_ && !rect.IsEmpty() && tint.a > 0.0f) {
    overlay_->DrawRect(Rect2D{rect.x, rect.y, rect.width, rect.height}, {tint.r, tint.g, tint.b, tint.a},
                       texture);
  }
}

namespace {

// The highest inactive object from `object` up: the one whose switch hides it.
const GameObject* HiddenBy(const GameObject& object) {
  const GameObject* culprit = nullptr;
  for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
    // Overwritten on the way up, so the highest match wins: with Canvas and Play inactive in
    // Canvas/Menu/Play, the result is Canvas.
    if (!t->GetGameObject().IsActiveSelf()) culprit = &t->GetGameObject();
  }
  return culprit;
}

}  // namespace

// The checks go from the object's own state to its place on the screen, and the first that fails
// gives the reason. Pointer events are sent only after all have passed, so a false result has
// clicked nothing.
bool UiSystem::ClickObject(std::string_view path, std::string& whyNot) {
  GameObject* object = runtime_.FindPath(path);
  const std::string name(path);
  if (!object) {
    whyNot = "no object " + name;
    return false;
  }
  if (!object->IsActiveInHierarchy()) {
    const GameObject* culprit = HiddenBy(*object);
    whyNot = name + " is hidden" +
             (culprit && culprit != object ? " (" + culprit->GetPath() + " is inactive)" : "");
    return false;
  }
  const PointerHandler* handler = FindPointerHandler(*object);
  if (!handler) {
    whyNot = name + " has no clickable component";
    return false;
  }
  if (!handler->IsClickable()) {
    whyNot = name + " does not take clicks";
    return false;
  }
  if (const auto* selectable = object->GetComponent<Selectable>(); selectable && !selectable->IsInteractable()) {
    whyNot = name + " is not interactable";
    return false;
  }
  // A forced pass, because the caller may have changed objects in this frame without marking the
  // layout stale.
  UpdateLayout();
  const UiNode* node = layout_.FindNode(*object);
  if (!node) {
    const Canvas* canvas = nullptr;
    // The nearest canvas at or above the object tells the two reasons for a missing node apart.
    for (const Transform* t = &object->GetTransform(); t && !canvas; t = t->GetParent()) {
      canvas = t->GetGameObject().GetComponent<Canvas>();
    }
    whyNot = canvas ? name + " is on a switched-off canvas (" + canvas->GetGameObject().GetPath() + ")"
                    : name + " is under no canvas";
    return false;
  }
  const Vec2 centre = node->rect.GetCenter();
  if (node->rect.IsEmpty()) {
    whyNot = name + " has no area on the screen";
    return false;
  }
  if (!UiRect{0.0f, 0.0f, screenSize_.x, screenSize_.y}.Contains(centre)) {
    whyNot = Str(name, " is off the screen (its centre is at ", centre.x, ", ", centre.y, ")");
    return false;
  }
  if (node->clip >= 0 && !layout_.GetClips()[static_cast<std::size_t>(node->clip)].Contains(centre)) {
    whyNot = name + " is clipped away by a mask";
    return false;
  }
  GameObject* hit = nullptr;
  GameObject* receiver = pointers_.FindHandlerAt(centre, &hit);
  // The receiver has to be this object; what was hit only serves to name the cover in the message.
  if (receiver != object) {
    whyNot = hit ? name + " is covered by " + hit->GetPath()
                 : name + " has nothing that takes the pointer (no raycast target)";
    return false;
  }
  // Sent straight to the pointer events, not through PointerDown and PointerUp, so that no new
  // layout comes between press and release, even if a press handler changes the UI.
  pointers_.Down(kScriptedPointerId, centre);
  pointers_.Up(kScriptedPointerId, centre);
  eventsSinceLayout_ = true;
  return true;
}

}  // namespace hr
