// Enemies at scale: a level of 200 static obstacles, the player and N enemy soldiers, each one
// running its whole frame: the enemy controller's decisions, the motor moving it through its
// character controller, and its gun. The player walks a small circle in a walled yard. Half the
// enemies are outside the wall, patrolling and looking for the player every frame (a sight ray
// that the wall blocks); the other half are in the yard, aware, keeping their distance from the
// moving player and firing at him.
//
// Beyond 1,000 enemies the whole yard grows with the crowd (by the square root of the count), so
// the crowd is as dense at 5,000 as at 1,000; spawns keep at least 1.5 m apart at every size.
//
// Reports microseconds per enemy-frame and milliseconds per frame, and the heap allocations of
// the steady-state frame. The goals: at most 1.5 us per enemy-frame at 1,000 enemies and 2.0 us
// at 5,000, none allocated.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <new>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "missions/combat/AIController.h"
#include "missions/combat/Gun.h"
#include "platform/kit/CharacterHealth.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/PlayerCharacter.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
constexpr int kObstacles = 200;
constexpr int kRingSegments = 120;    // the ring wall; the rest stand about as pillars
constexpr float kRingRadius = 32.0f;  // metres
constexpr float kPlayerCircleMetres = 3.0f;
constexpr float kWarmUpSeconds = 3.0f;
constexpr float kPi = 3.14159265f;
constexpr float kSpawnGap = 1.5f;  // metres between any two characters' spawns
constexpr int kBaseCrowd = 1000;   // the yard's size holds up to this many enemies

// The yard's scale for a crowd: 1 up to kBaseCrowd enemies, then as the square root of the count.
float YardScale(int enemies) {
  return enemies <= kBaseCrowd ? 1.0f : std::sqrt(static_cast<float>(enemies) / kBaseCrowd);
}

// The spawns taken so far, on a grid of kSpawnGap cells, so a new one is checked against its
// neighbours only.
class SpawnGrid {
public:
  bool Free(const hr::Vec3& at) const {
    const int cx = Cell(at.x), cz = Cell(at.z);
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        const auto found = cells_.find(Key(cx + dx, cz + dz));
        if (found == cells_.end()) continue;
        for (const hr::Vec3& other : found->second) {
          const float x = other.x - at.x, z = other.z - at.z;
          if (x * x + z * z < kSpawnGap * kSpawnGap) return false;
        }
      }
    return true;
  }
  void Take(const hr::Vec3& at) { cells_[Key(Cell(at.x), Cell(at.z))].push_back(at); }

private:
  static int Cell(float v) { return static_cast<int>(std::floor(v / kSpawnGap)); }
  static long long Key(int x, int z) { return (static_cast<long long>(x) << 32) ^ static_cast<unsigned>(z); }
  std::unordered_map<long long, std::vector<hr::Vec3>> cells_;
};

// Walks the player around the yard's centre, so the enemies keep adjusting their distance.
class CircleWalk : public hr::Component {
public:
  void OnUpdate() override {
    auto* motor = GetGameObject().GetComponent<hr::CharacterMotor>();
    const hr::Vec3 at = GetTransform().GetPosition();
    motor->SetMovement({-at.z, 0.0f, at.x}, 0.5f);  // tangent to the circle through it
  }
};
const auto kCircleWalk = hr::Registration<CircleWalk>("BenchCircleWalk");

hr::GameObject* Box(hr::Scene& scene, const char* name, const hr::Vec3& position,
                    const hr::Vec3& size, float yaw = 0.0f) {
  hr::GameObject* object = scene.CreateObject(name);
  object->GetTransform().SetPosition(position);
  object->GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
  object->AddComponent<hr::BoxCollider>()->size = size;
  return object;
}

hr::GameObject* Character(hr::Scene& scene, const char* name, const hr::Vec3& position) {
  hr::GameObject* body = scene.CreateObject(name);
  body->GetTransform().SetPosition(position);
  auto* capsule = body->AddComponent<hr::CharacterController>();
  capsule->radius = 0.35f;
  capsule->height = 1.8f;
  capsule->center = {0.0f, 0.9f, 0.0f};
  auto* health = body->AddComponent<hr::CharacterHealth>();
  health->Health = health->MaxHealth = 1e9f;  // nobody dies: the crowd stays the same
  return body;
}

// The level: ground, the ring wall, pillars inside and out; the player at the centre.
void BuildLevel(hr::Runtime& runtime, hr::Scene& scene, float scale, SpawnGrid& spawns) {
  hr::Random& random = runtime.GetRandom();
  Box(scene, "Ground", {0.0f, -0.5f, 0.0f}, {400.0f, 1.0f, 400.0f});
  const float ring = kRingRadius * scale;
  const float segment = 2.0f * kPi * ring / kRingSegments;
  for (int i = 0; i < kRingSegments; ++i) {
    const float angle = 2.0f * kPi * static_cast<float>(i) / kRingSegments;
    const hr::Vec3 at(std::sin(angle) * ring, 1.6f, std::cos(angle) * ring);
    Box(scene, "Wall", at, {segment * 1.2f, 3.2f, 0.4f}, glm::degrees(angle));
  }
  for (int i = kRingSegments; i < kObstacles; ++i) {
    const float angle = random.Range(0.0f, 2.0f * kPi);
    // Half the pillars inside the ring, half outside.
    const float radius = scale * ((i % 2 == 0) ? random.Range(8.0f, 28.0f) : random.Range(36.0f, 70.0f));
    Box(scene, "Pillar", {std::sin(angle) * radius, 1.6f, std::cos(angle) * radius}, {1.0f, 3.2f, 1.0f});
  }

  const hr::Vec3 start(kPlayerCircleMetres, 0.0f, 0.0f);
  spawns.Take(start);
  hr::GameObject* player = Character(scene, "Player", start);
  player->SetTag("Player");
  player->AddComponent<hr::CharacterMotor>();
  player->AddComponent<hr::PlayerCharacter>();
  player->AddComponent<CircleWalk>();
}

void AddEnemy(hr::Runtime& runtime, hr::Scene& scene, int index, float scale, SpawnGrid& spawns) {
  hr::Random& random = runtime.GetRandom();
  const bool inside = index % 2 == 1;
  float radius = 0.0f;
  hr::Vec3 at;
  do {  // a free spot: the crowd fills well under the yard's packing limit at this gap
    const float angle = random.Range(0.0f, 2.0f * kPi);
    radius = scale * (inside ? random.Range(5.0f, 29.0f) : random.Range(35.0f, 65.0f));
    at = hr::Vec3(std::sin(angle) * radius, 0.0f, std::cos(angle) * radius);
  } while (!spawns.Free(at));
  spawns.Take(at);

  hr::GameObject* body = Character(scene, "Enemy", at);
  body->SetTag("Enemy");
  body->SetActive(false);  // fields first, then the wake-up
  // Facing the player: the outside ones keep looking through the wall.
  body->GetTransform().SetEulerAngles({0.0f, glm::degrees(std::atan2(-at.x, -at.z)), 0.0f});
  hr::GameObject* rifle = scene.CreateObject("Rifle", &body->GetTransform());
  rifle->GetTransform().SetLocalPosition({0.25f, 1.4f, 0.3f});
  auto* gun = rifle->AddComponent<Gun>();
  gun->Character = body;
  gun->RayLayer = hr::LayerMask::All();
  gun->Rate = 4.0f;
  gun->Clip = gun->ClipSize = 1 << 30;  // no reload pauses in the measured frames
  auto* motor = body->AddComponent<hr::CharacterMotor>();
  motor->Weapons = {nullptr, rifle};
  motor->AlwaysFaceLookTarget = true;
  motor->FlinchSeconds = 0.0f;
  auto* enemy = body->AddComponent<AIController>();
  enemy->weapon = 1;
  enemy->Look = true;
  enemy->Fire = true;
  enemy->SightDistance = 100.0f * scale;
  enemy->NoticeDistance = 3.0f;
  // Each holds about the distance it starts at: the crowd spreads over the yard instead of
  // piling up on one ring around the player.
  enemy->MinStandDistance = std::max(radius - 1.5f, 3.0f);
  enemy->MaxStandDistance = radius + 1.5f;
  if (!inside) {
    // Deaf to the comrades' alarm: only the wall keeps it from the fight.
    enemy->FriendHurtDistance = 0.0f;
    // A patrol whose legs outlast the run: it walks the whole time, looking for the player.
    hr::GameObject* a = scene.CreateObject("PatrolA");
    a->GetTransform().SetPosition(at + hr::Vec3(4.0f, 0.0f, 0.0f));
    hr::GameObject* b = scene.CreateObject("PatrolB");
    b->GetTransform().SetPosition(at - hr::Vec3(4.0f, 0.0f, 0.0f));
    enemy->targetobj = a;
    enemy->back = b;
    enemy->pathdictance = 1e6f;
  }
  body->SetActive(true);
  if (inside) body->SendMessage("OnHit");  // aware from the start: fights
}

void BM_EnemyFrame(benchmark::State& state) {
  hr::Log::SetEcho(false);
  const int enemies = static_cast<int>(state.range(0));
  hr::Runtime runtime(7);
  hr::Scene& scene = runtime.CreateActiveScene("bench");
  const float scale = YardScale(enemies);
  SpawnGrid spawns;
  runtime.BeginBatch();
  BuildLevel(runtime, scene, scale, spawns);
  runtime.EndBatch();
  for (int i = 0; i < enemies; ++i) AddEnemy(runtime, scene, i, scale, spawns);
  for (float t = 0.0f; t < kWarmUpSeconds; t += kFrameSeconds) runtime.Tick(kFrameSeconds);
  hr::Log::ClearHistory();

  std::size_t frames = 0;
  std::size_t allocations = 0;
  const double cpuStart = ThreadCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  {
    const hr::test::AllocationCount count;
    for (auto _ : state) {
      runtime.Tick(kFrameSeconds);
      ++frames;
    }
    allocations = static_cast<std::size_t>(count.Get());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpuSeconds = ThreadCpuSeconds() - cpuStart;

  int aware = 0;
  double shots = 0.0;
  runtime.ForEach<AIController>([&](AIController& enemy) {
    aware += enemy.IsAware();
    const auto* motor = enemy.GetGameObject().GetComponent<hr::CharacterMotor>();
    const Gun* gun = motor && motor->Weapons.size() > 1 && motor->Weapons[1]
                         ? motor->Weapons[1]->GetComponent<Gun>()
                         : nullptr;
    if (gun) shots += static_cast<double>(gun->ClipSize - gun->Clip);
  });

  const double perFrame = seconds / static_cast<double>(frames ? frames : 1);
  state.counters["us_per_enemy_frame"] = perFrame * 1e6 / enemies;
  // The same on this thread's own clock: time the machine gave to other programs is left out.
  state.counters["cpu_us_per_enemy_frame"] =
      cpuSeconds * 1e6 / static_cast<double>(frames ? frames : 1) / enemies;
  state.counters["ms_per_frame"] = perFrame * 1e3;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(frames ? frames : 1);
  state.counters["aware"] = aware;
  // Shots per second of game time, warm-up included.
  state.counters["shots_per_s"] =
      shots / (kWarmUpSeconds + static_cast<double>(frames) * kFrameSeconds);
}

BENCHMARK(BM_EnemyFrame)->Arg(50)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
