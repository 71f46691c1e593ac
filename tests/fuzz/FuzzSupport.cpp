#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scenes/SceneFiles.h"

namespace hr::fuzz {

void BeginInput() {
  // HR_FUZZ_LOG=1 shows the log, to see what a found input does.
  static const bool echo = std::getenv("HR_FUZZ_LOG") != nullptr;
  Log::SetEcho(echo);
  Log::ClearHistory();
}

void PrepareRuntime(Runtime& runtime) {
  runtime.GetAssets().AddProgramRoots();
  InstallSceneFiles(runtime);
}

}  // namespace hr::fuzz
