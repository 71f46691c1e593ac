/*
 * Turns fingers, keys, mouse and controllers into named axes and buttons for one runtime, and
 * draws the on-screen controls. At the frame's start Update measures the screen, places the
 * targets, lets the surface match fingers to them, feeds fingers and desktop devices into
 * controls_ between its BeginFrame and EndFrame, then animates and runs the lift actions. The
 * static reads find the instance through the runtime's service and read that same controls_. Draw
 * comes after the late update and reuses the placement and stick positions that Update left.
 */
#include "platform/touch/TouchControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/input/InputState.h"
#include "engine/render/Batch2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "platform/touch/TouchArt.h"
#include "platform/touch/TouchButton.h"

namespace hr {
namespace {

constexpr float kKnobRadius = 34.0f;        // 720p pixels
constexpr float kStickReturnSeconds = 0.08f;  // time constant of the glide back to rest
constexpr float kIdleStickOpacity = 0.6f;   // the resting stick only shows where to put the thumb
constexpr Vec4 kPanel = TouchArt::kPanel;
constexpr Vec4 kEdge = TouchArt::kEdge;
constexpr Vec4 kAccent = TouchArt::kAccent;

Vec4 Faded(const Vec4& colour, float opacity) { return {colour.r, colour.g, colour.b, colour.a * opacity}; }

Rect2D Around(const Vec2& centre, float radius) {
  return {centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f};
}

// The context buttons, from the fire button's centre in 720p pixels: a column left of the
// cluster, clear of crouch and reload. "Use" takes the middle, the lift's arrows above and below.
constexpr float kContextRadius = 40.0f;
struct ContextPlace {
  Vec2 fromFire;
  TouchIcon icon;
};
constexpr ContextPlace kContextPlaces[] = {
    {{-215.0f, -115.0f}, TouchIcon::Use},
    {{-215.0f, -175.0f}, TouchIcon::LiftUp},
    {{-215.0f, -65.0f}, TouchIcon::LiftDown},
};

// Keeps a control listed once even when it is added twice; a second entry for a button would place
// and draw it twice. New items go to the end, an order GetLayout relies on.
template <class T> void AddOnce(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

}  // namespace

TouchControls::TouchControls(Runtime& runtime, const TouchSettings& settings)
    : runtime_(runtime), settings_(settings) {
  placed_.reserve(16);
  targets_.reserve(32);
  liftedScratch_.reserve(InputState::kMaxTouches);
  // Named up front, so that a context button can be read before it is first offered and
  // PlaceContextButtons can look up its index.
  for (std::string_view name : kContextNames) controls_.AddButton(name);
  overUi_ = [this](const Vec2& point) { return IsOverUi(point); };
  runtime_.SetService<TouchControls>(this);
  hooks_[0] = runtime_.AddFrameHook(FramePhase::BeginFrame, [this] { Update(); });
  hooks_[1] = runtime_.AddFrameHook(FramePhase::AfterLateUpdate, [this] {
    if (RenderSystem* render = runtime_.GetService<RenderSystem>()) Draw(render->GetOverlay());
  });
  // Scene controls enabled before the controls existed.
  runtime_.ForEach<TouchLayout>([this](TouchLayout& layout) { Add(layout); });
  runtime_.ForEach<TouchButton>([this](TouchButton& button) { Add(button); });
}

TouchControls::~TouchControls() {
  // Once the runtime has gone (its frame hooks with it) there is nothing to uninstall from.
  if (!hooks_[0].IsRegistered()) return;
  // Another instance may have taken over the service since; its entry must stay.
  if (runtime_.GetService<TouchControls>() == this) runtime_.SetService<TouchControls>(nullptr);
}

// [SECTION] Static reads and overrides

TouchControls* TouchControls::Find(const Runtime& runtime, std::string_view name) {
  TouchControls* controls = runtime.GetService<TouchControls>();
  if (!controls) {
    Log::WarnOnce("touch controls not installed",
                  Str("touch controls: none are installed; \"", name, "\" reads as 0"));
  }
  return controls;
}

float TouchControls::GetAxis(const Runtime& runtime, std::string_view name) {
  const TouchControls* controls = Find(runtime, name);
  if (!controls) return 0.0f;
  const float value = controls->controls_.GetAxis(name);
  if (controls->aimSlowdown_ == 1.0f) return value;
  // The factor less one, so adding it times the finger's share slows that share alone. With an
  // axis at 5, of which fingers gave 3, and a slowdown of 0.5, the result is 5 + 3 * -0.5 = 3.5:
  // the other 2 stay whole and the 3 become 1.5.
  const float slowed = controls->aimSlowdown_ - 1.0f;
  if (name == VirtualControls::kAxisNames[VirtualControls::kMX]) return value + controls->fingerLook_.x * slowed;
  if (name == VirtualControls::kAxisNames[VirtualControls::kMY]) return value + controls->fingerLook_.y * slowed;
  return value;
}

void TouchControls::SetWeaponSlot(Runtime& runtime, int slot, TouchIcon icon, float clip) {
  TouchControls* controls = runtime.GetService<TouchControls>();
  if (!controls || slot < 0 || slot >= kWeaponSlots) return;
  // A non-finite clip becomes -1, which shows no bar.
  controls->slots_[static_cast<std::size_t>(slot)] = {icon, std::isfinite(clip) ? clip : -1.0f};
}

void TouchControls::SetCurrentWeaponSlot(Runtime& runtime, int slot) {
  TouchControls* controls = runtime.GetService<TouchControls>();
  if (controls) controls->currentSlot_ = slot >= 0 && slot < kWeaponSlots ? slot : -1;
}

const TouchControls::WeaponSlotLook& TouchControls::GetWeaponSlot(int slot) const {
  // Static, because the method returns a reference that must outlive the call.
  static const WeaponSlotLook kNone;
  return slot >= 0 && slot < kWeaponSlots ? slots_[static_cast<std::size_t>(slot)] : kNone;
}

void TouchControls::SetAimSlowdown(Runtime& runtime, float factor) {
  TouchControls* controls = runtime.GetService<TouchControls>();
  if (!controls || !controls->settings_.aimSlowdown) return;
  if (!std::isfinite(factor)) factor = 1.0f;
  const float strength = std::isfinite(controls->settings_.aimSlowdownStrength)
                             ? std::clamp(controls->settings_.aimSlowdownStrength, 0.0f, 1.0f)
                             : 1.0f;
  // Strength scales the distance from 1, not the factor itself: factor 0.4 at strength 0.5 gives 1
  // - 0.5 * 0.6 = 0.7. Strength 0 leaves 1 whatever the game asks, and clamping the factor means a
  // call can never speed the drag up.
  controls->aimSlowdown_ = 1.0f - strength * (1.0f - std::clamp(factor, 0.0f, 1.0f));
}

bool TouchControls::GetButton(const Runtime& runtime, std::string_view name) {
  const TouchControls* controls = Find(runtime, name);
  return controls && controls->controls_.GetButton(name);
}

bool TouchControls::GetButtonDown(const Runtime& runtime, std::string_view name) {
  const TouchControls* controls = Find(runtime, name);
  return controls && controls->controls_.GetButtonDown(name);
}

bool TouchControls::GetButtonUp(const Runtime& runtime, std::string_view name) {
  const TouchControls* controls = Find(runtime, name);
  return controls && controls->controls_.GetButtonUp(name);
}

bool TouchControls::SetAxisOverride(Runtime& runtime, std::string_view name, float value) {
  TouchControls* controls = Find(runtime, name);
  return controls && controls->controls_.SetAxisOverride(name, value);
}

bool TouchControls::PressButton(Runtime& runtime, std::string_view name) {
  TouchControls* controls = Find(runtime, name);
  return controls && controls->controls_.PressButton(name);
}

bool TouchControls::ReleaseButton(Runtime& runtime, std::string_view name) {
  TouchControls* controls = Find(runtime, name);
  return controls && controls->controls_.ReleaseButton(name);
}

bool TouchControls::TapButton(Runtime& runtime, std::string_view name) {
  TouchControls* controls = Find(runtime, name);
  return controls && controls->controls_.TapButton(name);
}

// [SECTION] State and registration

void TouchControls::SetScreenSize(const Vec2& pixels) {
  if (!std::isfinite(pixels.x) || !std::isfinite(pixels.y) || pixels.x < 1.0f || pixels.y < 1.0f) {
    Log::Warn(Str("touch controls: screen size ", pixels.x, " x ", pixels.y, " refused"));
    return;
  }
  // Sets both: screen_ for readers before the next Update, fallbackScreen_ for later frames. A
  // renderer with a real size takes over again at the next Update.
  fallbackScreen_ = screen_ = pixels;
}

TouchLayout* TouchControls::GetLayout() const {
  // Searched from the back, so the latest enabled layout wins. A listed layout can still be hidden
  // by what is above it in the scene, in which case the one enabled before it gets its turn.
  for (auto it = layouts_.rbegin(); it != layouts_.rend(); ++it) {
    if ((*it)->IsActiveAndEnabled() && IsUnderShownControls((*it)->GetGameObject())) return *it;
  }
  return nullptr;
}

bool TouchControls::IsOverUi(const Vec2& screenPoint) {
  if (uiHitTest_) return uiHitTest_(screenPoint);
  UiSystem* ui = runtime_.GetService<UiSystem>();
  if (!ui) return false;
  // The UI lays out late in the frame: what changed since (a scene that just loaded) is not in
  // its last layout yet.
  if (!uiLaidOut_) {
    // Done at most once a frame, on the first hit test that needs it, since Update clears the
    // flag; frames without such a test don't pay for a layout.
    ui->UpdateLayout();
    uiLaidOut_ = true;
  }
  // A control of the UI there (a button, a slider), interactable or not: the finger is meant
  // for it. Plain panels and labels let fingers through.
  return ui->GetPointers().FindHandlerAt(screenPoint) != nullptr;
}

void TouchControls::Add(TouchLayout& layout) { AddOnce(layouts_, layout); }
void TouchControls::Remove(TouchLayout& layout) { std::erase(layouts_, &layout); }

void TouchControls::Add(TouchButton& button) {
  AddOnce(buttons_, button);
  if (!button.Name.empty()) controls_.AddButton(button.Name);
}

// The button's name is left in controls_, so code that reads it while the button is disabled still
// finds it.
void TouchControls::Remove(TouchButton& button) { std::erase(buttons_, &button); }

// [SECTION] The frame

void TouchControls::Update() {
  if (const RenderSystem* render = runtime_.GetService<RenderSystem>()) {
    const glm::ivec2 size = render->GetScreenSize();
    // A renderer may report a zero size; the fallback then keeps later scales and divisions away
    // from zero.
    screen_ = size.x > 0 && size.y > 0 ? Vec2(size) : fallbackScreen_;
  } else {
    screen_ = fallbackScreen_;
  }
  FollowSafeArea();

  controls_.BeginFrame();
  // From here to fingerLook_ the state lasts one frame: the UI may have changed, and the game has
  // to ask for its slowdown again before it reads the look axes.
  uiLaidOut_ = false;
  aimSlowdown_ = 1.0f;
  fingerLook_ = Vec2(0.0f);
  const TouchLayout* layout = GetLayout();
  // Targets and zones must be current before the surface matches this frame's fingers against
  // them.
  PlaceControls(layout);

  const InputState* input = runtime_.GetService<InputState>();
  bool touching = false;
  bool desktopUsed = false;
  if (input) {
    surface_.Update(*input, targets_, zones_, overUi_);
    touching = input->GetTouchCount() > 0;
    FeedTouches(layout);
    // Only a press needs to know: it is the UI's click or a shot.
    const bool overUi = input->GetKeyDown(KeyCode::Mouse0) && !input->IsRelativeMouse() &&
                        IsOverUi(input->GetPointerPosition());
    desktopUsed = desktop_.Feed(*input, controls_, settings_.desktop, screen_.y, touching, overUi,
                                IsContextButtonOffered("Use"));
  } else {
    // Without an input service no lift could be noticed, so whatever is held is let go.
    surface_.ReleaseAll();
  }
  controls_.EndFrame();

  Animate(runtime_.GetTime().unscaledDeltaTime, touching, desktopUsed);
  // Comes last, once the frame's axes and buttons are complete, because the actions run scene code
  // that may change which controls are shown.
  RunLiftActions();
}

void TouchControls::FollowSafeArea() {
  area_ = {0.0f, 0.0f, screen_.x, screen_.y};
  const UiSystem* ui = runtime_.GetService<UiSystem>();
  if (!ui || !ui->IsSafeAreaEnabled()) return;
  // The margins are fractions of the screen in the order left, top, right, bottom. On a 1280 pixel
  // wide screen, 0.05 on both sides gives an area from x 64 that is 1152 wide. The lower bound of
  // 1 keeps the size positive when margins use up the screen.
  const Vec4 margins = ui->GetSafeAreaMargins() * Vec4(screen_.x, screen_.y, screen_.x, screen_.y);
  area_ = {margins.x, margins.y, std::max(screen_.x - margins.x - margins.z, 1.0f),
           std::max(screen_.y - margins.y - margins.w, 1.0f)};
}

void TouchControls::PlaceControls(const TouchLayout* layout) {
  targets_.clear();
  const Vec2 origin{area_.x, area_.y};
  const Vec2 size{area_.width, area_.height};
  if (layout) {
    layout->Place(size, controls_, zones_, placed_);
    PlaceContextButtons(*layout, size);
    for (TouchLayout::Placed& placed : placed_) {
      // Layouts place within the safe area as if it began at (0, 0); adding its origin gives
      // screen pixels. The copy in placed_ moves too, because Draw reads it.
      placed.target.centre += origin;
      targets_.push_back(placed.target);
    }
    // The buttons keep inside the safe area; a thumb landing in the margins still steers.
    for (Rect2D* zone : {&zones_.stick, &zones_.look}) {
      if (zone->IsEmpty()) continue;
      // A zone edge that touches the area's edge is stretched to the screen's; an inner edge is
      // just shifted. With an area from 64 to 1216 on a 1280 wide screen, a zone from 0 to 500
      // becomes 0 to 564, and one from 500 to 1152 becomes 564 to 1280, so the two still meet.
      const float left = zone->x <= 0.0f ? 0.0f : zone->x + origin.x;
      const float right = zone->GetRight() >= size.x ? screen_.x : zone->GetRight() + origin.x;
      *zone = {left, 0.0f, right - left, screen_.y};
    }
  } else {
    placed_.clear();
    zones_.stick = zones_.look = Rect2D{};
  }
  for (TouchButton* button : buttons_) {
    if (!button->IsShown()) continue;
    TouchTarget target;
    target.centre = button->GetCentre(size) + origin;
    target.radius = button->GetRadius(size);
    target.hitRadius = target.radius * kTouchHitSlack;
    // An index of -1 marks a button without a name: fingers can take it and it runs its action,
    // but no named button is fed.
    target.button = button->Name.empty() ? -1 : controls_.FindButton(button->Name);
    // Covers a Name that was changed after the button was enabled, since Add registered the old
    // one.
    if (target.button < 0 && !button->Name.empty()) target.button = controls_.AddButton(button->Name);
    target.owner = button;
    targets_.push_back(target);
  }
}

void TouchControls::PlaceContextButtons(const TouchLayout& layout, const Vec2& size) {
  const double now = runtime_.GetTime().unscaledTime;
  // The column is measured from the fire button, so with nothing placed there is no point to start
  // from.
  if (placed_.empty()) return;
  // The fire button is placed first; the column keeps to its side of the screen.
  const Vec2 fire = placed_.front().target.centre;
  const float scale = TouchScreenScale(size);
  // The same factor scales distance and radius, so the column keeps its shape as the buttons grow.
  const float buttons = std::isfinite(layout.ButtonScale) ? std::clamp(layout.ButtonScale, 0.8f, 2.0f) : 1.0f;
  for (std::size_t i = 0; i < kContextNames.size(); ++i) {
    if (offeredUntil_[i] <= 0.0 || now > offeredUntil_[i]) continue;
    const Vec2 step = kContextPlaces[i].fromFire * (scale * buttons);
    TouchLayout::Placed placed;
    // Left-handed layouts mirror the step across the fire button while the height stays. At scale
    // 1, "Use" is 215 pixels left of fire, or 215 right of it when mirrored, and 115 above it in
    // both cases.
    placed.target.centre = {layout.LeftHanded ? fire.x - step.x : fire.x + step.x, fire.y + step.y};
    placed.target.radius = kContextRadius * scale * buttons;
    placed.target.hitRadius = placed.target.radius * kTouchHitSlack;
    placed.target.button = controls_.FindButton(kContextNames[i]);
    placed.icon = kContextPlaces[i].icon;
    placed_.push_back(placed);
  }
}

int TouchControls::FindContext(std::string_view name) const {
  for (std::size_t i = 0; i < kContextNames.size(); ++i) {
    if (kContextNames[i] == name) return int(i);
  }
  return -1;
}

void TouchControls::OfferContextButton(Runtime& runtime, std::string_view name) {
  // Quietly nothing without controls: the lifts offer theirs on every runtime, tests' too.
  TouchControls* controls = runtime.GetService<TouchControls>();
  if (!controls) return;
  const int index = controls->FindContext(name);
  if (index < 0) {
    Log::WarnOnce(Str("touch context ", name),
                  Str("touch controls: no context button \"", name, "\" to offer"));
    return;
  }
  // Each offer restarts the full time from now rather than adding to what is left, so repeated
  // offers don't pile up and the button goes soon after they stop. Unscaled time lets it expire
  // while the game is paused or slowed.
  controls->offeredUntil_[std::size_t(index)] =
      runtime.GetTime().unscaledTime + double(kContextOfferSeconds);
}

bool TouchControls::IsContextButtonOffered(std::string_view name) const {
  const int index = FindContext(name);
  if (index < 0) return false;
  const double until = offeredUntil_[std::size_t(index)];
  // Zero means never offered; without that test, a clock still at 0 would count as within the
  // offer.
  return until > 0.0 && runtime_.GetTime().unscaledTime <= until;
}

void TouchControls::FeedTouches(const TouchLayout* layout) {
  const StickState& stick = surface_.GetStick();
  controls_.AddAxis(VirtualControls::kH, stick.value.x);
  controls_.AddAxis(VirtualControls::kV, stick.value.y);
  if (layout) {
    // A drag across the screen's height gives LookSensitivity, whatever the screen's pixels.
    const float sensitivity = std::isfinite(layout->LookSensitivity) ? layout->LookSensitivity : 40.0f;
    // Dividing by the height makes the drag independent of resolution: at sensitivity 40, 180
    // pixels on a 720 pixel high screen give 40 * 180 / 720 = 10, as do 360 pixels on one 1440
    // high.
    const Vec2 look = surface_.GetLookDelta() * (sensitivity / std::max(screen_.y, 1.0f));
    controls_.AddAxis(VirtualControls::kMX, look.x);
    controls_.AddAxis(VirtualControls::kMY, -look.y);  // screen y grows downwards; "MY" is up
    // Must match what was just added to the two axes, sign included, because GetAxis uses it to
    // take part of the fingers' share back out.
    fingerLook_ = Vec2(look.x, -look.y);
  }
  for (std::size_t i = 0; i < controls_.GetButtonCount(); ++i) {
    const int button = int(i);
    // Just the held buttons are fed, which leaves the others to keys, controllers and overrides.
    if (surface_.IsHeld(button)) controls_.FeedButton(button, true, surface_.WasPressed(button));
  }
}

void TouchControls::RunLiftActions() {
  // Copied first: an action may show or hide controls, and with them what the surface holds.
  liftedScratch_.assign(surface_.GetLifted().begin(), surface_.GetLifted().end());
  for (const Ref<TouchButton>& lifted : liftedScratch_) {
    // Looked up and tested again for each entry, as an earlier action in this loop may have
    // destroyed or hidden the button.
    if (TouchButton* button = lifted.Get(); button && button->IsShown()) button->Press();
  }
}

void TouchControls::Animate(float seconds, bool touching, bool desktopUsed) {
  // Fingers win when both are in use, and a frame with neither keeps the last choice, so the
  // controls don't fade merely because the thumb lifted.
  if (touching) {
    touchInUse_ = true;
  } else if (desktopUsed) {
    touchInUse_ = false;
  }
  const float target = touchInUse_ ? 1.0f : 0.0f;
  const float duration = touchInUse_ ? settings_.fadeInSeconds : settings_.fadeOutSeconds;
  // The share of the whole fade that this frame covers: 0.1 s of a 0.5 s fade moves it by 0.2. A
  // duration of zero or less jumps straight to the target, and the min and max below stop any step
  // from passing it.
  const float step = duration > 0.0f ? seconds / duration : 1.0f;
  fade_ = fade_ < target ? std::min(fade_ + step, target) : std::max(fade_ - step, target);

  const TouchLayout* layout = GetLayout();
  if (!layout) return;
  const StickState& stick = surface_.GetStick();
  if (stick.active) {
    // While a thumb holds the stick it is drawn exactly where the surface has it, without
    // smoothing, and the glide later starts from there.
    stickBaseShown_ = stick.origin;
    stickKnobShown_ = stick.knob;
    return;
  }
  const Vec2 rest = layout->GetStickRest({area_.width, area_.height}) + Vec2(area_.x, area_.y);
  // The negative start value means never shown: the stick then appears at rest instead of sliding
  // in from the corner.
  if (stickBaseShown_.x < 0.0f) stickBaseShown_ = stickKnobShown_ = rest;
  // Exponential easing, so the glide takes the same time at any frame rate. One time constant,
  // 0.08 s, covers about 63 percent of the way, and a frame of zero length moves nothing.
  const float follow = 1.0f - std::exp(-std::max(seconds, 0.0f) / kStickReturnSeconds);
  stickBaseShown_ += (rest - stickBaseShown_) * follow;
  // The knob chases the base, which has already moved this frame, at half as much again, so it
  // settles in the centre on the way. The cap at 1 keeps it from overshooting after a long frame.
  stickKnobShown_ += (stickBaseShown_ - stickKnobShown_) * std::min(follow * 1.5f, 1.0f);
}

void TouchControls::Draw(Batch2D& batch) const {
  const TouchLayout* layout = GetLayout();
  // Scene buttons work without a layout, so nothing is drawn for want of one unless there are no
  // targets either.
  if (fade_ <= 0.01f || (!layout && targets_.empty())) return;
  const TouchArt& art = TouchArt::Get();
  const Texture* texture = &art.GetTexture();
  const float scale = TouchScreenScale({area_.width, area_.height});

  // Scene buttons share the layout's opacity; without a layout the fade alone applies.
  const float layoutOpacity = layout ? std::clamp(layout->Opacity, 0.0f, 1.0f) * fade_ : fade_;
  if (layout) {
    const StickState& stick = surface_.GetStick();
    const float opacity = layoutOpacity * (stick.active ? 1.0f : kIdleStickOpacity);
    const float knobRadius = kKnobRadius * scale;
    // Half a knob is added so that the ring reaches past the stick's travel: at full deflection
    // the knob's centre lies inside the ring, not on it.
    const float baseRadius = zones_.stickRadius + knobRadius * 0.5f;
    batch.DrawRect(Around(stickBaseShown_, baseRadius), Faded(kPanel, opacity), texture, art.GetDisc());
    batch.DrawRect(Around(stickBaseShown_, baseRadius), Faded(stick.active ? kAccent : kEdge, opacity),
                   texture, art.GetRing());
    const Vec4 knob = stick.active ? Vec4(kAccent.r, kAccent.g, kAccent.b, 0.85f) : Vec4(1, 1, 1, 0.5f);
    batch.DrawRect(Around(stickKnobShown_, knobRadius), Faded(knob, opacity), texture, art.GetDisc());
    // Lit by whatever holds the name, so keys and scenario presses show on the buttons too.
    for (const TouchLayout::Placed& placed : placed_) {
      const int button = placed.target.button;
      const bool pressed = surface_.IsHeld(button) || controls_.GetButton(button);
      if (placed.weaponSlot >= 0) {
        // The icon and clip come from what the game last set for the slot, not from the layout,
        // which supplies just the place and its own icon.
        const WeaponSlotLook& look = GetWeaponSlot(placed.weaponSlot);
        art.DrawWeaponSlot(batch, placed.target.centre, placed.target.radius, placed.icon, look.icon,
                           placed.weaponSlot == currentSlot_, pressed, look.clip, layoutOpacity);
      } else {
        art.DrawButton(batch, placed.target.centre, placed.target.radius, placed.icon, pressed,
                       layoutOpacity);
      }
    }
  }
  for (const TouchTarget& target : targets_) {
    const TouchButton* button = target.owner.Get();
    // Passes over targets without a live scene button, as the layout's own were drawn from placed_
    // above. IsShown is asked again because scripts may have hidden the button since Update placed
    // it.
    if (!button || !button->IsShown()) continue;
    art.DrawButton(batch, target.centre, target.radius, button->Icon, surface_.IsHeld(*button),
                   layoutOpacity);
  }
}

}  // namespace hr
