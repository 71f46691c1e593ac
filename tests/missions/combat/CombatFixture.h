// A small scene for the combat tests: a runtime with an empty active scene, boxes and capsules
// for rays to meet, and frame ticks at a chosen rate.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "platform/kit/Hit.h"
#include "missions/GameKitHooks.h"

namespace combat_test {

inline constexpr float kFrame = 1.0f / 60.0f;

// Counts what an object hears of the combat messages.
class MessageLog : public hr::Component {
public:
  std::vector<hr::Hit> hits;
  int startGunFire = 0;
  int stopGunFire = 0;

  void OnHit(const hr::Hit& hit) { hits.push_back(hit); }
  void OnStartGunFire() { ++startGunFire; }
  void OnStopGunFire() { ++stopGunFire; }
};

class CombatTest : public ::testing::Test {
protected:
  void SetUp() override {
    hr::Log::SetEcho(false);
    hr::Log::ClearHistory();
    missions::InstallGameKitHooks(runtime);
    scene = &runtime.CreateActiveScene("combat");
  }

  hr::GameObject* Object(const std::string& name, const hr::Vec3& position,
                         hr::GameObject* parent = nullptr) {
    hr::GameObject* object = scene->CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    object->GetTransform().SetPosition(position);
    return object;
  }
  hr::GameObject* Box(const std::string& name, const hr::Vec3& position, const hr::Vec3& size,
                      bool trigger = false) {
    hr::GameObject* object = Object(name, position);
    auto* box = object->AddComponent<hr::BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return object;
  }
  // Ticks whole frames of `frameSeconds` until `seconds` have passed.
  void Run(float seconds, float frameSeconds = kFrame) {
    const int frames = static_cast<int>(seconds / frameSeconds + 0.5f);
    for (int i = 0; i < frames; ++i) runtime.Tick(frameSeconds);
  }
  std::size_t CountLog(const std::string& line) const {
    std::size_t count = 0;
    for (const std::string& printed : hr::Log::History()) count += printed == line;
    return count;
  }

  hr::Runtime runtime;
  hr::Scene* scene = nullptr;
};

}  // namespace combat_test
