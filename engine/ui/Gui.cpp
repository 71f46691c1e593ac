#include "engine/ui/Gui.h"

#include "engine/core/Log.h"
#include "engine/ui/UiSystem.h"

namespace hr {
namespace {

UiSystem* Current(UiSystem* current) {
  if (!current) Log::WarnOnce("gui-outside", "Gui drawing outside OnGui draws nothing");
  return current;
}

// Outside the GUI step there is no one UI to ask: code there reads its runtime's UiSystem service.
Vec2 ScreenOf(const UiSystem* current) {
  if (!current) {
    Log::WarnOnce("gui-screen-outside", "Gui screen size read outside OnGui reads as 0");
    return Vec2(0.0f);
  }
  return current->GetScreenSize();
}

}  // namespace

float Gui::GetScreenWidth() { return ScreenOf(current_).x; }

float Gui::GetScreenHeight() { return ScreenOf(current_).y; }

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
