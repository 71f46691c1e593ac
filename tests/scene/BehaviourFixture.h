// The small world the scene behaviours are tried in: a runtime with an active scene and an input
// service fed by the test, frames of a tenth of a second, and the warnings they print.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"

namespace scene_test {

class BehaviourFixture : public ::testing::Test {
protected:
  static constexpr float kFrame = 0.1f;  // seconds; five fixed steps

  void SetUp() override {
    hr::Log::SetEcho(false);
    hr::Log::ClearHistory();
    scene = &runtime.CreateActiveScene("behaviours");
    runtime.SetService<hr::InputState>(&input);
  }
  void TearDown() override { runtime.SetService<hr::InputState>(nullptr); }

  hr::GameObject& Make(const char* name, const hr::Vec3& position = hr::Vec3(0.0f)) {
    hr::GameObject* object = scene->CreateObject(name);
    object->GetTransform().SetPosition(position);
    return *object;
  }
  // One frame of `seconds` with the keys held as they are.
  void Frame(float seconds = kFrame) {
    input.BeginFrame();
    runtime.Tick(seconds);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // Runs frames until game time reaches `seconds` (within a hundredth).
  void RunUntil(double seconds) {
    while (runtime.GetTime().time < seconds - 0.01) Frame();
  }
  // How many log lines contain `text`.
  static int Lines(std::string_view text) {
    int count = 0;
    for (const std::string& line : hr::Log::History()) count += line.find(text) != std::string::npos;
    return count;
  }

  hr::Runtime runtime;
  hr::Scene* scene = nullptr;
  hr::InputState input;
};

// Vectors equal to a millimetre.
inline void ExpectNear(const hr::Vec3& actual, const hr::Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

}  // namespace scene_test
