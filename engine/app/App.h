// The program `highrise`: reads the command line, sets up the store, the runtime and the
// backend, runs the frame loop or a scenario, and quits in order (OnQuit, quit hooks, store).
#pragma once

#include <string_view>
#include <vector>

namespace hr {

// Runs the program with the arguments after its name; returns the exit code: 0, the game's
// quit code, 1 for a failed run (missing scene, failed scenario check), 2 for a bad command
// line or a scenario that does not parse.
int RunApp(const std::vector<std::string_view>& arguments);

}  // namespace hr
