// The named axes and buttons: per-frame edges, taps, overrides, unknown names.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "platform/touch/VirtualControls.h"

namespace hr {
namespace {

// Counts log lines and not matches, so a name repeated within one line still counts once. It reads
// the whole history, which is why the fixture clears it.
long CountLines(std::string_view part) {
  return std::count_if(Log::History().begin(), Log::History().end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

// Tests the names without a runtime or a layout. The test is the input source itself: it opens a
// frame, feeds it, closes it and then reads.
class VirtualControlsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearHistory();
  }
  void TearDown() override { Log::SetEcho(true); }

  // One frame in which the source holds "F" (or not), and what the game reads then.
  std::string Frame(bool held, bool pressed = false) {
    controls.BeginFrame();
    // Holding has to be fed again every frame; feeding nothing is what a release looks like.
    if (held || pressed) controls.FeedButton(VirtualControls::kFire, held, pressed);
    controls.EndFrame();
    // Packs the three readings into one string, so "dh-" means down and held but not up.
    return std::string(controls.GetButtonDown("F") ? "d" : "-") + (controls.GetButton("F") ? "h" : "-") +
           (controls.GetButtonUp("F") ? "u" : "-");
  }

  VirtualControls controls;
};

TEST_F(VirtualControlsTest, ButtonsGoDownOnceStayHeldAndGoUpOnce) {
  EXPECT_EQ(Frame(false), "---");
  EXPECT_EQ(Frame(true, true), "dh-");
  EXPECT_EQ(Frame(true), "-h-");
  EXPECT_EQ(Frame(true), "-h-");
  EXPECT_EQ(Frame(false), "--u");
  EXPECT_EQ(Frame(false), "---");
  // A press and release within one frame is seen whole in that frame.
  EXPECT_EQ(Frame(false, true), "dhu");
  // The up edge already came with the tap, so the next frame must not report another.
  EXPECT_EQ(Frame(false), "---");
}

TEST_F(VirtualControlsTest, OverridesAreSeenByTheNextFrameAndLast) {
  // Accepted at once but not yet readable: the value only changes with the next BeginFrame and
  // EndFrame pair.
  ASSERT_TRUE(controls.PressButton("Jump"));
  EXPECT_FALSE(controls.GetButton("Jump"));
  controls.BeginFrame();
  controls.EndFrame();
  EXPECT_TRUE(controls.GetButtonDown("Jump"));
  controls.BeginFrame();
  controls.EndFrame();
  EXPECT_TRUE(controls.GetButton("Jump"));
  EXPECT_FALSE(controls.GetButtonDown("Jump"));
  controls.ReleaseButton("Jump");
  controls.BeginFrame();
  controls.EndFrame();
  EXPECT_TRUE(controls.GetButtonUp("Jump"));
  EXPECT_FALSE(controls.GetButton("Jump"));

  // A tap lasts for one frame, in which all three readings are true, and then ends by itself.
  controls.TapButton("R");
  controls.BeginFrame();
  controls.EndFrame();
  EXPECT_TRUE(controls.GetButtonDown("R") && controls.GetButton("R") && controls.GetButtonUp("R"));
  controls.BeginFrame();
  controls.EndFrame();
  EXPECT_FALSE(controls.GetButton("R"));
}

TEST_F(VirtualControlsTest, StickAxesAreClampedCameraAxesAreNot) {
  ASSERT_TRUE(controls.SetAxisOverride("H", 0.75f));
  ASSERT_TRUE(controls.SetAxisOverride("MX", 3.0f));
  for (int frame = 0; frame < 2; ++frame) {  // the override holds until changed
    controls.BeginFrame();
    // Fed values add to the override. H is 0.75 + 0.5 = 1.25, clamped to 1, while MX is 3 + 2 = 5
    // and stays so. If frames piled up, the second MX would be 7.
    controls.AddAxis(VirtualControls::kH, 0.5f);
    controls.AddAxis(VirtualControls::kMX, 2.0f);
    controls.EndFrame();
    EXPECT_FLOAT_EQ(controls.GetAxis("H"), 1.0f);
    EXPECT_FLOAT_EQ(controls.GetAxis("MX"), 5.0f);
  }
  // Setting zero is how an override is taken away again.
  controls.SetAxisOverride("H", 0.0f);
  controls.BeginFrame();
  controls.EndFrame();
  EXPECT_FLOAT_EQ(controls.GetAxis("H"), 0.0f);
  // NaN fails every ordered comparison, so an ordinary clamp would let it through; it has to be
  // refused here.
  EXPECT_FALSE(controls.SetAxisOverride("V", std::numeric_limits<float>::quiet_NaN()));
}

TEST_F(VirtualControlsTest, UnknownNamesReadZeroAndAreLoggedOncePerName) {
  // Games ask for names every frame, so repeats must not flood the log. "Fire1" is asked for seven
  // times in all and still gives one line.
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(controls.GetAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(controls.GetButton("Fire1"));
    EXPECT_FALSE(controls.GetButtonDown("Fire1"));
  }
  EXPECT_FALSE(controls.PressButton("Fire1"));
  EXPECT_FALSE(controls.SetAxisOverride("Horizontal", 1.0f));
  EXPECT_EQ(CountLines("\"Horizontal\""), 1);
  EXPECT_EQ(CountLines("\"Fire1\""), 1);
  // Names are case-sensitive, as the design spells them.
  EXPECT_FALSE(controls.GetButton("jump"));
  EXPECT_EQ(CountLines("\"jump\""), 1);
}

TEST_F(VirtualControlsTest, AddedButtonsKeepTheirIndex) {
  const int door = controls.AddButton("Door");
  // Adding a name twice returns the index it already has, so indices held by callers stay valid,
  // as do the constants for the standard buttons.
  EXPECT_EQ(controls.AddButton("Door"), door);
  EXPECT_EQ(controls.FindButton("Jump"), VirtualControls::kJump);
  EXPECT_EQ(controls.FindButton("3"), VirtualControls::kSlot3);
  EXPECT_TRUE(controls.PressButton("Door"));
}

}  // namespace
}  // namespace hr
