// The touch controls of one runtime: the on-screen stick and buttons, and the keyboard, mouse and
// game controllers bound to the same names, read by name through the runtime they belong to:
//
//   const float h = TouchControls::GetAxis(GetRuntime(), "H");  // movement stick, -1 to 1
//   if (TouchControls::GetButtonDown(GetRuntime(), "C")) ToggleCrouch();
//
// The program's are a service the runtime owns (see TouchProgram); tests make their own, which
// may go before their runtime or after it. They install themselves as the runtime's
// TouchControls service, which the static reads use, and hook into the frame:
//   BeginFrame       fingers, keys, mouse and controllers become this frame's axes and buttons;
//                    scene buttons whose finger lifted run their actions;
//   AfterLateUpdate  the on-screen controls are drawn into the 2D layer (when a renderer is).
// The on-screen controls exist while a TouchLayout (or a TouchButton) is enabled in a scene.
// The controls fade out while the keyboard, mouse or a controller is in use and come back when
// a finger touches the screen.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/core/Math.h"
#include "platform/touch/DesktopBindings.h"
#include "platform/touch/TouchLayout.h"
#include "platform/touch/TouchSurface.h"
#include "platform/touch/VirtualControls.h"

namespace hr {

class Batch2D;
class Runtime;
class TouchButton;

struct TouchSettings {
  DesktopSettings desktop;
  float fadeOutSeconds = 0.5f;  // of the on-screen controls, once the desktop's devices are used
  float fadeInSeconds = 0.15f;  // once a finger touches the screen
  bool aimSlowdown = true;      // the game may slow the fingers' camera drag (SetAimSlowdown)
  float aimSlowdownStrength = 1.0f;  // how much of the game's slowdown applies (0 to 1; settings)
};

class TouchControls {
public:
  explicit TouchControls(Runtime& runtime, const TouchSettings& settings = {});
  ~TouchControls();
  TouchControls(const TouchControls&) = delete;
  TouchControls& operator=(const TouchControls&) = delete;

  // [SECTION] Reading by name, from the runtime's TouchControls service. An unknown name, or
  // no controls installed there, reads 0 / not pressed and is logged once.
  static float GetAxis(const Runtime& runtime, std::string_view name);
  // Held now, or pressed at some point this frame.
  static bool GetButton(const Runtime& runtime, std::string_view name);
  // Went down this frame.
  static bool GetButtonDown(const Runtime& runtime, std::string_view name);
  // Went up this frame.
  static bool GetButtonUp(const Runtime& runtime, std::string_view name);

  // [SECTION] Aim slowdown, driven by the game each frame before it reads "MX"/"MY": the
  // fingers' camera drag of this frame is scaled by `factor` (0 to 1; 1 is none), as when the
  // crosshair rests on an enemy. A mouse, a controller and scenario overrides are never slowed,
  // nor is anything while TouchSettings::aimSlowdown is off. The player's strength setting
  // takes part of the slowdown: 0.5 at half strength turns 0.5 into 0.75. Back to 1 at each
  // frame's start.
  static void SetAimSlowdown(Runtime& runtime, float factor);
  float GetAimSlowdown() const { return aimSlowdown_; }

  // [SECTION] Weapon slots as the game has them: the icon of what each slot holds (None: the
  // slot's digit), the clip left of it (0 to 1; below 0 shows no bar), and the slot in the hands
  // (lit; -1 none). They stay until set again. Out-of-range slots are ignored.
  struct WeaponSlotLook {
    TouchIcon icon = TouchIcon::None;
    float clip = -1.0f;
  };
  static constexpr int kWeaponSlots = 4;
  static void SetWeaponSlot(Runtime& runtime, int slot, TouchIcon icon, float clip);
  static void SetCurrentWeaponSlot(Runtime& runtime, int slot);
  const WeaponSlotLook& GetWeaponSlot(int slot) const;
  int GetCurrentWeaponSlot() const { return currentSlot_; }

  // [SECTION] Context buttons: "Use", "LiftUp" and "LiftDown" show beside the right thumb's
  // cluster (with a layout on screen) only while the game offers them, and read by name like the
  // standard buttons. An offer lasts kContextOfferSeconds of real time, so one from every physics
  // step keeps the button steady. While "Use" is
  // offered, a primary mouse press that starts then works it and does not fire.
  static constexpr std::array<std::string_view, 3> kContextNames{"Use", "LiftUp", "LiftDown"};
  static constexpr float kContextOfferSeconds = 0.25f;
  // Offers the context button `name` (one of kContextNames; anything else is logged once).
  static void OfferContextButton(Runtime& runtime, std::string_view name);
  bool IsContextButtonOffered(std::string_view name) const;

  // [SECTION] Scenario overrides (the scenario driver's `axis` and `button`), on the runtime's
  // controls, seen by the next frame. False for an unknown name, a bad value, or no controls
  // installed.
  // Adds `value` to the axis every frame until set again; 0 ends it.
  static bool SetAxisOverride(Runtime& runtime, std::string_view name, float value);
  // Holds the button until ReleaseButton.
  static bool PressButton(Runtime& runtime, std::string_view name);
  static bool ReleaseButton(Runtime& runtime, std::string_view name);
  // Pressed and released within the next frame: down, held and up in that frame.
  static bool TapButton(Runtime& runtime, std::string_view name);

  // [SECTION] State
  VirtualControls& GetControls() { return controls_; }
  const VirtualControls& GetControls() const { return controls_; }
  TouchSettings& GetSettings() { return settings_; }
  const TouchSurface& GetSurface() const { return surface_; }
  // Drawable size in pixels: the renderer's, else the size set here (1280 x 720 by default).
  Vec2 GetScreenSize() const { return screen_; }
  void SetScreenSize(const Vec2& pixels);
  // Where the controls are placed this frame, in screen pixels: the whole screen, or the UI's
  // safe area while UiSystem has it on (the drag zones still reach the screen's edges).
  const Rect2D& GetArea() const { return area_; }
  // 0 when faded out (the desktop's devices in use) to 1 (a finger on the screen).
  float GetFade() const { return fade_; }
  // The layout in use: the last one enabled, or null.
  TouchLayout* GetLayout() const;

  // Whether a finger or click landing at a screen point belongs to the UI instead: a control of
  // the UiSystem service there (a button, a slider). Such a finger moves nothing here.
  bool IsOverUi(const Vec2& screenPoint);
  // Replaces that test (tests, tools); an empty one goes back to asking the UI.
  void SetUiHitTest(TouchSurface::Blocker hitTest) { uiHitTest_ = std::move(hitTest); }

  // [SECTION] Scene controls register while enabled (they call these from OnEnable/OnDisable).
  void Add(TouchLayout& layout);
  void Remove(TouchLayout& layout);
  void Add(TouchButton& button);
  void Remove(TouchButton& button);

  // [SECTION] The frame (the hooks call these)
  // Reads this frame's input into the axes and buttons.
  void Update();
  // Draws the on-screen controls as they are now.
  void Draw(Batch2D& batch) const;

private:
  void FollowSafeArea();
  void PlaceControls(const TouchLayout* layout);
  void FeedTouches(const TouchLayout* layout);
  void RunLiftActions();
  void PlaceContextButtons(const TouchLayout& layout, const Vec2& size);
  int FindContext(std::string_view name) const;
  void Animate(float seconds, bool touching, bool desktopUsed);
  // The runtime's controls, or null (logged once, naming what was read).
  static TouchControls* Find(const Runtime& runtime, std::string_view name);

  Runtime& runtime_;
  TouchSettings settings_;
  VirtualControls controls_;
  TouchSurface surface_;
  DesktopBindings desktop_;
  TouchZones zones_;
  TouchSurface::Blocker uiHitTest_;
  TouchSurface::Blocker overUi_;  // IsOverUi, made once so that frames do not wrap it anew
  bool uiLaidOut_ = false;        // the UI was laid out for a hit test this frame

  // Enabled scene controls, in the order they were enabled.
  std::vector<TouchLayout*> layouts_;
  std::vector<TouchButton*> buttons_;
  // This frame's placement: the layout's buttons, then every target fingers can take.
  std::vector<TouchLayout::Placed> placed_;
  std::vector<TouchTarget> targets_;
  std::vector<Ref<TouchButton>> liftedScratch_;

  Vec2 screen_{1280.0f, 720.0f};
  Vec2 fallbackScreen_{1280.0f, 720.0f};
  Rect2D area_{0.0f, 0.0f, 1280.0f, 720.0f};
  std::array<double, kContextNames.size()> offeredUntil_{};  // unscaled time; 0: never offered
  std::array<WeaponSlotLook, kWeaponSlots> slots_{};
  int currentSlot_ = -1;
  Vec2 fingerLook_{0.0f};     // this frame's "MX"/"MY" from the fingers' drag
  float aimSlowdown_ = 1.0f;
  float fade_ = 1.0f;
  bool touchInUse_ = true;
  // Where the stick is drawn: it glides back to rest after the thumb lifts.
  Vec2 stickBaseShown_{-1.0f};
  Vec2 stickKnobShown_{-1.0f};

  FrameHook hooks_[2];  // read the input at the frame's start, draw after the late update;
                        // registered while the runtime lives
};

}  // namespace hr
