/*
 * Rebuilds, on each update, flat lists of nodes, clips and canvases from the object hierarchy.
 * Update picks and sorts the root canvases and starts a recursive visit at each; a visit lets the
 * object's controls settle, places its rectangle, records a node and then goes down to the
 * children. Parents therefore come before children in the list, and hit tests walk it backwards to
 * find what lies on top. The lookups read what the last update left, so their results hold only
 * until the next one.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace hr {

// The types are looked up once and kept, as a visit compares them with every component it meets.
UiLayout::UiLayout()
    : canvasType_(TypeRegistry::Get().Of<Canvas>()),
      rectTransformType_(TypeRegistry::Get().Of<RectTransform>()),
      rectMaskType_(TypeRegistry::Get().Of<RectMask>()),
      graphicType_(TypeRegistry::Get().Of<Graphic>()),
      selectableType_(TypeRegistry::Get().Of<Selectable>()) {}

void UiLayout::Update(Runtime& runtime, const Vec2& screenPixels, float unscaledDeltaSeconds,
                      const PointerEvents& pointers) {
  // Raised before any visit, so that rectangles placed now carry the new number, while those of
  // hidden objects keep an older one.
  ++pass_;
  nodes_.clear();
  clips_.clear();
  canvases_.clear();
  pointers_ = &pointers;
  deltaSeconds_ = unscaledDeltaSeconds;

  // Canvases under another canvas are drawn with it, in hierarchy order.
  found_.clear();
  runtime.FindAll(canvasType_, found_);
  // The search upwards does not ask whether the outer canvas is shown, so an inner canvas never
  // becomes a root because its outer one is hidden.
  std::erase_if(found_, [this](const Component* canvas) {
    for (const Transform* t = canvas->GetTransform().GetParent(); t; t = t->GetParent()) {
      if (t->GetGameObject().GetComponent(canvasType_)) return true;
    }
    return false;
  });
  // The sequence settles equal sort orders: std::sort is not stable, and ties could otherwise
  // change places between frames.
  std::sort(found_.begin(), found_.end(), [](const Component* a, const Component* b) {
    const int orderA = static_cast<const Canvas*>(a)->sortOrder;
    const int orderB = static_cast<const Canvas*>(b)->sortOrder;
    return orderA != orderB ? orderA < orderB : a->GetSequence() < b->GetSequence();
  });

  // Each margin is held to 40% of the screen, so some room is always left: on 1000 pixels, margins
  // of 600 and 600 become 400 each and leave 200.
  const Vec2 full = glm::max(screenPixels, Vec2(1.0f));
  const Vec2 origin = glm::clamp(Vec2(insets_.x, insets_.y), Vec2(0.0f), full * 0.4f);
  const Vec2 far = glm::clamp(Vec2(insets_.z, insets_.w), Vec2(0.0f), full * 0.4f);
  const Vec2 screen = glm::max(full - origin - far, Vec2(1.0f));
  for (Component* component : found_) {
    auto* canvas = static_cast<Canvas*>(component);
    if (canvas->IsHeld()) continue;
    const float scale = canvas->ComputeScale(screen);
    canvas->scale_ = scale;
    canvas->size_ = screen / scale;
    // Added before the visit because nodes take the index of the last entry as their canvas; the
    // node count can only be filled in afterwards.
    canvases_.push_back(UiCanvasEntry{canvas, static_cast<std::uint32_t>(nodes_.size()), 0});
    Visit(canvas->GetGameObject(), UiRect{0.0f, 0.0f, canvas->size_.x, canvas->size_.y},
          Frame{origin, Vec2(scale)}, -1, true);
    canvases_.back().nodeCount =
        static_cast<std::uint32_t>(nodes_.size()) - canvases_.back().firstNode;
  }
  pointers_ = nullptr;
}

void UiLayout::Visit(GameObject& object, const UiRect& parentRect, const Frame& parentFrame,
                     std::int32_t clip, bool isRoot) {
  if (!object.IsActiveInHierarchy()) return;

  RectTransform* rectTransform = nullptr;
  Graphic* graphic = nullptr;
  bool masks = false;
  // The scratch list is shared by all visits. This object's controls start here, and the list is
  // cut back to this length before the children are visited.
  const std::size_t firstSelectable = selectables_.size();
  for (const auto& owned : object.GetComponents()) {
    Component* component = owned.get();
    if (component->IsBeingDestroyed()) continue;
    const TypeInfo& type = component->GetType();
    // The rect transform and the canvas are tested ahead of the enabled check, so they count even
    // when disabled; masks, graphics and controls must be enabled.
    if (&type == &rectTransformType_) {
      if (!rectTransform) rectTransform = static_cast<RectTransform*>(component);
    } else if (&type == &canvasType_) {
      // A switched-off (or held) inner canvas hides its whole tree.
      if (!isRoot && !static_cast<Canvas*>(component)->IsShown()) {
        selectables_.resize(firstSelectable);
        return;
      }
    } else if (!component->IsEnabled()) {
      continue;
    } else if (&type == &rectMaskType_) {
      masks = true;
    } else if (type.IsA(graphicType_)) {
      if (!graphic) graphic = static_cast<Graphic*>(component);
    } else if (type.IsA(selectableType_)) {
      selectables_.push_back(static_cast<Selectable*>(component));
    }
  }
  // Controls settle their look first: a slider places its fill and handle before they are laid out.
  for (std::size_t i = firstSelectable; i < selectables_.size(); ++i) {
    selectables_[i]->UpdateVisuals(deltaSeconds_, *pointers_);
  }
  selectables_.resize(firstSelectable);

  UiRect local = parentRect;
  Frame frame = parentFrame;
  // A root keeps the rectangle and scale that Update gave it; its own rect transform and local
  // scale do not move it.
  if (!isRoot) {
    if (rectTransform) local = rectTransform->ComputeRect(parentRect);
    const Vec3& scale = object.GetTransform().GetLocalScale();
    if (scale.x != 1.0f || scale.y != 1.0f) {
      const Vec2 factor(scale.x, scale.y);
      const Vec2 pivot = rectTransform ? local.PointAt(rectTransform->pivot) : local.GetCenter();
      // Shifts the offset so that the pivot stays put on the screen. With offset 0, scale 1, pivot
      // 100 and factor 0.5 the offset becomes 50, and 50 + 0.5 * 100 is 100 again.
      frame.offset = parentFrame.offset + parentFrame.scale * pivot * (Vec2(1.0f) - factor);
      frame.scale = parentFrame.scale * factor;
    }
  }
  // A negative scale swaps the corners, so they are sorted to keep width and height from going
  // negative.
  const Vec2 cornerA = frame.offset + frame.scale * local.GetMin();
  const Vec2 cornerB = frame.offset + frame.scale * local.GetMax();
  const UiRect screen = UiRect::FromMinMax(glm::min(cornerA, cornerB), glm::max(cornerA, cornerB));
  if (rectTransform) {
    rectTransform->screenRect_ = screen;
    rectTransform->size_ = local.GetSize();
    rectTransform->pixelScale_ = frame.scale;
    rectTransform->layoutPass_ = pass_;
  }
  // Recorded with the clip handed down by the parent: a mask clips its children, not its own
  // graphic.
  nodes_.push_back(UiNode{&object, graphic, screen, glm::abs(frame.scale), clip,
                          static_cast<std::int32_t>(canvases_.size() - 1)});
  if (masks) {
    // Stored already cut by the outer clip, so one index is enough for a node under nested masks:
    // 0..100 and 50..200 give 50..100.
    clips_.push_back(clip >= 0 ? clips_[static_cast<std::size_t>(clip)].Intersect(screen) : screen);
    clip = static_cast<std::int32_t>(clips_.size() - 1);
  }
  const Transform& transform = object.GetTransform();
  for (std::size_t i = 0; i < transform.GetChildCount(); ++i) {
    Visit(transform.GetChild(i)->GetGameObject(), local, frame, clip, false);
  }
}

// Goes from the last drawn node to the first. Nodes without a graphic, or whose graphic is no
// raycast target, let the point through to what lies beneath, as does a node clipped away at that
// point.
const UiNode* UiLayout::HitTest(const Vec2& screenPoint) const {
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    const UiNode& node = nodes_[i];
    if (!node.graphic || !node.graphic->raycastTarget) continue;
    if (!node.rect.Contains(screenPoint)) continue;
    if (node.clip >= 0 && !clips_[static_cast<std::size_t>(node.clip)].Contains(screenPoint)) continue;
    return &node;
  }
  return nullptr;
}

// A linear search by address, so its cost grows with the number of nodes laid out.
const UiNode* UiLayout::FindNode(const GameObject& object) const {
  for (const UiNode& node : nodes_) {
    if (node.object == &object) return &node;
  }
  return nullptr;
}

}  // namespace hr
