// Fuzz target: any bytes as a scenario script, parsed and resolved against the game's types as
// `highrise --script` does before it runs anything, and every error formatted.
#include <string>
#include <vector>

#include "engine/app/Scenario.h"
#include "engine/app/ScenarioRunner.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hr::fuzz::BeginInput();
  std::vector<hr::ScenarioError> errors;
  hr::ScenarioScript script = hr::ScenarioScript::Parse(hr::fuzz::TextOf(data, size), errors);
  hr::ScenarioRunner::Resolve(script, errors);
  for (const hr::ScenarioError& error : errors) {
    // Every message is whole: it names its line and ends in its reason.
    const std::string message = error.Format();
    if (message.rfind("scenario: line ", 0) != 0 || !message.ends_with(error.reason)) __builtin_trap();
  }
  return 0;
}
