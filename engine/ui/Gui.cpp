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
  if (!ui || !texture) return;
  ui->GetGuiDrawList().AddRect(rect, UiRect{0.0f, 0.0f, 1.0f, 1.0f}, tint, texture, -1);
}

void Gui::DrawRect(const UiRect& rect, const Color& tint) {
  UiSystem* ui = Current(current_);
  if (!ui) return;
  ui->GetGuiDrawList().AddRect(rect, UiRect{0.0f, 0.0f, 1.0f, 1.0f}, tint, nullptr, -1);
}

}  // namespace hr
