/*
 * Passes the command line, minus the program name, to RunApp.
 */
#include <string_view>
#include <vector>

#include "engine/app/App.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return hr::RunApp(arguments);
}
