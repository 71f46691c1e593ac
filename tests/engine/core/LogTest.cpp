// The log's memory: a bounded history of recent lines, every distinct line remembered for
// "was it ever printed", bounded one-time warnings.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

namespace hr {
namespace {

// Fills the log past its limits and checks what can still be found. Its state is static and shared
// by the whole process, so the fixture clears it before and after each test and switches the echo
// back on at the end. The limits come from the Log constants, but two expected messages spell out
// numbers and must change with them.
class LogTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearHistory();
  }
  void TearDown() override {
    Log::ClearHistory();
    Log::SetEcho(true);
  }
};

TEST_F(LogTest, HistoryKeepsTheRecentLinesAndContainsEveryLineEverPrinted) {
  const std::size_t printed = 5 * Log::kHistoryLines + 7;
  // Each line carries its own position, counted from 0, so the positions that FindRecent returns
  // can be checked against the text.
  for (std::size_t i = 0; i < printed; ++i) Log::Game("line " + std::to_string(i));
  EXPECT_EQ(Log::PrintedCount(), printed);
  EXPECT_GE(Log::History().size(), Log::kHistoryLines);
  EXPECT_LE(Log::History().size(), 2 * Log::kHistoryLines);
  EXPECT_EQ(Log::History().back(), "line " + std::to_string(printed - 1));

  EXPECT_TRUE(Log::Contains("line 0")) << "printed long ago";
  // Contains compares whole lines: "line" is only the start of printed ones.
  EXPECT_FALSE(Log::Contains("line"));
  EXPECT_FALSE(Log::FindRecent("line 0", 0)) << "no longer among the recent lines";
  EXPECT_EQ(Log::FindRecent("line " + std::to_string(printed - 2), 0), printed - 2);
  // The search starts at the position after that line, so it finds nothing; Contains respects the
  // same starting point.
  EXPECT_FALSE(Log::FindRecent("line " + std::to_string(printed - 2), printed - 1));
  EXPECT_FALSE(Log::Contains("line " + std::to_string(printed - 2), printed - 1));

  // Long lines are bounded by their text too; the newest is kept whatever its size.
  const std::string wide(Log::kHistoryBytes / 4, 'w');
  // Twelve lines of a quarter each add up to three times kHistoryBytes, above the bound checked
  // below, although they are few in number.
  for (int i = 0; i < 12; ++i) Log::Game(wide);
  std::size_t bytes = 0;
  for (const std::string& line : Log::History()) bytes += line.size();
  EXPECT_LE(bytes, 2 * Log::kHistoryBytes);
  // Larger on its own than the total allowed above, and still the last line of the history.
  const std::string huge(3 * Log::kHistoryBytes, 'h');
  Log::Game(huge);
  Log::Game(huge);
  EXPECT_EQ(Log::History().back(), huge);
}

TEST_F(LogTest, DistinctLinesAndOneTimeKeysAreBounded) {
  // Fills the memory of distinct lines exactly, without going over, so the notice must not have
  // been printed yet.
  for (std::size_t i = 0; i < Log::kDistinctLines; ++i) Log::Game("line " + std::to_string(i));
  const std::string full = "[warning] log: 65536 distinct lines printed; a line first printed "
                           "after this one is found only while it is among the last 4096 lines";
  EXPECT_FALSE(Log::Contains(full));
  Log::Game("line 0");  // seen before: nothing to add
  EXPECT_FALSE(Log::Contains(full));
  // The first new line beyond the limit brings the notice; the second shows that it is not
  // repeated, as the count of 1 below confirms.
  Log::Game("one more");
  Log::Game("and another");
  EXPECT_TRUE(Log::Contains(full));
  EXPECT_TRUE(Log::Contains("one more")) << "still among the recent lines";
  EXPECT_TRUE(Log::Contains("line 1"));
  std::size_t reports = 0;
  for (const std::string& line : Log::History()) reports += line == full;
  EXPECT_EQ(reports, 1u);

  Log::ClearHistory();
  for (std::size_t i = 0; i < Log::kOnceKeys; ++i) Log::WarnOnce(std::to_string(i), "once");
  // A known key prints nothing, so the count stays at kOnceKeys.
  Log::WarnOnce("0", "once");
  EXPECT_EQ(Log::PrintedCount(), Log::kOnceKeys) << "every key warned once";
  Log::WarnOnce("new", "once");  // the keys are forgotten first, so "0" may warn again
  Log::WarnOnce("0", "once");
  // The three extra lines are the notice that the keys were forgotten, the warning for "new" and
  // the second one for "0".
  EXPECT_EQ(Log::PrintedCount(), Log::kOnceKeys + 3);
  EXPECT_TRUE(Log::Contains(
      "[info] log: 16384 one-time warnings printed; they are forgotten, so each may print once more"));
}

}  // namespace
}  // namespace hr
