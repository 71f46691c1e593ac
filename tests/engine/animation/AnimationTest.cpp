// Clip animation and the animator: timing, wrap modes, reverse play, layers and parameters.
#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace hr {
namespace {

// A one-second clip moving the child "Door" from x = 0 to x = 2.
std::shared_ptr<AnimationClip> SlideClip(const std::string& name, WrapMode mode = WrapMode::Once) {
  auto clip = std::make_shared<AnimationClip>();
  std::string error;
  // The name is spliced in unescaped between two raw strings, so a quote in it would break the
  // JSON. The keys lie one second and 2 units apart, so the door's x reads as twice the clip time.
  EXPECT_TRUE(clip->Parse(R"({"name": ")" + name + R"(", "curves": [{"path": "Door",
      "property": "position", "keys": [[0, [0, 0, 0]], [1, [2, 0, 0]]]}]})", error)) << error;
  clip->wrapMode = mode;
  return clip;
}

class AnimationTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    Scene& scene = runtime.CreateActiveScene("t");
    GameObject* root = scene.CreateObject("Gate");
    door = scene.CreateObject("Door", &root->GetTransform());
    animation = root->AddComponent<Animation>();
    animation->playAutomatically = false;
    animation->clips = {SlideClip("Idle"), SlideClip("Open"), SlideClip("Spin", WrapMode::Loop)};
    // Called by hand after playAutomatically and the clips are set, so the set-up sees both. With
    // automatic play off, each test chooses what runs.
    animation->OnCreate();
  }
  float DoorX() const { return door->GetTransform().GetLocalPosition().x; }
  void Run(float seconds) {
    // The added half rounds to the nearest frame, so float error in the product cannot drop one:
    // 0.25 s gives 15 frames and 0.6 s gives 36.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) runtime.Tick(1.0f / 60);
  }

  Runtime runtime;
  GameObject* door = nullptr;
  Animation* animation = nullptr;
};

TEST_F(AnimationTest, ClipsKeepTheirOrderAndPlayByName) {
  EXPECT_EQ(animation->GetClipNames(), (std::vector<std::string>{"Idle", "Open", "Spin"}));
  ASSERT_TRUE(animation->Play("Open"));
  Run(0.5f);
  // One frame moves the door 2/60, about 0.033, so the tolerance forgives being one frame off but
  // not two.
  EXPECT_NEAR(DoorX(), 1.0f, 0.05f);
  EXPECT_TRUE(animation->IsPlaying("Open"));
  Run(0.6f);
  EXPECT_FLOAT_EQ(DoorX(), 2.0f);  // a once clip keeps its last pose
  EXPECT_FALSE(animation->IsPlaying("Open"));
  EXPECT_FALSE(animation->Play("Missing"));
}

TEST_F(AnimationTest, ANegativeSpeedFromTheEndPlaysBackwardsToTheStart) {
  AnimationState* open = animation->GetState("Open");
  ASSERT_NE(open, nullptr);
  animation->Play("Open");
  Run(0.25f);
  // Reversing mid-way jumps to the end first, as the trigger graph asks.
  open->speed = -1.0f;
  // A negative speed counts down from the current time, so the time has to be put at the end, 1 s.
  // A quarter second later it is 0.75 s, which puts the door at 1.5.
  open->time = open->GetLength();
  animation->Play("Open");
  Run(0.25f);
  EXPECT_NEAR(DoorX(), 1.5f, 0.05f);
  Run(1.0f);
  EXPECT_FLOAT_EQ(DoorX(), 0.0f);
  EXPECT_FALSE(open->playing);
}

TEST_F(AnimationTest, PlayingStopsOtherClipsOfTheSameLayer) {
  animation->Play("Spin");
  animation->Play("Open");
  EXPECT_FALSE(animation->IsPlaying("Spin"));
  // Until here both clips share a layer, which is why Open stopped Spin. On layer 1 Spin starts
  // without stopping Open.
  animation->GetState("Spin")->layer = 1;
  animation->Play("Spin");
  EXPECT_TRUE(animation->IsPlaying("Open"));
}

TEST(WrapTimeTest, EachModeMapsTheRunningTime) {
  struct Case {
    WrapMode mode;
    float time;
    float expected;
  };
  // The length is 1. Loop keeps the part within one length, also below zero: -0.25 becomes 0.75.
  // PingPong runs back on every second pass, so 1.25 gives 0.75 and 2.25 gives 0.25 again. Clamp
  // and Once stop at the ends.
  const Case cases[] = {{WrapMode::Loop, 2.5f, 0.5f},     {WrapMode::Loop, -0.25f, 0.75f},
                        {WrapMode::PingPong, 1.25f, 0.75f}, {WrapMode::PingPong, 2.25f, 0.25f},
                        {WrapMode::Clamp, 3.0f, 1.0f},     {WrapMode::Once, -1.0f, 0.0f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(WrapTime(c.time, 1.0f, c.mode), c.expected, 1e-5f) << static_cast<int>(c.mode);
  }
}

TEST(AnimatorTest, StatesByNameOnLayersAndBoolParameters) {
  Log::SetEcho(false);
  Runtime runtime;
  GameObject* player = runtime.CreateActiveScene("t").CreateObject("Player");
  Animator* animator = player->AddComponent<Animator>();
  AnimatorStateDef idle, jump;
  idle.name = "Idle";
  jump.name = "JumpBig";
  animator->layers = {AnimatorLayerDef{"Base", "Idle", {idle, jump}}};
  animator->OnCreate();
  EXPECT_EQ(animator->GetCurrentState(0), "Idle");
  animator->Play("JumpBig", 0);
  runtime.Tick(0.5f);
  EXPECT_TRUE(animator->IsInState(0, "JumpBig"));
  EXPECT_NEAR(animator->GetStateTime(0), 1.0f / 3.0f, 1e-4f);  // a long frame counts 1/3 s
  // Neither an unknown state nor a layer that does not exist may disturb the state playing on
  // layer 0.
  animator->Play("Missing", 0);
  animator->Play("JumpBig", 4);
  EXPECT_TRUE(animator->IsInState(0, "JumpBig"));

  EXPECT_FALSE(animator->GetBool("Carry"));
  animator->SetBool("Carry", true);
  EXPECT_TRUE(animator->GetBool("Carry"));
}

}  // namespace
}  // namespace hr
