/*
 * Covers windows and the choice of renderer, with and without a real graphics context. The
 * headless tests inject state changes and read them back through PumpEvents, then check that a
 * headless window leads to a headless renderer. The other two go through OpenWindow, once with a
 * video driver that must fail and once with whatever the machine offers.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/render/NullWindow.h"
#include "engine/render/Renderer.h"

namespace hr {
namespace {

TEST(WindowTest, TheHeadlessWindowKeepsItsStateAndReportsInjectedEvents) {
  auto window = CreateNullWindow({.title = "Highrise", .width = 640, .height = 360});
  EXPECT_TRUE(window->IsHeadless());
  window->ToggleFullscreen();
  EXPECT_TRUE(window->IsFullscreen());
  window->SetDpiScale(2.0f);
  // The drawable size is in pixels: 640 * 2.0 = 1280.
  EXPECT_EQ(window->GetDrawableSize().width, 1280);
  EXPECT_FLOAT_EQ(window->GetDpiScale(), 2.0f);
  window->RequestQuit();
  // One call hands over what has gathered since the window was made, here both the quit and the
  // resize.
  const WindowEvents events = window->PumpEvents();
  EXPECT_TRUE(events.quitRequested);
  EXPECT_TRUE(events.resized);
  EXPECT_FALSE(window->PumpEvents().quitRequested) << "events are reported once";
}

TEST(WindowTest, AHeadlessWindowGetsTheHeadlessRendererWhichHasNoPixels) {
  auto window = CreateNullWindow();
  std::string error;
  auto renderer = CreateRenderer(*window, error);
  ASSERT_NE(renderer, nullptr);
  EXPECT_TRUE(renderer->IsHeadless());
  RenderWorld world;
  renderer->Render(world);
  // The refusal is logged as an error on purpose, so the echo is off around the call and the text
  // is read from the history.
  Log::SetEcho(false);
  EXPECT_FALSE(renderer->SaveScreenshot("/tmp/never-written.png"));
  Log::SetEcho(true);
  EXPECT_NE(Log::History().back().find("headless"), std::string::npos);
}

TEST(WindowTest, AVideoDriverWithoutGlGivesAClearError) {
  const char* previous = std::getenv("SDL_VIDEODRIVER");
  // Copied because the setenv below may invalidate the pointer that getenv returned.
  const std::string saved = previous != nullptr ? previous : "";
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  auto window = OpenWindow({.hidden = true}, error);
  // The environment belongs to the whole process, so it is put back before the expectations, and a
  // variable that was unset is removed, not set to an empty string.
  if (previous != nullptr) {
    ::setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  } else {
    ::unsetenv("SDL_VIDEODRIVER");
  }
  EXPECT_EQ(window, nullptr);
  EXPECT_NE(error.find("OpenGL 3.3"), std::string::npos) << error;
  EXPECT_NE(error.find("dummy"), std::string::npos) << error;
}

TEST(WindowTest, TheOffscreenDriverOpensAWindowWithAContext) {
  std::string error;
  auto window = OpenWindow({.width = 320, .height = 200, .hidden = true, .api = GraphicsApi::OpenGl33}, error);
  if (window == nullptr) GTEST_SKIP() << "no GL context can be made here: " << error;
  EXPECT_FALSE(window->IsHeadless());
  EXPECT_EQ(window->GetDrawableSize().width, 320);
  EXPECT_EQ(window->GetDrawableSize().height, 200);
  window->PumpEvents();
  window->Present();
}

}  // namespace
}  // namespace hr
