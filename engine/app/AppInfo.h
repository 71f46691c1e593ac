// What a running program is: headless or in a window, scripted or played. A runtime service
// the program installs before the start hooks run.
#pragma once

namespace hr {

struct AppInfo {
  bool headless = true;       // no window (tests, bots, the headless demo)
  bool scripted = false;      // a scenario drives the run
  float frameSeconds = 1.0f / 60.0f;  // the fixed frame time of headless and scripted runs
  const char* version = "";   // the project's version ("0.1"); empty outside the program
};

}  // namespace hr
