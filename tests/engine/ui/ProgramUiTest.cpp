// The program's UI belongs to its runtime: made by the start hooks, gone with the quit hooks or
// with the runtime; and a UI of one's own may go before its runtime or after it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/AppHooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiScripting.h"
#include "engine/ui/UiSystem.h"

namespace hr::test {
namespace {

TEST(ProgramUiTest, TheRuntimeOwnsTheProgramsUiSoTheNextRuntimeStartsClean) {
  Log::SetEcho(false);
  {
    Runtime first;
    AppHooks::RunStart(first);
    const UiSystem* ui = first.GetService<UiSystem>();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(&ui->GetRuntime(), &first);
    first.Tick(1.0f / 60);
  }  // it never quit: its UI goes with it
  Runtime second;
  std::string whyNot;
  EXPECT_FALSE(ClickObject(second, "Canvas/Play", whyNot));
  EXPECT_EQ(whyNot, "no UI is running");

  AppHooks::RunStart(second);
  const UiSystem* ui = second.GetService<UiSystem>();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(&ui->GetRuntime(), &second);
  AppHooks::RunQuit(second);
  EXPECT_EQ(second.GetService<UiSystem>(), nullptr);  // gone before the program's last steps
  second.Tick(1.0f / 60);
  Log::SetEcho(true);
}

TEST(UiLifetimeTest, AUiMayGoBeforeOrAfterItsRuntime) {
  Log::SetEcho(false);
  for (const bool uiFirst : {true, false}) {
    auto runtime = std::make_unique<Runtime>();
    Scene& scene = runtime->CreateActiveScene("ui");
    scene.CreateObject("Canvas")->AddComponent<Canvas>();
    auto ui = std::make_unique<UiSystem>(*runtime);
    runtime->Tick(1.0f / 60);
    if (uiFirst) {
      ui.reset();
      EXPECT_EQ(runtime->GetService<UiSystem>(), nullptr) << "it uninstalls itself";
      runtime->Tick(1.0f / 60);  // its frame work went with it
    } else {
      runtime.reset();
    }
  }  // and the other one goes here
  Log::SetEcho(true);
}

}  // namespace
}  // namespace hr::test
