// The graph runtime's log: messages, warnings and errors, each line with the runtime's prefix
// ("[warning] vscript: ..."). Stock operations warn through it; the loop guard and the version
// check report errors through it.
#pragma once

#include <string_view>

namespace hr::vscript {

// The prefix in front of every line of the graph runtime.
inline constexpr std::string_view kLogPrefix = "vscript: ";
// Who the runtime's skipped steps name (hr::ReportSkip), so they carry the same prefix.
inline constexpr std::string_view kLogWho = "vscript";

// A line at message level: "[info] vscript: text".
void LogMessage(std::string_view text);
// A line at warning level: "[warning] vscript: text".
void LogWarning(std::string_view text);
// A line at error level: "[error] vscript: text".
void LogError(std::string_view text);

}  // namespace hr::vscript
