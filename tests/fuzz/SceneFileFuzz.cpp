// Fuzz target: any bytes as a scene file, loaded as the game loads a scene (objects, template
// copies, fields, OnCreate and OnEnable of every component), then unloaded.
#include "engine/core/Runtime.h"
#include "engine/scenes/SceneFiles.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hr::fuzz::BeginInput();
  const std::string_view text = hr::fuzz::TextOf(data, size);
  // A fresh runtime each time: what one input leaves (objects kept across loads, cached
  // templates) must not change how the next one runs.
  hr::Runtime runtime;
  hr::fuzz::PrepareRuntime(runtime);
  runtime.SetSceneLoader([text](hr::Runtime& owner, const hr::SceneRequest&, hr::Scene& into) {
    return hr::LoadSceneText(owner, text, "scenes/fuzzed.json", into);
  });
  runtime.LoadNow(hr::SceneRequest::ByName("fuzzed"));
  runtime.CreateActiveScene("after");
  return 0;
}
