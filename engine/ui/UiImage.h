// UiImage: draws a sprite (or a plain rectangle) whole, 9-sliced, or partly filled ("Image" in
// scene files; the name Image is the pixel buffer of engine/render).
#pragma once

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace hr {

enum class ImageType {
  Simple,  // the sprite stretched over the rectangle
  Sliced,  // 9-slice: the sprite's border keeps its size, the middle stretches
  Filled,  // a part of the sprite by `fillAmount` (bars, timers)
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

// Where a fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: the
// direction of its start from the centre: 0 bottom, 1 right, 2 top, 3 left.
class UiImage final : public Graphic {
public:
  // [SECTION] Set in the scene
  std::shared_ptr<Sprite> sprite;  // null: a plain rectangle in `color`
  ImageType imageType = ImageType::Simple;  // "imageType" in scene files ("type" names the component)
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1.0f;         // 0..1, values outside are clamped
  bool fillClockwise = true;       // Radial360
  bool preserveAspect = false;     // Simple and Filled: fit the sprite's shape, centred
  bool fillCenter = true;          // Sliced: draw the middle part

  // The sprite a button's sprite-swap state shows instead of `sprite`; null for none.
  void SetOverrideSprite(const std::shared_ptr<Sprite>& overrideSprite);
  // What is drawn: the override sprite when there is one, else `sprite`.
  const Sprite* GetActiveSprite() const { return overrideSprite_ ? overrideSprite_.get() : sprite.get(); }

  void SetFillAmount(float amount);

  void Populate(const GraphicContext& context, UiDrawList& out) override;

private:
  void PopulateSliced(const GraphicContext& context, const Sprite& active, UiDrawList& out) const;
  void PopulateFilled(const GraphicContext& context, const UiRect& rect, const UiRect& uv,
                      UiDrawList& out) const;
  void PopulateRadial(const GraphicContext& context, const UiRect& rect, const UiRect& uv,
                      float amount, UiDrawList& out) const;

  std::shared_ptr<Sprite> overrideSprite_;
};

}  // namespace hr
