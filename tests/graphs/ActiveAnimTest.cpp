// The animation trigger: every entry plays the owner's second clip forwards, every exit plays it
// backwards from its end; nothing counts the bodies inside. Owners with too few clips play
// nothing, and an exit before any entry finds no clip.
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/physics/CharacterController.h"
#include "graphs/active_anim.h"
#include "tests/graphs/GraphsFixture.h"

namespace hr::test {
namespace {

// A one-second clip sliding the child "Panel" from x = 0 to x = 2.
std::shared_ptr<AnimationClip> Slide(const std::string& name) {
  auto clip = std::make_shared<AnimationClip>();
  std::string error;
  EXPECT_TRUE(clip->Parse(R"({"name": ")" + name + R"(", "curves": [{"path": "Panel",
      "property": "position", "keys": [[0, [0, 0, 0]], [1, [2, 0, 0]]]}]})", error)) << error;
  return clip;
}

class ActiveAnimTest : public GraphsTest {
protected:
  // A door at the origin with a trigger volume, the given clips and the graph.
  void Build(const std::vector<std::string>& clipNames) {
    runtime.BeginBatch();  // as a scene load: the clips are set before the components wake
    door = Volume("Door", {0, 0, 0}, nullptr, {3, 3, 3});
    panel = Object("Panel", {0, 0, 0}, door);
    animation = door->AddComponent<Animation>();
    animation->playAutomatically = false;
    for (const std::string& name : clipNames) animation->clips.push_back(Slide(name));
    graph = door->AddComponent<active_anim_Component>();
    visitor = Object("Visitor", {0, 0, 9});
    other = Object("Other", {0, 0, 9});
    runtime.EndBatch();
    Frames(1);
  }
  const AnimationState* Open() { return animation->GetState("Open"); }
  float PanelX() const { return panel->GetTransform().GetLocalPosition().x; }

  GameObject* door = nullptr;
  GameObject* panel = nullptr;
  GameObject* visitor = nullptr;
  GameObject* other = nullptr;
  Animation* animation = nullptr;
  active_anim_Component* graph = nullptr;
};

TEST_F(ActiveAnimTest, TheFirstOfTwoBodiesLeavingPlaysTheClipBackwards) {
  Build({"Idle", "Open", "Close"});
  Enter(*door, *visitor);
  EXPECT_TRUE(Open()->playing) << "the second clip of three";
  EXPECT_FALSE(animation->GetState("Idle")->playing);
  EXPECT_EQ(graph->ExposedVariables->local_3, (std::vector<std::string>{"Idle", "Open", "Close"}));
  EXPECT_EQ(graph->ExposedVariables->local_4, "Open");
  Seconds(1.2f);
  EXPECT_FLOAT_EQ(PanelX(), 2.0f);
  Enter(*door, *other);  // plays forwards again (already at its end)
  Seconds(1.2f);
  Exit(*door, *visitor);  // the other body is still inside
  EXPECT_TRUE(Open()->playing);
  EXPECT_FLOAT_EQ(Open()->speed, -1.0f);
  Seconds(1.2f);
  EXPECT_NEAR(PanelX(), 0.0f, 1e-4f);
}

TEST_F(ActiveAnimTest, AnExitMidPlayJumpsToTheEndAndRunsBackFromThere) {
  Build({"Idle", "Open"});
  Enter(*door, *visitor);
  Seconds(0.3f);
  ASSERT_NEAR(PanelX(), 0.6f, 0.05f);
  Exit(*door, *visitor);
  EXPECT_FLOAT_EQ(Open()->time, 1.0f);
  Frames(1);
  EXPECT_NEAR(PanelX(), 2.0f - 0.04f, 1e-3f) << "from the end, not from where it was";
  Seconds(1.2f);
  EXPECT_NEAR(PanelX(), 0.0f, 1e-4f);
  EXPECT_FALSE(Open()->playing);
}

TEST_F(ActiveAnimTest, AnOwnerWithOneClipPlaysNothing) {
  Build({"Open"});
  Enter(*door, *visitor);
  EXPECT_FALSE(Open()->playing);
  EXPECT_EQ(LinesWith("[warning] vscript: active_anim.graph: Get Object From List (5) on Door: index 1 is "
                      "outside the list of 1 entries; the rest of the chain skipped"),
            1);
  EXPECT_EQ(graph->ExposedVariables->local_4, "") << "4 keeps its old value";
}

TEST_F(ActiveAnimTest, AnExitBeforeAnyEntryPlaysNothing) {
  Build({"Idle", "Open"});
  Exit(*door, *visitor);
  EXPECT_FALSE(Open()->playing);
  EXPECT_EQ(LinesWith("Get Animation State (8) on Door: Door has no clip \"\"; the rest of the chain skipped"), 1);
}

TEST_F(ActiveAnimTest, ABodyWalkingThroughTheVolumeOpensAndClosesIt) {
  Build({"Idle", "Open"});
  GameObject* floor = Object("Floor", {0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
  GameObject* walker = Object("Walker", {0, 0, -6});
  auto* controller = walker->AddComponent<CharacterController>();
  controller->center = {0, 1, 0};
  bool opened = false;
  for (int frame = 0; frame < 150; ++frame) {  // 12 m at 4 m/s, through the 3 m volume
    controller->Move({0, -0.01f, 0.08f});
    Frames(1);
    opened = opened || (Open()->playing && Open()->speed > 0.0f);
  }
  EXPECT_TRUE(opened);
  EXPECT_NEAR(PanelX(), 0.0f, 1e-4f) << "closed again after it left";
}

}  // namespace
}  // namespace hr::test
