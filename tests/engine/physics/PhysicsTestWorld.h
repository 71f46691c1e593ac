// A physics world with one-line helpers for building small test scenes.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace hr::test {

inline constexpr float kStep = 0.02f;

// Options of a test body; the defaults make a static solid on layer 0.
struct BodySetup {
  BodyKind kind = BodyKind::Static;
  bool trigger = false;
  int layer = 0;
  std::uint64_t user = 0;
  std::uint32_t owner = 0;
  float massKg = 1.0f;
  bool useGravity = true;
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  const char* name = "body";
};

// An event seen during Steps(), with the step it came from (0-based).
struct SeenEvent {
  int step = 0;
  PhysicsEvent event;
};

class PhysicsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearHistory();
  }

  BodyId Add(const ShapeDesc& shape, glm::vec3 position, const BodySetup& setup = {}) {
    BodyDesc desc;
    desc.kind = setup.kind;
    desc.shapes = {&shape, 1};
    desc.isTrigger = setup.trigger;
    desc.position = position;
    desc.rotation = setup.rotation;
    desc.layer = setup.layer;
    desc.userData = setup.user;
    desc.owner = setup.owner;
    desc.massKg = setup.massKg;
    desc.useGravity = setup.useGravity;
    desc.name = setup.name;
    return world.CreateBody(desc);
  }

  BodyId Box(glm::vec3 position, glm::vec3 halfExtents, const BodySetup& setup = {}) {
    return Add(ShapeDesc::Box(halfExtents), position, setup);
  }

  BodyId Ball(glm::vec3 position, float radius, const BodySetup& setup = {}) {
    return Add(ShapeDesc::Sphere(radius), position, setup);
  }

  // A wide static floor whose top is at y = topY.
  BodyId Ground(float topY = 0.0f, const BodySetup& setup = {}) {
    return Box({0.0f, topY - 0.5f, 0.0f}, {100.0f, 0.5f, 100.0f}, setup);
  }

  // Steps n times, keeping every event in the order it came.
  std::vector<SeenEvent> Steps(int n, float dt = kStep) {
    std::vector<SeenEvent> seen;
    for (int i = 0; i < n; ++i) {
      world.Step(dt);
      for (const PhysicsEvent& e : world.Events()) seen.push_back({i, e});
    }
    return seen;
  }

  glm::vec3 PositionOf(BodyId id) const {
    glm::vec3 position(0.0f);
    glm::quat rotation;
    world.GetBodyPose(id, position, rotation);
    return position;
  }

  static std::vector<SeenEvent> OfKind(const std::vector<SeenEvent>& seen, PhysicsEventKind kind) {
    std::vector<SeenEvent> out;
    for (const SeenEvent& s : seen)
      if (s.event.kind == kind) out.push_back(s);
    return out;
  }

  static bool Involves(const PhysicsEvent& e, BodyId id) { return e.a == id || e.b == id; }

  // How many log lines contain `text`.
  static int LogLinesWith(const std::string& text) {
    int count = 0;
    for (const std::string& line : Log::History())
      if (line.find(text) != std::string::npos) ++count;
    return count;
  }

  PhysicsWorld world;
};

}  // namespace hr::test
