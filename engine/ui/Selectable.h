// Selectable: the base of the UI's controls (buttons, sliders, toggles): the interactable switch
// and the look of the normal, highlighted, pressed and disabled states.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Sprite.h"

namespace hr {

class PointerEvents;

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// How a control shows its state on its target graphic.
enum class Transition { None, ColorTint, SpriteSwap };

// Tints multiplied over the target graphic's colour, per state.
struct ColorBlock {
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;  // 1..5, brightens every tint
  float fadeDuration = 0.1f;     // real seconds from one tint to the next; 0 switches at once
};

// The sprites the target image shows per state; null keeps the image's own sprite. The game may
// replace them at any time (Chinese twins); the next frame shows the new ones.
struct SpriteState {
  std::shared_ptr<Sprite> highlightedSprite;
  std::shared_ptr<Sprite> pressedSprite;
  std::shared_ptr<Sprite> disabledSprite;
};

// The state follows the pointers: pressed while a pointer that went down on the control is
// over it, highlighted while one hovers it, disabled while it is not interactable. A control
// that is not interactable still stops the pointer: what lies below gets nothing.
class Selectable : public Component, public PointerHandler {
public:
  // [SECTION] Set in the scene
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  Ref<Graphic> targetGraphic;  // empty: the graphic on this control's own object
  ColorBlock colors;
  SpriteState spriteState;

  // Interactable and active: takes clicks and drags now.
  bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
  void SetInteractable(bool on) { interactable = on; }
  SelectionState GetState() const { return state_; }
  // The graphic the transition acts on, or null.
  Graphic* GetTargetGraphic() const;

  // A plain selectable only shows states; buttons and toggles take clicks.
  bool IsClickable() const override { return false; }

  // Called by the UI once per frame before the control's rectangle is laid out: follows the
  // pointers to the state and shows it (real seconds, so the look moves while the game is
  // paused).
  virtual void UpdateVisuals(float unscaledDeltaSeconds, const PointerEvents& pointers);

  void OnEnable() override;
  void OnDisable() override;

private:
  void ApplyState(bool instant);

  SelectionState state_ = SelectionState::Normal;
  bool shown_ = false;              // the state has been applied since it was enabled
  Color tintFrom_ = Color::White();
  Color tintTo_ = Color::White();
  Color tint_ = Color::White();
  float fadeSeconds_ = 0.0f;        // into the current fade
  Ref<Graphic> tinted_;             // the graphic the tint was laid on
};

}  // namespace hr
