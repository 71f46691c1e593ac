// Fuzz target: any bytes as a template file, parsed and instantiated twice (a copy under the
// first copy too), then unloaded with its scene.
#include "engine/core/Runtime.h"
#include "engine/scenes/Template.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hr::fuzz::BeginInput();
  hr::Runtime runtime;
  hr::fuzz::PrepareRuntime(runtime);
  hr::Scene& scene = runtime.CreateActiveScene("fuzz");
  const std::shared_ptr<hr::Template> source =
      hr::Template::Parse(hr::fuzz::TextOf(data, size), "templates/fuzzed.json");
  if (source) {
    hr::GameObject* first = source->Instantiate(scene, {0, 0, 0}, hr::Quat(1, 0, 0, 0));
    if (first) source->Instantiate(scene, {1, 2, 3}, hr::Quat(1, 0, 0, 0), &first->GetTransform());
  }
  runtime.CreateActiveScene("after");
  return 0;
}
