// The named axes and buttons the game reads ("H", "MX", "Jump", "0"), whatever drives them:
// fingers on the on-screen controls, keys, the mouse, game controllers and scenario overrides.
// Sources write into it once per frame between BeginFrame and EndFrame; EndFrame works out each
// button's went-down and went-up edges for the frame.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace hr {

class VirtualControls {
public:
  // Movement stick: "H" right, "V" forward, each -1 to 1. Camera: "MX" right, "MY" up, turning
  // amounts for this frame (drag distance or stick deflection), unbounded.
  static constexpr std::array<std::string_view, 4> kAxisNames{"H", "V", "MX", "MY"};
  // Jump, crouch toggle, zoom toggle, fire, reload and the four weapon slots.
  static constexpr std::array<std::string_view, 9> kButtonNames{"Jump", "C", "Z", "F", "R",
                                                                "0",    "1", "2", "3"};
  // Indices of the standard names, in the order above.
  enum Axis { kH, kV, kMX, kMY };
  enum Button { kJump, kCrouch, kZoom, kFire, kReload, kSlot0, kSlot1, kSlot2, kSlot3 };

  VirtualControls();

  // [SECTION] Names
  // Index of an axis or button, or -1 when there is none of that name.
  int FindAxis(std::string_view name) const;
  int FindButton(std::string_view name) const;
  // The index of button `name`, added when new (on-screen buttons bring their own names). The
  // names stay for the life of the controls, so indices never move.
  int AddButton(std::string_view name);
  std::size_t GetButtonCount() const { return buttons_.size(); }
  const std::string& GetButtonName(int index) const;

  // [SECTION] Reading, as the game does. An unknown name reads 0 / false and is logged once.
  float GetAxis(std::string_view name) const;
  // Held now, or pressed at some point this frame.
  bool GetButton(std::string_view name) const;
  // Went down this frame.
  bool GetButtonDown(std::string_view name) const;
  // Went up this frame (a tap reads down, held and up in its one frame).
  bool GetButtonUp(std::string_view name) const;
  float GetAxis(int axis) const;
  bool GetButton(int button) const;
  bool GetButtonDown(int button) const;
  bool GetButtonUp(int button) const;

  // [SECTION] Scenario overrides, seen by the next frame
  // Adds `value` to the axis every frame until set again (0 stops it). False for an unknown name
  // or a value that is not finite.
  bool SetAxisOverride(std::string_view name, float value);
  // Holds the button until ReleaseButton.
  bool PressButton(std::string_view name);
  bool ReleaseButton(std::string_view name);
  // Pressed and released within the next frame.
  bool TapButton(std::string_view name);
  void ClearOverrides();

  // [SECTION] The frame, driven by the touch controls
  // Clears what the sources wrote last frame.
  void BeginFrame();
  // Sources: axes add up; a button is held while any source holds it at the end of the frame.
  // `pressed` marks a source that went down during this frame: pressed without held is a press
  // and release within the frame, a tap.
  void AddAxis(int axis, float amount);
  void FeedButton(int button, bool held, bool pressed);
  // Applies the overrides, clamps the stick axes and works out the edges.
  void EndFrame();

private:
  struct AxisSlot {
    float sum = 0.0f;          // the sources' values this frame
    float value = 0.0f;        // what the game reads
    float overrideValue = 0.0f;
    bool bounded = false;      // clamped to -1..1
  };
  struct ButtonSlot {
    std::string name;
    bool held = false;         // some source holds it at the end of this frame
    bool pressed = false;      // some source went down this frame
    bool wasHeld = false;      // `held` of the last frame
    bool active = false, down = false, up = false;  // what the game reads
    bool overrideHeld = false;
    bool overridePressed = false;
  };

  // Logs the first read of an unknown name, once per name and kind.
  void ReportUnknown(std::string_view kind, std::string_view name) const;
  bool IsValidButton(int button) const { return button >= 0 && std::size_t(button) < buttons_.size(); }

  std::array<AxisSlot, kAxisNames.size()> axes_{};
  std::vector<ButtonSlot> buttons_;
  mutable std::vector<std::string> reported_;  // "axis X" / "button Y" already logged
};

}  // namespace hr
