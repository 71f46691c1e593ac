// The skipped-step report and the invariant check.
#include <gtest/gtest.h>

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"

namespace hr {
namespace {

// Checks the text and the count of skip reports as the log keeps them, and the assertion macro in
// builds that define HR_ASSERTIONS. A Door on a child object supplies the component, so a report
// has to combine its registered type name with the path of its object.
class Door : public Component {};
const auto kDoor = Registration<Door>("TestDiagnosticsDoor");

TEST(DiagnosticsTest, ASkipNamesTheComponentTheProblemAndTheStep) {
  Log::SetEcho(false);
  Runtime runtime;
  GameObject* hall = runtime.CreateActiveScene("test").CreateObject("Hall");
  GameObject* exit = hall->GetScene().CreateObject("Exit", &hall->GetTransform());
  Door* door = exit->AddComponent<Door>();
  // Taken before any report, so the searches and the count below ignore lines that the setup may
  // have printed.
  const std::uint64_t from = Log::PrintedCount();

  ReportSkip(*door, "Panel is not set", "opening");
  EXPECT_TRUE(Log::Contains("[warning] TestDiagnosticsDoor on Hall/Exit: Panel is not set; opening skipped", from));
  ReportSkip("physics", "a ray of infinite length", "the query");
  EXPECT_TRUE(Log::Contains("[warning] physics: a ray of infinite length; the query skipped", from));

  for (int i = 0; i < 3; ++i) ReportSkipOnce(*door, "no key", "unlocking");
  ReportSkipOnce(*exit->AddComponent<Door>(), "no key", "unlocking");  // another door reports too
  // Two plain reports, one for the first door's three repeats and one for the second door make 4.
  EXPECT_EQ(Log::PrintedCount() - from, 4u);
}

#if defined(HR_ASSERTIONS)
TEST(DiagnosticsDeathTest, ABrokenInvariantStopsTheTestBuild) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int lives = 0;
  EXPECT_DEATH(HR_ASSERT(lives > 0, "the player has a life left"), "assertion failed: lives > 0");
  // The death above happens in a child process, so the test itself goes on to this line.
  HR_ASSERT(lives == 0, "holds: nothing happens");
}
#endif

}  // namespace
}  // namespace hr
