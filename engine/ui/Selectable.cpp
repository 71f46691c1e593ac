/*
 * Picks a control's state from the pointers and shows it on a target graphic, as a fading tint or
 * a swapped sprite. UpdateVisuals does the work: it chooses the state, lets ApplyState restart the
 * fade when that changes, advances the fade and writes the result to the graphic. tinted_
 * remembers which graphic was changed, so its look can be cleared when the target changes or the
 * control is disabled. shown_ is false until the first update after enabling, which makes that one
 * skip the fade.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/PointerEvents.h"

namespace hr {
namespace {

Color Scaled(const Color& color, float factor) {
  return {color.r * factor, color.g * factor, color.b * factor, color.a * factor};
}

Color Lerp(const Color& from, const Color& to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
          from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

// Undoes both kinds of transition, whichever was in use, so the graphic shows its own colour and
// sprite again.
void ClearLook(Graphic& graphic) {
  graphic.SetTint(Color::White());
  if (auto* image = dynamic_cast<UiImage*>(&graphic)) image->SetOverrideSprite(nullptr);
}

}  // namespace

Graphic* Selectable::GetTargetGraphic() const {
  if (Graphic* graphic = targetGraphic.Get()) return graphic;
  // With no target set, the control uses a graphic on its own object; the result can still be
  // null.
  return GetGameObject().GetComponent<Graphic>();
}

void Selectable::UpdateVisuals(float unscaledDeltaSeconds, const PointerEvents& pointers) {
  SelectionState next = SelectionState::Normal;
  // The order sets the priority: disabled beats pressed, and pressed beats highlighted.
  if (!IsInteractable()) {
    next = SelectionState::Disabled;
  } else if (pointers.IsPressedOver(GetGameObject())) {
    next = SelectionState::Pressed;
  } else if (pointers.IsOver(GetGameObject())) {
    next = SelectionState::Highlighted;
  }
  // Without the shown_ test, a control that starts out Normal would never load its normal colour,
  // since the state does not change.
  if (next != state_ || !shown_) {
    state_ = next;
    ApplyState(!shown_);
    shown_ = true;
  }
  fadeSeconds_ += std::max(0.0f, unscaledDeltaSeconds);
  // With a fadeDuration of 0.1, 0.05 seconds gives t = 0.5. A duration of zero or less goes
  // straight to the end and avoids the division.
  const float t = colors.fadeDuration > 0.0f ? std::min(1.0f, fadeSeconds_ / colors.fadeDuration)
                                             : 1.0f;
  tint_ = Lerp(tintFrom_, tintTo_, t);

  Graphic* graphic = GetTargetGraphic();
  if (tinted_.Get() != graphic) {
    // The old target would otherwise keep the last tint or sprite for good.
    if (Graphic* previous = tinted_.Get()) ClearLook(*previous);
    tinted_ = graphic;
  }
  // Comes after the fade step, so state and tint stay up to date even while there is no graphic.
  if (!graphic) return;
  // White is written for the other transitions, so switching away from ColorTint at run time
  // leaves no old tint.
  graphic->SetTint(transition == Transition::ColorTint ? tint_ : Color::White());
  if (auto* image = dynamic_cast<UiImage*>(graphic)) {
    static const std::shared_ptr<Sprite> kNone;
    // A pointer avoids copying a shared_ptr each frame. The null default clears the override in
    // the Normal state and for the other transitions.
    const std::shared_ptr<Sprite>* swap = &kNone;
    if (transition == Transition::SpriteSwap) {
      switch (state_) {
        case SelectionState::Highlighted: swap = &spriteState.highlightedSprite; break;
        case SelectionState::Pressed: swap = &spriteState.pressedSprite; break;
        case SelectionState::Disabled: swap = &spriteState.disabledSprite; break;
        case SelectionState::Normal: break;
      }
    }
    image->SetOverrideSprite(*swap);
  }
}

void Selectable::ApplyState(bool instant) {
  Color target = colors.normalColor;
  switch (state_) {
    case SelectionState::Normal: target = colors.normalColor; break;
    case SelectionState::Highlighted: target = colors.highlightedColor; break;
    case SelectionState::Pressed: target = colors.pressedColor; break;
    case SelectionState::Disabled: target = colors.disabledColor; break;
  }
  // Starting from the current tint lets a fade that is cut short turn without a jump. tint_
  // already includes the multiplier, so it is not scaled again.
  tintFrom_ = instant ? Scaled(target, colors.colorMultiplier) : tint_;
  tintTo_ = Scaled(target, colors.colorMultiplier);
  fadeSeconds_ = 0.0f;
}

// Makes the next update apply its state at once instead of fading in from an old tint.
void Selectable::OnEnable() { shown_ = false; }

void Selectable::OnDisable() {
  // Hidden controls come back in their normal look, not stuck in the last one.
  state_ = SelectionState::Normal;
  shown_ = false;
  if (Graphic* graphic = tinted_.Get()) ClearLook(*graphic);
  tinted_.Reset();
}

namespace {
// Objects in one file are initialized in the order they are defined, so the enum and the two
// records come before the component whose fields use them.
const EnumRegistration<Transition> kTransitions("Transition",
                                                {{"None", Transition::None},
                                                 {"ColorTint", Transition::ColorTint},
                                                 {"SpriteSwap", Transition::SpriteSwap}});
const auto kColorBlock = RecordRegistration<ColorBlock>("ColorBlock")
                             .Field("normalColor", &ColorBlock::normalColor)
                             .Field("highlightedColor", &ColorBlock::highlightedColor)
                             .Field("pressedColor", &ColorBlock::pressedColor)
                             .Field("disabledColor", &ColorBlock::disabledColor)
                             .Field("colorMultiplier", &ColorBlock::colorMultiplier)
                             .Field("fadeDuration", &ColorBlock::fadeDuration);
const auto kSpriteState = RecordRegistration<SpriteState>("SpriteState")
                              .Field("highlightedSprite", &SpriteState::highlightedSprite)
                              .Field("pressedSprite", &SpriteState::pressedSprite)
                              .Field("disabledSprite", &SpriteState::disabledSprite);
const auto kRegistration = Registration<Selectable>("Selectable")
                               .Field("interactable", &Selectable::interactable)
                               .Field("transition", &Selectable::transition)
                               .Field("targetGraphic", &Selectable::targetGraphic)
                               .Field("colors", &Selectable::colors)
                               .Field("spriteState", &Selectable::spriteState)
                               .Operation("SetInteractable", &Selectable::SetInteractable);
}  // namespace

}  // namespace hr
