/*
 * Passes immediate drawing calls on to the UiSystem. Drawing needs current_, which is set only
 * during the GUI step, while the screen size falls back to installed_ and so can be read outside
 * it.
 */
#include "engine/ui/Gui.h"

#include "engine/core/Log.h"
#include "engine/ui/UiSystem.h"

namespace hr {
namespace {

UiSystem* Current(UiSystem* current) {
  if (!current) Log::WarnOnce("gui-outside", "Gui drawing outside OnGui draws nothing");
  return current;
}

}  // namespace

float Gui::GetScreenWidth() {
  UiSystem* ui = current_ ? current_ : installed_;
  return ui ? ui->GetScreenSize().x : 0.0f;
}

float Gui::GetScreenHeight() {
  UiSystem* ui = current_ ? current_ : installed_;
  return ui ? ui->GetScreenSize().y : 0.0f;
}

void Gui::DrawTexture(const UiRect& rect, const Texture* texture, const Color& tint) {
  UiSystem* ui = Current(current_);
  // Null must stop here, because DrawGui takes a null texture for a plain rectangle, as DrawRect
  // uses it.
  if (!ui || !texture) return;
  ui->DrawGui(rect, texture, tint);
}

void Gui::DrawRect(const UiRect& rect, const Color& tint) {
  UiSystem* ui = Current(current_);
  if (!ui) return;
  ui->DrawGui(rect, nullptr, tint);
}

}  // namespace hr
