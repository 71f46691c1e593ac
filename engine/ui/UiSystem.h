// UiSystem: the UI of one runtime: lays out the canvases, runs the pointer events, builds the
// frame's quads and hosts the immediate GUI step. Everything but the upload to the GPU works
// headless, so scenarios and tests see the same layout, hits and button states as players.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/FrameHooks.h"
#include "engine/core/Math.h"
#include "engine/ui/GlyphPages.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiLayout.h"

namespace hr {

class Batch2D;
class GameObject;
class InputState;
class Runtime;
class Texture;

// The program's is a service the runtime owns, made by the "ui" start hook (tests make their
// own); it installs itself as the runtime's UiSystem service and hooks into the frame:
//   BeginFrame       the screen size (from the RenderSystem service, when there is one) and
//                    the pointer input of the frame (from the InputState service): a fresh
//                    layout, then the events;
//   AfterLateUpdate  layout and the canvases' quads, appended to the RenderSystem's 2D layer;
//                    then the GUI step opens (see Gui), whose quads go there as they are drawn;
//   AfterGui         the GUI step closes.
// It may go before its runtime (its hooks go with it) or after it (it then touches nothing of it).
class UiSystem {
public:
  explicit UiSystem(Runtime& runtime);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  Runtime& GetRuntime() const { return runtime_; }

  // [SECTION] Screen
  // The drawable size in pixels: the renderer's when there is one, else what was set here
  // (1280 x 720 until then).
  void SetScreenSize(const Vec2& pixels);
  const Vec2& GetScreenSize() const { return screenSize_; }

  // [SECTION] Safe area: off by default. When on, every canvas is laid out inside the screen
  // less its margins, clear of a notch and the rounded corners (fractions of the screen's width
  // and height: left, top, right, bottom; each at most 0.4). The settings switch it.
  void SetSafeAreaEnabled(bool enabled);
  bool IsSafeAreaEnabled() const { return safeArea_; }
  void SetSafeAreaMargins(const Vec4& fractions);
  const Vec4& GetSafeAreaMargins() const { return safeMargins_; }

  // [SECTION] Layout
  // Lays out now (done every frame; call it after changing the UI to hit-test at once).
  void UpdateLayout();
  const UiLayout& GetLayout() const { return layout_; }

  // [SECTION] Pointer events, in screen pixels. Each one lays out first when the UI may have
  // changed since the last pass, so hits match what is there now.
  void PointerDown(int pointerId, const Vec2& position);
  void PointerMove(int pointerId, const Vec2& position);
  void PointerUp(int pointerId, const Vec2& position);
  void PointerCancel(int pointerId);
  const PointerEvents& GetPointers() const { return pointers_; }
  // Whether the UI takes a pointer at this point (a shown raycast target is there): game code
  // that reads raw touches (camera look) skips those.
  bool IsOverUi(const Vec2& screenPoint) const { return layout_.HitTest(screenPoint) != nullptr; }

  // Clicks an object as a finger would, at the centre of its rectangle. False, with the reason
  // in `whyNot`, when the object is missing, hidden, under no shown canvas, not clickable, not
  // interactable, or covered by something else there.
  bool ClickObject(std::string_view path, std::string& whyNot);

  // [SECTION] Drawing
  // The canvases' quads of this frame (complete after AfterLateUpdate).
  const UiDrawList& GetDrawList() const { return drawList_; }
  // The GUI step's quads of this frame (complete after AfterGui); drawn over the canvases.
  const UiDrawList& GetGuiDrawList() const { return guiList_; }
  // Lays out and builds the canvases' quads now (the AfterLateUpdate hook does this).
  void BuildDrawList();
  // Glyphs of every text, and their textures.
  GlyphPages& GetGlyphs() { return glyphs_; }

  // A GUI-step quad (see Gui); also appended to the renderer's 2D layer when there is one.
  void DrawGui(const UiRect& rect, const Texture* texture, const Color& tint);

private:

  void BeginFrame();
  void FollowScreen();
  void Feed(const InputState& input);
  void LayoutIfStale();
  void Populate();
  void OpenGui();
  void CloseGui();

  Runtime& runtime_;
  FrameHook hooks_[3];  // input at the frame's start, the GUI opened and closed around OnGui;
                        // registered while the runtime lives
  Vec2 screenSize_{1280.0f, 720.0f};
  bool safeArea_ = false;
  Vec4 safeMargins_{0.045f, 0.0f, 0.045f, 0.03f};  // a phone's notch side and home bar
  UiLayout layout_;
  PointerEvents pointers_{layout_};
  GlyphPages glyphs_;
  UiDrawList drawList_;
  UiDrawList guiList_;
  Batch2D* overlay_ = nullptr;        // the renderer's 2D layer during the GUI step
  double lastLayoutSeconds_ = -1.0;   // unscaled time of the last pass
  std::uint64_t lastLayoutFrame_ = ~0ull;
  bool eventsSinceLayout_ = false;    // handlers may have changed the UI since the last pass
  bool mouseSeen_ = false;            // the input has reported a mouse
  Vec2 lastMouse_{0.0f};
};

}  // namespace hr
