// The frame loop: what one Tick costs with many updating components and pending delayed calls.
// The goal: under 50 ns per component update on one core.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"

namespace hr {
namespace {

// Turns a little every frame, like most scenery behaviours.
class Spinner : public Component {
public:
  float degrees = 0;
  float degreesPerSecond = 90;
  float rearmSeconds = 0;  // > 0: Ping schedules itself again
  void OnUpdate() override { degrees += degreesPerSecond * GetRuntime().DeltaTime(); }
  void Ping() {
    if (rearmSeconds > 0) CallLater("Ping", rearmSeconds);
  }
};

// Overrides no per-frame hook: no list visits it.
class Prop : public Component {};

const auto kSpinner = Registration<Spinner>("BenchSpinner").Operation("Ping", &Spinner::Ping);
const auto kProp = Registration<Prop>("BenchProp");

constexpr float kFrameSeconds = 1.0f / 60;
constexpr int kPendingCalls = 1000;

// One active scene of `objects` objects with one T each, created in one batch.
template <class T> std::vector<T*> Populate(Runtime& runtime, int objects) {
  Scene& scene = runtime.CreateActiveScene("bench");
  std::vector<T*> components;
  components.reserve(static_cast<std::size_t>(objects));
  runtime.BeginBatch();
  for (int i = 0; i < objects; ++i) components.push_back(scene.CreateObject("Object")->AddComponent<T>());
  runtime.EndBatch();
  return components;
}

void ReportPerUpdate(benchmark::State& state, int updates) {
  state.counters["per_update"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * updates,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// 1,000 delayed calls due in an hour: they wait in the queue.
void BM_FrameWithPendingCalls(benchmark::State& state) {
  Log::SetEcho(false);
  const int objects = static_cast<int>(state.range(0));
  Runtime runtime;
  const std::vector<Spinner*> spinners = Populate<Spinner>(runtime, objects);
  for (int i = 0; i < kPendingCalls; ++i)
    spinners[static_cast<std::size_t>(i) % spinners.size()]->CallLater("Ping", 3600.0f + static_cast<float>(i));
  runtime.Tick(kFrameSeconds);  // OnStart for everyone
  for (auto _ : state) runtime.Tick(kFrameSeconds);
  ReportPerUpdate(state, objects);
  benchmark::DoNotOptimize(spinners.front()->degrees);
}
BENCHMARK(BM_FrameWithPendingCalls)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 1,000 delayed calls that fire about once a second each and re-arm themselves: a steady
// stream of due calls, about 17 a frame.
void BM_FrameWithFiringCalls(benchmark::State& state) {
  Log::SetEcho(false);
  const int objects = static_cast<int>(state.range(0));
  Runtime runtime;
  const std::vector<Spinner*> spinners = Populate<Spinner>(runtime, objects);
  for (int i = 0; i < kPendingCalls; ++i) {
    Spinner* spinner = spinners[static_cast<std::size_t>(i) % spinners.size()];
    spinner->rearmSeconds = 1.0f;
    spinner->CallLater("Ping", static_cast<float>(i) / kPendingCalls);
  }
  runtime.Tick(kFrameSeconds);
  for (auto _ : state) runtime.Tick(kFrameSeconds);
  ReportPerUpdate(state, objects);
}
BENCHMARK(BM_FrameWithFiringCalls)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The floor: objects whose components have no per-frame hook.
void BM_FrameWithIdleObjects(benchmark::State& state) {
  Log::SetEcho(false);
  Runtime runtime;
  Populate<Prop>(runtime, static_cast<int>(state.range(0)));
  runtime.Tick(kFrameSeconds);
  for (auto _ : state) runtime.Tick(kFrameSeconds);
}
BENCHMARK(BM_FrameWithIdleObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hr

BENCHMARK_MAIN();
