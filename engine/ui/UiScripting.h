// What the scenario driver asks of the UI: clicking an object by path and reading a label.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hr {

class Runtime;

// Clicks the object at `path` ("Canvas/Menu/Play") as a finger would, through the runtime's
// UI. False, with the reason in `whyNot`, when there is no UI, no such object, or it is hidden,
// under no shown canvas, not clickable, not interactable, or covered.
bool ClickObject(Runtime& runtime, std::string_view path, std::string& whyNot);

// The text of the label at `path`, or of the first label under it (a button's caption), shown
// or not; nothing when there is no such object or no label there.
std::optional<std::string> TextOf(Runtime& runtime, std::string_view path);

}  // namespace hr
