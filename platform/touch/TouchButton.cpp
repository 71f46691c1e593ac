/*
 * Computes where a round scene button sits and how large it is, and runs its action when told to.
 * OnEnable and OnDisable enter it in and take it out of the runtime's TouchControls service, which
 * asks it for IsShown, GetCentre and GetRadius while placing targets, and calls Press after a
 * finger lifts. The registrations at the end tie the enum values, the fields and Press to names.
 */
#include "platform/touch/TouchButton.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "platform/touch/TouchControls.h"
#include "platform/touch/TouchLayout.h"

namespace hr {
namespace {

constexpr float kSmallestRadius = 24.0f;  // a 48 px target at 720p

float ScreenScale(const Vec2& screen) {
  return TouchScreenScale(screen);
}

Vec2 AnchorPoint(ScreenAnchor anchor, const Vec2& screen) {
  // The anchors run row by row, so the remainder by 3 is the column and the quotient the row, each
  // step worth half the screen. Right is 5: column 2, row 1, giving (1280, 360) on a 1280 x 720
  // screen. Reordering ScreenAnchor would move buttons.
  const int index = std::clamp(int(anchor), 0, 8);
  return {screen.x * 0.5f * float(index % 3), screen.y * 0.5f * float(index / 3)};
}

}  // namespace

Vec2 TouchButton::GetCentre(const Vec2& screen) const {
  // One non-finite component drops the whole offset, which puts the centre right on the anchor.
  const Vec2 offset = std::isfinite(Offset.x) && std::isfinite(Offset.y) ? Offset : Vec2(0.0f);
  return AnchorPoint(Anchor, screen) + offset * ScreenScale(screen);
}

float TouchButton::GetRadius(const Vec2& screen) const {
  // The minimum applies before scaling: a radius of 10 becomes 24, then follows the screen's
  // scale.
  const float radius = std::isfinite(Radius) ? std::max(Radius, kSmallestRadius) : kSmallestRadius;
  return radius * ScreenScale(screen);
}

bool TouchButton::IsShown() const {
  return IsActiveAndEnabled() && IsUnderShownControls(GetGameObject());
}

void TouchButton::Press() {
  for (const Ref<GameObject>& entry : Toggle) {
    if (GameObject* object = entry.Get()) object->SetActive(!object->IsActiveSelf());
  }
  // By handle: an action may add or remove components of this object while the others run.
  std::vector<Ref<Component>> others;
  for (const auto& component : GetGameObject().GetComponents()) {
    if (component.get() != this) others.emplace_back(component.get());
  }
  // The list is complete before the first action runs. Each handle is resolved just before its
  // call, so a component that an earlier action destroyed is skipped.
  for (const Ref<Component>& entry : others) {
    Component* component = entry.Get();
    if (!component || component->IsBeingDestroyed()) continue;
    const TypeInfo& type = component->GetType();
    // A message without payload wins, so a component with both is called once; a message that
    // carries a payload falls through to the operation.
    if (const MessageInfo* message = type.FindMessage("OnPressed");
        message && message->payloadType == typeid(void)) {
      message->invoke(component, nullptr);
    } else if (type.HasOperation("OnPressed")) {
      InvokeOperation(type, component, "OnPressed", Value());
    }
  }
}

void TouchButton::OnEnable() {
  if (TouchControls* controls = GetRuntime().GetService<TouchControls>()) {
    controls->Add(*this);
  } else {
    Log::WarnOnce("touch button without controls",
                  Str("touch controls: ", GetGameObject().GetPath(),
                      " shows nothing: no touch controls are installed"));
  }
}

void TouchButton::OnDisable() {
  if (TouchControls* controls = GetRuntime().GetService<TouchControls>()) controls->Remove(*this);
}

namespace {
const auto kAnchors = EnumRegistration<ScreenAnchor>(
    "ScreenAnchor", {{"TopLeft", ScreenAnchor::TopLeft}, {"Top", ScreenAnchor::Top},
                     {"TopRight", ScreenAnchor::TopRight}, {"Left", ScreenAnchor::Left},
                     {"Centre", ScreenAnchor::Centre}, {"Right", ScreenAnchor::Right},
                     {"BottomLeft", ScreenAnchor::BottomLeft}, {"Bottom", ScreenAnchor::Bottom},
                     {"BottomRight", ScreenAnchor::BottomRight}});
const auto kIcons = EnumRegistration<TouchIcon>(
    "TouchIcon", {{"None", TouchIcon::None}, {"Fire", TouchIcon::Fire}, {"Jump", TouchIcon::Jump},
                  {"Crouch", TouchIcon::Crouch}, {"Zoom", TouchIcon::Zoom},
                  {"Reload", TouchIcon::Reload}, {"Use", TouchIcon::Use},
                  {"Slot1", TouchIcon::Slot1}, {"Slot2", TouchIcon::Slot2},
                  {"Slot3", TouchIcon::Slot3}, {"Slot4", TouchIcon::Slot4}});
const auto kRegistration = Registration<TouchButton>("TouchButton")
                               .Field("Name", &TouchButton::Name)
                               .Field("Anchor", &TouchButton::Anchor)
                               .Field("Offset", &TouchButton::Offset)
                               .Field("Radius", &TouchButton::Radius)
                               .Field("Icon", &TouchButton::Icon)
                               .Field("Toggle", &TouchButton::Toggle)
                               .Operation("Press", &TouchButton::Press);
}  // namespace

}  // namespace hr
