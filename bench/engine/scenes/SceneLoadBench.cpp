// Loading a generated scene file of 10,000 objects: parse, build, create. The goal: under 100 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/scenes/JsonDocument.h"
#include "engine/scenes/SceneFiles.h"

namespace hr {
namespace {

// A typical prop: a few plain fields and a reference to its room.
class Crate : public Component {
public:
  float Health = 100;
  int Points = 10;
  std::string Label;
  Vec3 Offset{0.0f};
  Ref<GameObject> Room;
};

// The registered name has to match the "type" and "set" keys in the generated JSON, and the field
// names the keys inside them.
const auto kCrate = Registration<Crate>("BenchCrate")
                        .Field("Health", &Crate::Health)
                        .Field("Points", &Crate::Points)
                        .Field("Label", &Crate::Label)
                        .Field("Offset", &Crate::Offset)
                        .Field("Room", &Crate::Room);

constexpr int kRooms = 1000;  // each: the room, 6 crates, 3 template copies = 10 objects

// A content root with the build list, the scene and the template, removed at exit.
class GeneratedContent {
public:
  // The process id in the directory name keeps runs that overlap from overwriting or deleting each
  // other's files.
  GeneratedContent() : root_(std::filesystem::temp_directory_path() / Str("hr-scene-bench-", getpid())) {
    std::filesystem::create_directories(root_ / "scenes");
    std::filesystem::create_directories(root_ / "templates");
    // The paths inside the files are relative to this root, which each loading benchmark adds to
    // its assets first.
    Write("scenes/build.json", R"({ "scenes": [ "scenes/big.json" ] })");
    Write("templates/barrel.json", R"({ "object": { "name": "Barrel", "tag": "Barrel",
      "components": [ { "type": "BenchCrate", "Health": 40, "Label": "barrel" } ] } })");
    std::ostringstream scene;
    scene << "// generated: " << kRooms << " rooms of 10 objects\n{ \"scene\": \"big\", \"objects\": [\n";
    for (int r = 0; r < kRooms; ++r) {
      // The separator goes before each room except the first, since JSON allows no trailing comma.
      // Rooms stand 40 to a row, 12.5 m apart, and the integer division comes before the
      // multiplication: room 85 is at x = 62.5, z = 25, turned by 90 degrees.
      scene << (r ? ",\n" : "") << "  { \"id\": \"room" << r << "\", \"name\": \"Room " << r
            << "\", \"tag\": \"Room\", \"layer\": 3, \"position\": [" << r % 40 * 12.5 << ", 0, "
            << r / 40 * 12.5 << "], \"rotation\": [0, " << r % 4 * 90 << ", 0],\n    \"children\": [\n";
      for (int c = 0; c < 6; ++c) {
        // Each crate ends with a comma, even the sixth, because the barrels follow in the same
        // array. Its Room points back to the enclosing room through the "#room" id.
        scene << "      { \"name\": \"Crate " << c << "\", \"position\": [" << c * 1.5 << ", 0, 2.25],"
              << " \"components\": [ { \"type\": \"BenchCrate\", \"Health\": " << 50 + c
              << ", \"Points\": " << c << ", \"Label\": \"crate\", \"Offset\": [0, 0.5, 0],"
              << " \"Room\": \"#room" << r << "\" } ] },\n";
      }
      for (int t = 0; t < 3; ++t) {
        // A template copy gives only what differs: its name, its position and, under "set", Points
        // from 1 to 3 and the room. Health and Label stand in the template file.
        scene << "      { \"template\": \"templates/barrel.json\", \"name\": \"Barrel " << t
              << "\", \"position\": [" << t << ", 0, -2], \"set\": { \"BenchCrate\": { \"Points\": "
              << t + 1 << ", \"Room\": \"#room" << r << "\" } } }" << (t < 2 ? ",\n" : "\n");
      }
      scene << "    ] }";
    }
    scene << "\n] }\n";
    // Kept in memory so that the parse benchmarks can run without reading the disk.
    text_ = scene.str();
    Write("scenes/big.json", text_);
  }
  ~GeneratedContent() { std::filesystem::remove_all(root_); }

  const std::filesystem::path& Root() const { return root_; }
  const std::string& SceneText() const { return text_; }

private:
  void Write(const std::string& path, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the file is complete when
    // Write returns. The directories must exist by then.
    std::ofstream(root_ / path, std::ios::binary) << text;
  }
  std::filesystem::path root_;
  std::string text_;
};

// Generates the files on the first call and hands the same instance to all benchmarks; its
// destructor removes them when the program ends.
const GeneratedContent& Content() {
  static const GeneratedContent content;
  return content;
}

// The whole load as a scene change: read, parse, build, unload the previous copy, create.
void BM_LoadGeneratedScene(benchmark::State& state) {
  Log::SetEcho(false);
  Runtime runtime;
  runtime.GetAssets().AddRoot(Content().Root());
  if (!InstallSceneFiles(runtime, "scenes/build.json")) {
    state.SkipWithError("no build list");
    return;
  }
  for (auto _ : state) {
    // Index 0 is the only entry in the build list. From the second iteration on, a copy from the
    // previous one is there to be replaced.
    if (!runtime.LoadNow(SceneRequest::ByIndex(0))) {
      state.SkipWithError("the scene did not load");
      return;
    }
  }
  // Read after the loop from the copy loaded last. 1,000 rooms of 10 objects should show as
  // 10,000.
  state.counters["objects"] = static_cast<double>(runtime.GetActiveScene()->GetObjectCount());
  state.counters["file_MB"] = static_cast<double>(Content().SceneText().size()) / 1e6;
}
BENCHMARK(BM_LoadGeneratedScene)->Unit(benchmark::kMillisecond);

// The first load into a fresh runtime: no previous scene to unload (that teardown is not timed).
void BM_LoadGeneratedSceneCold(benchmark::State& state) {
  Log::SetEcho(false);
  for (auto _ : state) {
    state.PauseTiming();
    auto runtime = std::make_unique<Runtime>();
    runtime->GetAssets().AddRoot(Content().Root());
    if (!InstallSceneFiles(*runtime, "scenes/build.json")) {
      state.SkipWithError("no build list");
      return;
    }
    state.ResumeTiming();
    if (!runtime->LoadNow(SceneRequest::ByIndex(0))) {
      state.SkipWithError("the scene did not load");
      return;
    }
    state.PauseTiming();
    // Destroys the runtime with its scene while the timer is paused, so the next iteration begins
    // without either.
    runtime.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadGeneratedSceneCold)->Unit(benchmark::kMillisecond);

// What a reload pays before the new copy runs: unloading the previous 10,000 objects.
void BM_UnloadGeneratedScene(benchmark::State& state) {
  Log::SetEcho(false);
  Runtime runtime;
  runtime.GetAssets().AddRoot(Content().Root());
  if (!InstallSceneFiles(runtime, "scenes/build.json")) {
    state.SkipWithError("no build list");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    if (!runtime.LoadNow(SceneRequest::ByIndex(0))) {
      state.SkipWithError("the scene did not load");
      return;
    }
    state.ResumeTiming();
    // Making a new active scene is what drops the loaded one, so the time also holds the small
    // cost of creating an empty scene.
    runtime.CreateActiveScene("empty");
  }
}
BENCHMARK(BM_UnloadGeneratedScene)->Unit(benchmark::kMillisecond);

// Its parts: parsing with line marks, against the library's own parser with comments allowed.
void BM_ParseWithLines(benchmark::State& state) {
  for (auto _ : state) {
    // Both are new in each iteration, so destroying the parsed document is timed too, as it is for
    // the temporary in BM_ParsePlain.
    JsonDocument document;
    JsonParseError error;
    benchmark::DoNotOptimize(JsonDocument::Parse(Content().SceneText(), document, error));
  }
}
BENCHMARK(BM_ParseWithLines)->Unit(benchmark::kMillisecond);

void BM_ParsePlain(benchmark::State& state) {
  for (auto _ : state) {
    // The arguments mean no callback, exceptions on errors and comments ignored. The last is
    // required, since the generated text opens with a // line.
    benchmark::DoNotOptimize(nlohmann::json::parse(Content().SceneText(), nullptr, true, true));
  }
}
BENCHMARK(BM_ParsePlain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hr

BENCHMARK_MAIN();
