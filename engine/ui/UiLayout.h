// UiLayout: one pass over every shown canvas that places each UI object on the screen, in draw
// order, for drawing and for hit tests.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace hr {

class Canvas;
class Component;
class GameObject;
class Graphic;
class PointerEvents;
class Runtime;
class Selectable;
class TypeInfo;

// One object under a canvas, as the last pass found it. Pointers are valid until the end of the
// frame of the pass (destruction runs after): read them in the same frame only.
struct UiNode {
  GameObject* object = nullptr;
  Graphic* graphic = nullptr;   // the first enabled graphic of the object, or null
  UiRect rect;                  // screen pixels
  Vec2 pixelScale{1.0f};        // screen pixels per canvas unit here
  std::int32_t clip = -1;       // index into GetClips(), -1: none
  std::int32_t canvas = 0;      // index into GetCanvases()
};

struct UiCanvasEntry {
  Canvas* canvas = nullptr;
  std::uint32_t firstNode = 0;
  std::uint32_t nodeCount = 0;
};

class UiLayout {
public:
  UiLayout();

  // Lays out every active, enabled root canvas of the runtime (the active scene's and those
  // kept across loads) on a screen of `screenPixels`, by sort order; first lets each control
  // follow the pointers (see Selectable::UpdateVisuals), with real seconds since the last pass.
  void Update(Runtime& runtime, const Vec2& screenPixels, float unscaledDeltaSeconds,
              const PointerEvents& pointers);
  // Margins kept clear at the screen's edges, pixels (left, top, right, bottom): root canvases
  // are laid out in what is left. Zero by default.
  void SetInsets(const Vec4& pixels) { insets_ = pixels; }

  // Nodes in draw order: canvases by sort order, each depth first in hierarchy order.
  std::span<const UiNode> GetNodes() const { return nodes_; }
  std::span<const UiRect> GetClips() const { return clips_; }
  std::span<const UiCanvasEntry> GetCanvases() const { return canvases_; }
  // Counts passes; RectTransform::GetLayoutPass compares to it.
  std::uint64_t GetPass() const { return pass_; }

  // The topmost node whose graphic takes the pointer at `screenPoint`, or null.
  const UiNode* HitTest(const Vec2& screenPoint) const;
  // The node of an object in the last pass, or null when it was not laid out (hidden, or under
  // no shown canvas).
  const UiNode* FindNode(const GameObject& object) const;

private:
  struct Frame {
    Vec2 offset{0.0f};  // screen = offset + scale * local
    Vec2 scale{1.0f};
  };

  void Visit(GameObject& object, const UiRect& parentRect, const Frame& parentFrame,
             std::int32_t clip, bool isRoot);

  std::vector<UiNode> nodes_;
  std::vector<UiRect> clips_;
  std::vector<UiCanvasEntry> canvases_;
  std::vector<Component*> found_;       // scratch: canvases of the runtime
  std::vector<Selectable*> selectables_;  // scratch of one visit
  const PointerEvents* pointers_ = nullptr;
  float deltaSeconds_ = 0.0f;
  std::uint64_t pass_ = 0;

  const TypeInfo& canvasType_;
  const TypeInfo& rectTransformType_;
  const TypeInfo& rectMaskType_;
  const TypeInfo& graphicType_;
  const TypeInfo& selectableType_;
  Vec4 insets_{0.0f};
};

}  // namespace hr
