// The graphs' debugging option: --graph-break ID holds graphs at the node with that identifier
// and prints the debug host's values at each break.
#include <string>
#include <string_view>

#include "engine/app/AppHooks.h"
#include "platform/vscript/GraphDebugHost.h"

namespace hr::vscript {
namespace {

// 8-4-4-4-12 hexadecimal digits.
bool IsIdentifier(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = text[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (dash ? c != '-' : !hex) return false;
  }
  return true;
}

const AppOptionRegistration kGraphBreak({"--graph-break", "ID",
                                         "hold graphs at the node with identifier ID (may be "
                                         "repeated) and print the graph values at each break",
                                         [](std::string_view value) {
                                           if (!IsIdentifier(value)) return false;
                                           GraphDebugHost::AddStartupBreakpoint(std::string(value));
                                           return true;
                                         }});

}  // namespace
}  // namespace hr::vscript
