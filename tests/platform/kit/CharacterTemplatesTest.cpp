// The character templates of content/templates/characters: each makes a whole character that
// stands on the floor in its colours, and the four player models differ in silhouette.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

#include "engine/animation/Animator.h"
#include "engine/animation/SkeletonAnimator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scenes/Template.h"
#include "platform/kit/CharacterAnimation.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/HeldProp.h"
#include "platform/kit/CharacterPose.h"
#include "platform/kit/HumanoidBody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "platform/kit/PlayerCharacter.h"

namespace hr {
namespace {

// Teal: green and blue over red.
bool IsTeal(const glm::vec4& c) { return c.g > 1.8f * c.r && c.b > 1.8f * c.r && c.g > 0.3f; }

// The colour of the modelled body's suit (its first submesh): the skin material set on it, else
// the model's own.
glm::vec4 SuitColour(const GameObject& character) {
  const Transform* body = character.GetTransform().Find("Body");
  const auto* renderer = body ? body->GetGameObject().GetComponent<SkinnedMeshRenderer>() : nullptr;
  // A missing body, renderer or model gives zero, which IsTeal rejects because 0 > 0 is false.
  if (!renderer || !renderer->model || renderer->model->parts.empty()) return glm::vec4(0.0f);
  const Material* suit = !renderer->materials.empty() && renderer->materials[0]
                             ? renderer->materials[0].get()
                             : renderer->model->parts[0].materials[0].get();
  return suit ? suit->GetColor(Material::kColor) : glm::vec4(0.0f);
}

// Gives 0 when there is no body or model, so the lower bound of 1500 in the template test also
// catches a missing mesh.
std::uint32_t ModelTriangles(const GameObject& character) {
  const Transform* body = character.GetTransform().Find("Body");
  const auto* renderer = body ? body->GetGameObject().GetComponent<SkinnedMeshRenderer>() : nullptr;
  return renderer && renderer->model ? renderer->model->GetTriangleCount(0) : 0;
}

// Gives each test its own runtime with the content roots and a floor whose top is at y = 0. Tests
// place characters with Make, then call Run to let them settle or animate before checking them.
class CharacterTemplatesTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    // Tests scan the whole history for warnings and errors, so it must hold only lines logged
    // since this point, loading included.
    Log::ClearHistory();
    runtime.GetAssets().AddRoot(std::string(HR_SOURCE_DIR) + "/content");
    runtime.GetAssets().AddRoot(HR_GENERATED_CONTENT_DIR);  // the characters' sounds
    scene = &runtime.CreateActiveScene("t");
    GameObject* floor = scene->CreateObject("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {50, 1, 50};
  }
  // Returns null when the template does not load, so callers assert on the result before using it.
  // The rotation passed on is the identity.
  GameObject* Make(const std::string& path, const Vec3& position) {
    const auto tmpl = runtime.GetAssets().Load<Template>(path);
    if (!tmpl) return nullptr;
    return tmpl->Instantiate(*scene, position, Quat(1, 0, 0, 0));
  }
  void Run(float seconds) {
    // Rounding in t can add a tick, so the times passed here are waits with some margin, not exact
    // frame counts.
    for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) runtime.Tick(1.0f / 60.0f);
  }

  Runtime runtime;
  Scene* scene = nullptr;
};

TEST_F(CharacterTemplatesTest, EachTemplateMakesAWholeCharacterStandingOnTheFloor) {
  struct Case {
    const char* path;
    bool player;
  };
  const Case cases[] = {{"templates/characters/player_model_0.json", true},
                        {"templates/characters/player_model_1.json", true},
                        {"templates/characters/player_model_2.json", true},
                        {"templates/characters/player_model_3.json", true},
                        {"templates/characters/enemy_soldier.json", false}};
  float x = -6.0f;
  for (const Case& c : cases) {
    // x grows before it is used, so the five stand at -3.5, -1, 1.5, 4 and 6.5, apart from each
    // other and well within the 50 wide floor. They start 0.3 above it and have to drop.
    GameObject* character = Make(c.path, {x += 2.5f, 0.3f, 0});
    // The last log line is added to the failure message, as it may tell why the load failed; the
    // empty check keeps back() valid.
    ASSERT_NE(character, nullptr) << c.path << ": " << (Log::History().empty() ? "" : Log::History().back());
    EXPECT_EQ(character->GetComponent<PlayerCharacter>() != nullptr, c.player) << c.path;
    EXPECT_EQ(character->GetTag(), c.player ? "Player" : "Enemy") << c.path;
    ASSERT_NE(character->GetComponent<CharacterMotor>(), nullptr) << c.path;
    ASSERT_NE(character->GetComponent<CharacterPose>(), nullptr) << c.path;
    // No tick has run yet, so the body has to be built by the time Instantiate returns.
    ASSERT_TRUE(character->GetComponent<HumanoidBody>()->IsBuilt()) << c.path;
    EXPECT_EQ(character->GetComponent<CharacterController>()->height, 1.8f) << c.path;
    // The modelled body: teal suits for the players, not for the enemy, within the budget.
    EXPECT_EQ(IsTeal(SuitColour(*character)), c.player) << c.path;
    EXPECT_GE(ModelTriangles(*character), 1500u) << c.path;
    EXPECT_LE(ModelTriangles(*character), 3000u) << c.path;
  }
  // Time for the drop from 0.3 to the floor before grounding and height are checked.
  Run(1.0f);
  std::vector<CharacterMotor*> motors;
  runtime.ForEach<CharacterMotor>([&](CharacterMotor& motor) { motors.push_back(&motor); });
  // Each of the five was already seen to have a motor, so a total of five also shows that no
  // template brings a second one.
  ASSERT_EQ(motors.size(), 5u);
  for (const CharacterMotor* motor : motors) {
    EXPECT_TRUE(motor->IsGrounded()) << motor->GetGameObject().GetName();
    EXPECT_NEAR(motor->GetTransform().GetPosition().y, 0.0f, 0.03f) << motor->GetGameObject().GetName();
  }
  for (const std::string& line : Log::History()) {
    EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
    EXPECT_EQ(line.find("[warning]"), std::string::npos) << line;
  }
}

// A jump zone plays "JumpBig" on the character's Animator: every template has the state, so
// the modelled body plays its clip, then goes back to standing.
TEST_F(CharacterTemplatesTest, ABigJumpPlaysItsClipThenTheBodyStandsAgain) {
  for (const char* path : {"templates/characters/player_model_0.json", "templates/characters/player_model_3.json",
                           "templates/characters/enemy_soldier.json"}) {
    // Each pass uses the same spot, which is why the character is destroyed at the end of the
    // loop.
    GameObject* character = Make(path, {0, 0.3f, 0});
    ASSERT_NE(character, nullptr) << path;
    Run(0.5f);
    const auto* glue = character->GetComponent<CharacterAnimation>();
    const Transform* body = character->GetTransform().Find("Body");
    // The glue sits on the character itself and the skeleton animator on its Body child; both are
    // dereferenced below.
    ASSERT_TRUE(glue && body) << path;
    const auto* clips = body->GetGameObject().GetComponent<SkeletonAnimator>();
    ASSERT_NE(clips, nullptr) << path;
    // Standing must be seen before the jump, or finding "Idle" at the end would not show a return
    // to it.
    EXPECT_STREQ(glue->GetBodyState(), "Idle") << path;

    // Played on the character's own Animator, while the checks read the glue's state and the clip
    // on the Body child. They pass only if the state is carried from one to the other.
    character->GetComponent<Animator>()->Play("JumpBig");
    Run(0.2f);
    EXPECT_STREQ(glue->GetBodyState(), "JumpBig") << path;
    EXPECT_EQ(clips->GetCurrentClip(0), "JumpBig") << path;
    // About 1.7 seconds after Play the jump must be over, with no further call to end it.
    Run(1.5f);
    EXPECT_STREQ(glue->GetBodyState(), "Idle") << path;
    runtime.Destroy(*character);
    // Ticks once more after Destroy, so the old character is gone before the next is made in its
    // place.
    Run(0.1f);
  }
  for (const std::string& line : Log::History()) EXPECT_EQ(line.find("[warning]"), std::string::npos) << line;
}

// A prop held by a modelled body without a motor (the title's hero and its rifle) stays in the
// hand's grip as the body moves; without a body it stays put, with one line.
TEST_F(CharacterTemplatesTest, AHeldPropFollowsTheBodysGripSocket) {
  GameObject* hero = scene->CreateObject("Hero");
  // The renderer is put straight on the hero, with no Body child, motor or character template, so
  // the prop can depend only on the renderer and its joints.
  auto* body = hero->AddComponent<SkinnedMeshRenderer>();
  body->model = runtime.GetAssets().Load<Model>("models/player0.glb");
  hero->AddComponent<SkeletonAnimator>()->clip = "Idle";
  GameObject* rifle = scene->CreateObject("Rifle");
  rifle->AddComponent<HeldProp>()->Body = body;
  GameObject* loose = scene->CreateObject("Loose");
  // Body is left null here on purpose, for the case of a prop with nothing to follow.
  loose->AddComponent<HeldProp>();
  Run(0.3f);
  // Moved after the prop has had time to attach, so a rifle placed only once would be left behind
  // near the origin.
  hero->GetTransform().SetPosition({4, 0, 2});
  Run(0.3f);
  Mat4 grip(1.0f);
  ASSERT_TRUE(body->GetJointWorldMatrix("Grip.R", grip));
  // Column 3 of the joint's world matrix is its position, which the rifle must share to within a
  // millimetre.
  EXPECT_LT(glm::length(rifle->GetTransform().GetPosition() - Vec3(grip[3])), 1e-3f);
  EXPECT_NEAR(rifle->GetTransform().GetPosition().x, 4.2f, 0.3f);  // in the right hand, not at the origin
  // Column 2 is the grip's Z axis, normalised because the matrix may carry scale; the rifle has to
  // point along it.
  EXPECT_LT(glm::length(rifle->GetTransform().Forward() - glm::normalize(Vec3(grip[2]))), 1e-3f);
  EXPECT_EQ(loose->GetTransform().GetPosition(), Vec3(0.0f));
  // The two runs tick the loose prop about 36 times, so a count of one shows that the message is
  // not repeated each frame.
  EXPECT_EQ(std::count_if(Log::History().begin(), Log::History().end(),
                          [](const std::string& line) { return line.find("Body is not set") != std::string::npos; }),
            1);
}

TEST_F(CharacterTemplatesTest, ThePlayerModelsDifferInSilhouette) {
  // A set drops duplicates, so its size is the number of distinct combinations. Two models may
  // share a build or headgear, as long as build, headgear and backpack are not all the same.
  std::set<std::tuple<int, int, int>> silhouettes;
  for (int model = 0; model < 4; ++model) {
    // Only the components' fields are read and nothing is ticked, so the models need no time to
    // settle.
    GameObject* character = Make("templates/characters/player_model_" + std::to_string(model) + ".json",
                                 {model * 2.0f, 0, 0});
    ASSERT_NE(character, nullptr);
    const HumanoidBody* body = character->GetComponent<HumanoidBody>();
    silhouettes.emplace(static_cast<int>(body->Build), static_cast<int>(body->Headgear),
                        static_cast<int>(body->Backpack));
    EXPECT_NE(body->BodyMaterial, nullptr) << "skins are set on a shared material";
  }
  // Four models give four entries only if no two combinations are equal; one matching pair would
  // leave three.
  EXPECT_EQ(silhouettes.size(), 4u);
}

}  // namespace
}  // namespace hr
