// UiSystem: the UI of one runtime: lays out the canvases, runs the pointer events, builds the
// frame's quads and hosts the immediate GUI step. Everything but the upload to the GPU works
// headless, so scenarios and tests see the same layout, hits and button states as players.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiLayout.h"

namespace hr {

class GameObject;
class Runtime;

// Made once by the program after the runtime (tests make their own); it installs itself as the
// runtime's UiSystem service and hooks into the frame:
//   BeginFrame       pointer input of the frame (when any): a fresh layout, then the events;
//   AfterLateUpdate  layout, the canvases' quads, then the GUI step opens (see Gui);
//   AfterGui         the GUI step closes; the draw list is complete for the renderer.
// It must not outlive the runtime; the runtime may outlive it (its hooks then do nothing).
class UiSystem {
public:
  explicit UiSystem(Runtime& runtime);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  Runtime& GetRuntime() const { return runtime_; }

  // [SECTION] Screen
  // The drawable size in pixels (1280 x 720 until told otherwise).
  void SetScreenSize(const Vec2& pixels);
  const Vec2& GetScreenSize() const { return screenSize_; }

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

  // Clicks an object as a finger would, at the centre of its rectangle. False, with the reason
  // in `whyNot`, when the object is missing, hidden, under no shown canvas, not clickable, not
  // interactable, or covered by something else there.
  bool ClickObject(std::string_view path, std::string& whyNot);

  // [SECTION] Drawing
  // The canvases' quads of this frame (complete after AfterLateUpdate).
  const UiDrawList& GetDrawList() const { return drawList_; }
  // The GUI step's quads of this frame (complete after AfterGui); drawn over the canvases.
  const UiDrawList& GetGuiDrawList() const { return guiList_; }
  UiDrawList& GetGuiDrawList() { return guiList_; }
  // Lays out and builds the canvases' quads now (the AfterLateUpdate hook does this).
  void BuildDrawList();

private:
  struct HookToken;

  void BeginFrame();
  void LayoutIfStale();
  void OpenGui();
  void CloseGui();

  Runtime& runtime_;
  std::shared_ptr<HookToken> token_;  // the frame hooks hold it weakly
  Vec2 screenSize_{1280.0f, 720.0f};
  UiLayout layout_;
  PointerEvents pointers_{layout_};
  UiDrawList drawList_;
  UiDrawList guiList_;
  double lastLayoutSeconds_ = -1.0;   // unscaled time of the last pass
  std::uint64_t lastLayoutFrame_ = ~0ull;
  bool eventsSinceLayout_ = false;    // handlers may have changed the UI since the last pass
};

}  // namespace hr
