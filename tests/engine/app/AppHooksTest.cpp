// Start and quit work declared by other code: start hooks by order, quit hooks the other way.
#include <gtest/gtest.h>

#include "engine/app/AppHooks.h"
#include "engine/core/Runtime.h"

namespace hr {
namespace {

std::vector<std::string> gCalls;

AppHook Recording(const char* name, int order) {
  return {name, order, [name](Runtime&) { gCalls.push_back(std::string("start ") + name); },
          [name](Runtime&) { gCalls.push_back(std::string("quit ") + name); }};
}

// Declared out of order, as files register in no particular order.
const AppHookRegistration kUi(Recording("ui", 10));
const AppHookRegistration kInput(Recording("input", -5));
const AppHookRegistration kAudio(Recording("audio", 10));
const AppHookRegistration kStartOnly({"start-only", 0, [](Runtime&) { gCalls.push_back("start only"); }, {}});

TEST(AppHooks, StartByOrderAndQuitInReverse) {
  Runtime runtime;
  gCalls.clear();
  AppHooks::RunStart(runtime);
  AppHooks::RunQuit(runtime);
  const std::vector<std::string> expected = {"start input", "start only", "start ui", "start audio",
                                             "quit audio", "quit ui", "quit input"};
  EXPECT_EQ(gCalls, expected);
}

}  // namespace
}  // namespace hr
