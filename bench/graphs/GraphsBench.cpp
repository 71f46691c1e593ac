// The four graphs at scale: 100 graphs of one kind in one scene, each frame doing what the engine
// asks of them in a level: the frame's contact or trigger reports (delivered to the event
// sources as the physics delivers them, by message), then every wrapper's per-frame step with
// its debug-host writes. The physics step, the rendering and the rest of the frame are left out,
// so the time is the graphs' own.
// - push: every pusher runs into its tagged crate once per frame;
// - lift: the player stands in a middle car volume (a stay report every frame), and every two
//   seconds a key restarts the car's moves in all 100 graphs;
// - lift module: the same in a car volume, with the pointer button;
// - animation: each door hears an entry, then an exit half a second later, every second.
//
// Reports the time per graph-frame and the heap allocations per frame. The goal: under 1 us per
// graph-frame for every kind, and nothing allocated.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "graphs/active_anim.h"
#include "graphs/lift_make_your_lift.h"
#include "graphs/lift_module.h"
#include "graphs/push.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr int kGraphs = 100;
constexpr float kFrameSeconds = 1.0f / 60.0f;

// One scene of graphs of a kind: Build() makes it, Frame(n) plays frame n of the graphs' work.
class Bench {
public:
  Bench() {
    hr::Log::SetEcho(false);
    scene = &runtime.CreateActiveScene("graphs");
    runtime.SetService<hr::InputState>(&input);
  }
  virtual ~Bench() { runtime.SetService<hr::InputState>(nullptr); }

  virtual void Frame(int n) = 0;

  // Wakes and starts everything, then plays a few seconds so every buffer has its size.
  void WarmUp() {
    for (int i = 0; i < 5; ++i) runtime.Tick(kFrameSeconds);  // starts; sets the frame time
    for (int n = 0; n < 300; ++n) Frame(n);
  }

protected:
  hr::GameObject* Object(const std::string& name, const hr::Vec3& position, hr::GameObject* parent = nullptr) {
    hr::GameObject* object = scene->CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    object->GetTransform().SetPosition(position);
    return object;
  }
  hr::BoxCollider* Volume(const std::string& name, const hr::Vec3& position, hr::GameObject* parent) {
    auto* box = Object(name, position, parent)->AddComponent<hr::BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 2, 2};
    box->center = {0, 1, 0};
    return box;
  }
  template <class W> void StepAll(const std::vector<W*>& wrappers) {
    for (W* wrapper : wrappers) wrapper->OnUpdate();
  }
  void BeginFrame(int n, hr::KeyCode key, int every) {
    input.BeginFrame();
    if (n % every == 0) input.TapKey(key);
  }

  hr::InputState input;
  hr::Runtime runtime;
  hr::Scene* scene = nullptr;
};

class PushBench final : public Bench {
public:
  PushBench() {
    for (int i = 0; i < kGraphs; ++i) {
      const hr::Vec3 at(static_cast<float>(i % 10) * 4.0f, 0, static_cast<float>(i / 10) * 4.0f);
      hr::GameObject* pusher = Object("Pusher", at);
      controller_.push_back(pusher->AddComponent<hr::CharacterController>());
      wrappers_.push_back(pusher->AddComponent<push_Component>());
      hr::GameObject* crate = Object("Crate", at + hr::Vec3(1.5f, 0.5f, 0));
      crate->SetTag("push");
      crate->AddComponent<hr::Rigidbody>()->useGravity = false;
      crate->AddComponent<hr::BoxCollider>();
      crates_.push_back(crate);
    }
    WarmUp();
  }
  void Frame(int) override {
    for (int i = 0; i < kGraphs; ++i) {
      hr::ControllerColliderHit hit;
      hit.controller = controller_[i];
      hit.gameObject = crates_[i];
      hit.collider = crates_[i]->GetComponent<hr::BoxCollider>();
      hit.rigidbody = crates_[i]->GetComponent<hr::Rigidbody>();
      hit.transform = &crates_[i]->GetTransform();
      hit.moveDirection = {1, 0, 0};
      hit.moveLength = 0.05f;
      controller_[i]->GetGameObject().SendMessage(hr::kOnControllerColliderHit, hit);
    }
    StepAll(wrappers_);
  }

private:
  std::vector<hr::CharacterController*> controller_;
  std::vector<hr::GameObject*> crates_;
  std::vector<push_Component*> wrappers_;
};

// A player in a car volume of `volumeName`, under a root with the car.
class LiftBench : public Bench {
protected:
  void Player(const hr::Collider& volume) {
    player_ = Object("First Person Controller", {0, 0.05f, 0});
    player_->AddComponent<hr::CharacterController>();
    volume_ = &volume;
  }
  void Report() { player_->SendMessage(hr::kOnTriggerStay, *volume_); }

  hr::GameObject* player_ = nullptr;
  const hr::Collider* volume_ = nullptr;
};

class TowerBench final : public LiftBench {
public:
  TowerBench() {
    hr::GameObject* root = Object("Lift", {0, 0, 0});
    Object("lift_active", {0, 0, 0}, root);
    hr::GameObject* floor = Object("Floor 1", {0, 3.2f, 0}, root);
    const hr::BoxCollider* middle = Volume("detect_lift_middle", {0, 3.2f, 0}, floor);
    Volume("detect_floor", {0, 3.2f, 3}, floor);
    Volume("detect_lift_1st", {0, 0, 0}, Object("Floor 0", {0, 0, 0}, root));
    Volume("detect_lift_last", {0, 6.4f, 0}, Object("Floor 2", {0, 6.4f, 0}, root));
    Player(*middle);
    for (int i = 0; i < kGraphs; ++i) {
      auto* wrapper = Object("Lift Graph", {20, 0, 0})->AddComponent<lift_make_your_lift_Component>();
      wrapper->BOTTOM.Set(hr::KeyCode::DownArrow);
      wrapper->TOP.Set(hr::KeyCode::UpArrow);
      wrappers_.push_back(wrapper);
    }
    WarmUp();
  }
  void Frame(int n) override {
    BeginFrame(n, n % 240 == 0 ? hr::KeyCode::UpArrow : hr::KeyCode::DownArrow, 120);
    Report();
    StepAll(wrappers_);
  }

private:
  std::vector<lift_make_your_lift_Component*> wrappers_;
};

class ModuleBench final : public LiftBench {
public:
  ModuleBench() {
    hr::GameObject* root = Object("Lift Module", {0, 0, 0});
    Object("lift_active", {0, 0, 0}, root);
    const hr::BoxCollider* ride = Volume("detect_lift_01", {0, 0, 0}, root);
    Volume("detect_lift_02", {0, 3.2f, 0}, root);
    Volume("detect_01", {0, 0, 3}, root);
    Volume("detect_02", {0, 3.2f, 3}, root);
    Player(*ride);
    for (int i = 0; i < kGraphs; ++i)
      wrappers_.push_back(Object("Module Graph", {20, 0, 0})->AddComponent<lift_module_Component>());
    WarmUp();
  }
  void Frame(int n) override {
    BeginFrame(n, hr::KeyCode::Mouse0, 120);
    Report();
    StepAll(wrappers_);
  }

private:
  std::vector<lift_module_Component*> wrappers_;
};

class DoorBench final : public Bench {
public:
  DoorBench() {
    visitor_ = Object("Visitor", {0, 0, -5})->AddComponent<hr::CharacterController>();
    runtime.BeginBatch();
    for (int i = 0; i < kGraphs; ++i) {
      hr::GameObject* door = Object("Door", {static_cast<float>(i) * 4.0f, 0, 0});
      door->AddComponent<hr::BoxCollider>()->isTrigger = true;
      auto* animation = door->AddComponent<hr::Animation>();
      animation->playAutomatically = false;
      for (const char* name : {"Idle", "Open", "Close"}) animation->clips.push_back(Clip(name));
      wrappers_.push_back(door->AddComponent<active_anim_Component>());
      doors_.push_back(door);
    }
    runtime.EndBatch();
    WarmUp();
  }
  void Frame(int n) override {
    const int phase = n % 60;
    if (phase == 0 || phase == 30) {
      const std::string_view message = phase == 0 ? hr::kOnTriggerEnter : hr::kOnTriggerExit;
      for (hr::GameObject* door : doors_) door->SendMessage(message, static_cast<const hr::Collider&>(*visitor_));
    }
    StepAll(wrappers_);
  }

private:
  static std::shared_ptr<hr::AnimationClip> Clip(const char* name) {
    auto clip = std::make_shared<hr::AnimationClip>();
    std::string error;
    clip->Parse(std::string(R"({"name": ")") + name +
                    R"(", "curves": [{"path": "", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 2, 0]]]}]})",
                error);
    return clip;
  }

  hr::CharacterController* visitor_ = nullptr;
  std::vector<hr::GameObject*> doors_;
  std::vector<active_anim_Component*> wrappers_;
};

template <class B> void BM_GraphFrame(benchmark::State& state) {
  B bench;
  int frame = 300;
  std::size_t frames = 0;
  long allocations = 0;
  const auto start = std::chrono::steady_clock::now();
  {
    const hr::test::AllocationCount count;
    for (auto _ : state) {
      bench.Frame(frame++);
      ++frames;
    }
    allocations = count.Get();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double perFrame = seconds / static_cast<double>(frames ? frames : 1);
  state.counters["us_per_graph_frame"] = perFrame * 1e6 / kGraphs;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames ? frames : 1);
}

BENCHMARK(BM_GraphFrame<PushBench>)->Name("push")->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_GraphFrame<TowerBench>)->Name("lift_make_your_lift")->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_GraphFrame<ModuleBench>)->Name("lift_module")->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_GraphFrame<DoorBench>)->Name("active_anim")->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
