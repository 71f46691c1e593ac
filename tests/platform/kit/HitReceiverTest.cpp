// Hit delivery: the struck object's components hear a hit in their order, typed receivers
// through ReceiveHit and the others by the "OnHit" message, each exactly once.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "platform/kit/CharacterHealth.h"
#include "platform/kit/HitReceiver.h"

namespace hr {
namespace {

using Heard = std::vector<std::string>;

int WarningsContaining(std::string_view text) {
  int count = 0;
  for (const std::string& line : Log::History()) {
    count += line.starts_with("[warning]") && line.find(text) != std::string::npos;
  }
  return count;
}

std::string Describe(const std::string& label, const Hit& hit) {
  return label + " " + std::to_string(static_cast<int>(hit.Damage));
}

// Listens by name, with the hit record.
struct NamedListener : Component {
  Heard* heard = nullptr;
  std::string label;
  void OnHit(const Hit& hit) { heard->push_back(Describe(label, hit)); }
};
// Listens by name without the record, as the enemy controller's alert does.
struct BareListener : Component {
  Heard* heard = nullptr;
  std::string label;
  void OnHit() { heard->push_back(label); }
};
// Listens by name to another payload: a hit is not for it.
struct MismatchedListener : Component {
  Heard* heard = nullptr;
  void OnHit(const float&) { heard->push_back("mismatched"); }
};
// A typed receiver that also answers "OnHit" by name, for scenes that send it.
struct TypedReceiver : Component, HitReceiver {
  Heard* heard = nullptr;
  std::string label;
  void ReceiveHit(const Hit& hit) override { heard->push_back(Describe(label, hit)); }
};

const auto kNamed = Registration<NamedListener>("TestNamedHitListener")
                        .Message<Hit>("OnHit", &NamedListener::OnHit);
const auto kBare = Registration<BareListener>("TestBareHitListener").Message("OnHit", &BareListener::OnHit);
const auto kMismatched = Registration<MismatchedListener>("TestMismatchedHitListener")
                             .Message<float>("OnHit", &MismatchedListener::OnHit);
const auto kTyped = Registration<TypedReceiver>("TestTypedHitReceiver")
                        .Message<Hit>("OnHit", &TypedReceiver::ReceiveHit);

class HitReceiverTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearHistory();
    object = runtime.CreateActiveScene("t").CreateObject("Target");
  }
  template <class T> T* Add(const std::string& label) {
    T* component = object->AddComponent<T>();
    component->heard = &heard;
    component->label = label;
    return component;
  }

  Runtime runtime;
  GameObject* object = nullptr;
  Heard heard;
};

TEST_F(HitReceiverTest, EachComponentHearsAHitOnceInItsOrderTypedOrByName) {
  Add<NamedListener>("a");
  Add<TypedReceiver>("b");
  Add<BareListener>("c");
  auto* health = object->AddComponent<CharacterHealth>();
  Add<TypedReceiver>("d");

  EXPECT_TRUE(DeliverHit(*object, Hit{{}, {}, 10.0f, {}}));
  EXPECT_EQ(heard, (Heard{"a 10", "b 10", "c", "d 10"}));
  EXPECT_FLOAT_EQ(health->Health, 90.0f);

  // Sent by name (a scene's or a test's message), the typed receivers still hear it, once.
  heard.clear();
  EXPECT_TRUE(object->SendMessage("OnHit", Hit{{}, {}, 5.0f, {}}));
  EXPECT_EQ(heard, (Heard{"a 5", "b 5", "c", "d 5"}));
  EXPECT_FLOAT_EQ(health->Health, 85.0f);
}

TEST_F(HitReceiverTest, WhatCannotTakeTheHitIsPassedOver) {
  object->AddComponent<MismatchedListener>()->heard = &heard;
  EXPECT_FALSE(DeliverHit(*object, Hit{}));
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(WarningsContaining("carries another payload than its handler takes"), 1);

  TypedReceiver* going = Add<TypedReceiver>("going");
  Add<NamedListener>("staying");
  runtime.Destroy(*going);
  EXPECT_TRUE(DeliverHit(*object, Hit{}));
  EXPECT_EQ(heard, (Heard{"staying 0"}));

  heard.clear();
  runtime.Destroy(*object);
  EXPECT_FALSE(DeliverHit(*object, Hit{}));
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace hr
