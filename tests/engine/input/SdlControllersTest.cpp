// Game controllers through SDL's virtual joystick: a pad plugged in, played and pulled out, and
// the mappings that tell SDL what its buttons are.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "engine/core/Log.h"
#include "engine/input/SdlInput.h"

namespace hr {
namespace {

// PadGuid and PlugIn must describe the same pad, or a mapping written for the GUID would not match
// the one plugged in. The counts cover the whole controller enums, so tests can use enum values as
// raw indexes.
SDL_VirtualJoystickDesc PadDesc() {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Test Pad";
  return desc;
}

class SdlControllersTest : public ::testing::Test {
protected:
  // Clears what would leak in from outside: mappings set in the shell running the tests, and
  // earlier log lines that WarningCount would count.
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearHistory();
    unsetenv("SDL_GAMECONTROLLERCONFIG");
  }

  // Also cleans up after a test that stopped at a failed ASSERT. Unplug does nothing without an
  // open joystick, and removing a file that does not exist is no error. The joystick is closed
  // while the adapter that started the controllers still exists.
  void TearDown() override {
    Unplug();
    adapter_.reset();
    unsetenv("SDL_GAMECONTROLLERCONFIG");
    std::filesystem::remove(MappingFile());
    Log::SetEcho(true);
  }

  // The GUID a mapping for the virtual pad names: as SDL reports it, less the CRC of the name,
  // which mappings leave out.
  static std::string PadGuid() {
    // Runs before Start, so it brings the joystick subsystem up itself and releases it again. SDL
    // counts these calls, so each init needs its quit.
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    const SDL_VirtualJoystickDesc desc = PadDesc();
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    // 32 hex digits and the terminating zero.
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    std::string text = guid;
    // Two digits make a byte, so characters 4 to 7 are bytes 2 and 3, where SDL keeps the CRC.
    text.replace(4, 4, "0000");
    return text;
  }

  static std::filesystem::path MappingFile() {
    // The process id keeps test processes running side by side from overwriting each other's file.
    return std::filesystem::temp_directory_path() /
           ("highrise-mappings-" + std::to_string(getpid()) + ".txt");
  }

  static std::string WriteMappingFile(const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(MappingFile()) << text;
    return MappingFile().string();
  }

  // What the program does once its window is open.
  void Start(const std::string& mappingFile = {}) {
    // Mappings are handed over when the controllers start, so the environment variable and the
    // file must be in place before this call.
    adapter_ = std::make_unique<SdlInput>();
    ASSERT_TRUE(adapter_->StartControllers(mappingFile));
  }

  // Needs Start first, for SDL's joystick subsystem. The joystick is opened here because the calls
  // that set virtual buttons and axes take an open joystick, not a device index.
  void PlugIn() {
    const SDL_VirtualJoystickDesc desc = PadDesc();
    device_ = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device_, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(device_);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();
  }

  void Unplug() {
    if (joystick_ == nullptr) return;
    SDL_JoystickClose(joystick_);
    SDL_JoystickDetachVirtual(device_);
    // Makes a second call harmless: TearDown calls this again after tests that have already
    // unplugged.
    joystick_ = nullptr;
  }

  // One frame of the window: SDL's events into the adapter.
  void Frame() {
    // The order matters: BeginFrame ends the last frame's presses, the update turns the virtual
    // pad's new state into events, and the loop then hands them over, so a press counts as down in
    // this frame.
    input_.BeginFrame();
    SDL_JoystickUpdate();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) adapter_->HandleEvent(&event, input_);
  }

  static int WarningCount() {
    int count = 0;
    // rfind from position 0 matches only at the start of the line, and the comparison adds 0 or 1.
    for (const std::string& line : Log::History()) count += line.rfind("[warning]", 0) == 0;
    return count;
  }

  static bool Logged(std::string_view piece) {
    for (const std::string& line : Log::History()) {
      if (line.find(piece) != std::string::npos) return true;
    }
    return false;
  }

  std::unique_ptr<SdlInput> adapter_;
  InputState input_;
  SDL_Joystick* joystick_ = nullptr;
  int device_ = -1;
};

TEST_F(SdlControllersTest, APadPlugsInPlaysAndUnplugs) {
  Start();
  PlugIn();
  Frame();
  ASSERT_TRUE(input_.IsGamepadConnected(0));
  EXPECT_EQ(input_.GetGamepadName(0), "Test Pad");

  SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Frame();
  EXPECT_TRUE(input_.GetGamepadButtonDown(0, GamepadButton::A));
  EXPECT_FLOAT_EQ(input_.GetGamepadAxis(0, GamepadAxis::LeftX), 1.0f);
  EXPECT_FLOAT_EQ(input_.GetGamepadAxis(0, GamepadAxis::TriggerRight), 1.0f);

  Unplug();
  Frame();
  EXPECT_FALSE(input_.IsGamepadConnected(0));
  EXPECT_TRUE(Log::Contains("[info] input: game controller \"Test Pad\" disconnected"));

  // The pad must get slot 0 again, so unplugging has to have freed it.
  PlugIn();  // and back again
  Frame();
  EXPECT_TRUE(input_.IsGamepadConnected(0));
  EXPECT_EQ(WarningCount(), 0);
}

// A stick SDL has no mapping for (a flight stick, a phone's accelerometer) says so and is left out.
TEST_F(SdlControllersTest, AJoystickWithoutAMappingIsNamedAndLeftOut) {
  Start();
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
  desc.naxes = 3;
  desc.nbuttons = 2;
  desc.name = "Test Stick";
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(device, 0) << SDL_GetError();
  Frame();
  EXPECT_FALSE(input_.IsGamepadConnected(0));
  EXPECT_TRUE(Logged("[info] input: the joystick \"Test Stick\" ("));
  EXPECT_TRUE(Logged(") has no gamepad mapping, so the game does not read it"));
  // This stick was never stored in joystick_, so TearDown's Unplug would not detach it.
  SDL_JoystickDetachVirtual(device);
  Frame();
}

// SDL_GAMECONTROLLERCONFIG and a mappings file name the pad and move its A to the second button;
// where both give one, the environment wins.
TEST_F(SdlControllersTest, MappingsComeFromTheEnvironmentAndAFile) {
  const std::string guid = PadGuid();
  // SDL skips a file line whose platform is not the running one, so the lines below name this one.
  const std::string platform = SDL_GetPlatform();
  const struct {
    const char* what;
    std::optional<std::string> environment;
    std::optional<std::string> file;
    const char* name;
  } cases[] = {
      {"environment", guid + ",Env Pad,a:b1,", std::nullopt, "Env Pad"},
      {"file", std::nullopt, guid + ",File Pad,a:b1,platform:" + platform + ",\n", "File Pad"},
      {"both", guid + ",Env Pad,a:b1,", guid + ",File Pad,a:b1,platform:" + platform + ",\n",
       "Env Pad"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.environment) setenv("SDL_GAMECONTROLLERCONFIG", c.environment->c_str(), 1);
    Start(c.file ? WriteMappingFile(*c.file) : std::string());
    PlugIn();
    Frame();
    EXPECT_EQ(input_.GetGamepadName(0), c.name);
    // Raw button 1 is not the pad's usual A, so A goes down only if a:b1 took effect.
    SDL_JoystickSetVirtualButton(joystick_, 1, 1);
    Frame();
    EXPECT_TRUE(input_.GetGamepadButtonDown(0, GamepadButton::A));
    EXPECT_EQ(WarningCount(), 0);
    // input_ outlives the case: the pad must leave, and a frame must deliver that, before the next
    // case expects its own pad in slot 0.
    Unplug();
    Frame();
    adapter_.reset();
    unsetenv("SDL_GAMECONTROLLERCONFIG");
  }
}

// A mapping that does not parse costs one line; the pad still plays on what SDL has.
TEST_F(SdlControllersTest, BadMappingsAreReportedOnceAndSkipped) {
  const std::string guid = PadGuid();
  const std::string missing = "/nonexistent/highrise.txt";
  const struct {
    const char* environment;
    std::optional<std::string> file;  // the mappings file's text
    bool fileMissing;
    std::string logged;
    const char* name;
  } cases[] = {
      {"not a mapping", std::nullopt, false,
       "input: 1 of 1 gamepad mappings in SDL_GAMECONTROLLERCONFIG do not parse (line 1: "
       "Couldn't parse GUID from not a mapping); SDL's own mappings stay in use; the bad ones "
       "skipped",
       "Test Pad"},
      {nullptr,
       "# a comment\n\n" + guid + ",File Pad,a:b1\r\n" + guid + ",half a mapping\n" + guid +
           ",Other System Pad,a:b0,platform:Windows,\n",
       false,
       "input: 1 of 2 gamepad mappings in " + MappingFile().string() +
           " do not parse (line 4: Couldn't parse name from",
       "File Pad"},
      {nullptr, std::nullopt, true,
       "input: cannot read the gamepad mappings file " + missing + "; loading it skipped",
       "Test Pad"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    // Without this, the second case would count the first one's warning too.
    Log::ClearHistory();
    if (c.environment) setenv("SDL_GAMECONTROLLERCONFIG", c.environment, 1);
    Start(c.fileMissing ? missing : c.file ? WriteMappingFile(*c.file) : std::string());
    PlugIn();
    Frame();
    // A piece of the line is enough, so the second case can stop before the rest of SDL's own
    // error text.
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_EQ(WarningCount(), 1);
    EXPECT_EQ(input_.GetGamepadName(0), c.name);
    Unplug();
    Frame();
    adapter_.reset();
    unsetenv("SDL_GAMECONTROLLERCONFIG");
  }
}

}  // namespace
}  // namespace hr
