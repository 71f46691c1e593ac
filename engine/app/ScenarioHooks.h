// The scenario commands that need devices or the UI reach them through this table; the code
// that owns them fills its slots (from an AppHook's start or a static object). An empty slot
// makes its command fail with "not available".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hr {

class Runtime;

// How a key or button is worked: pressed and held, released, or tapped (pressed and released
// within one frame, so it reads as went down, held and went up in that frame).
enum class InputAction { Down, Up, Tap };

// The outcome of one scenario step: ok, or failed with the reason shown to the tester.
struct ScenarioResult {
  bool ok = true;
  std::string reason;

  static ScenarioResult Ok() { return {}; }
  static ScenarioResult Fail(std::string why) { return {false, std::move(why)}; }
};

struct ScenarioHooks {
  // A pointer click on the UI object at `path` ("Canvas/Main/Play"). Fails when the object is
  // missing, hidden or not interactable. It may act at once or in the next frame.
  std::function<ScenarioResult(Runtime&, std::string_view path)> click;
  // Works a key or pointer button by name ("Space", "Escape", "Mouse0"); seen by the next
  // frame. Fails on an unknown name.
  std::function<ScenarioResult(Runtime&, std::string_view key, InputAction action)> key;
  // Holds an axis of the touch controls ("H", "V", "MX", "MY") at `value` until changed.
  std::function<ScenarioResult(Runtime&, std::string_view axis, float value)> axis;
  // Works a button of the touch controls by name ("Jump", "F", "0"), seen by the next frame.
  std::function<ScenarioResult(Runtime&, std::string_view button, InputAction action)> button;
  // Writes the last finished frame to `file` as a PNG.
  std::function<ScenarioResult(Runtime&, const std::string& file)> screenshot;
  // The text shown by the label at `path`; nullopt when there is no label there.
  std::function<std::optional<std::string>(Runtime&, std::string_view path)> text;

  // The table the program's scenarios use.
  static ScenarioHooks& Installed();
};

}  // namespace hr
