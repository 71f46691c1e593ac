// The drawn body and its procedural poses: sizes of the variants, shared materials, the weapon in
// the hands, feet on the floor, crouching, carrying, falling dead and standing up again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "platform/kit/CharacterHealth.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/CharacterPose.h"
#include "platform/kit/HumanoidBody.h"
#include "platform/kit/KitHooks.h"
#include "tests/platform/kit/FakeWeapon.h"

namespace hr {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Starts inside out, with bottom above top, so the first part measured sets both.
struct Extent {
  float bottom = 1e9f;
  float top = -1e9f;
  std::uint32_t triangles = 0;
};

// Heights of the lowest and highest drawn point of a body standing at rest, ignoring parts that
// stick out on purpose.
void Measure(const Transform& transform, Extent& extent) {
  if (const auto* renderer = transform.GetGameObject().GetComponent<MeshRenderer>();
      renderer && transform.GetGameObject().GetName() != "Antenna") {
    // Capsule and cylinder meshes reach one unit either side of their centre and the others half a
    // unit, so a cylinder scaled to y = 0.2 spans 0.4. Rotation is not counted, which suits parts
    // that stand upright.
    const bool long2 = renderer->mesh == "capsule" || renderer->mesh == "cylinder";
    const float half = transform.GetLossyScale().y * (long2 ? 1.0f : 0.5f);
    extent.bottom = std::min(extent.bottom, transform.GetPosition().y - half);
    extent.top = std::max(extent.top, transform.GetPosition().y + half);
  }
  if (const auto* renderer = transform.GetGameObject().GetComponent<MeshRenderer>(); renderer && renderer->GetMesh()) {
    extent.triangles += renderer->GetMesh()->GetTriangleCount();
  }
  for (const Transform* child : transform.GetChildren()) Measure(*child, extent);
}

// Searches depth first and returns the first match, so a name used twice gives the earlier part. A
// part of that name without a renderer counts as not found, and the search goes on with its
// siblings.
const MeshRenderer* FindPart(const Transform& transform, std::string_view name) {
  if (transform.GetGameObject().GetName() == name) return transform.GetGameObject().GetComponent<MeshRenderer>();
  for (const Transform* child : transform.GetChildren()) {
    if (const MeshRenderer* found = FindPart(*child, name)) return found;
  }
  return nullptr;
}

class CharacterPoseTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    scene = &runtime.CreateActiveScene("t");
    runtime.BeginBatch();
    character = scene->CreateObject("Soldier");
    // Health first: a killing shot reaches it, and the death it causes, before the motor.
    character->AddComponent<CharacterHealth>();
    body = character->AddComponent<HumanoidBody>();
    animator = character->AddComponent<Animator>();
    motor = character->AddComponent<CharacterMotor>();
    GameObject* gunObject = scene->CreateObject("Rifle", &character->GetTransform());
    gun = gunObject->AddComponent<FakeWeapon>();
    motor->Weapons = {Ref<GameObject>(), gunObject};
    pose = character->AddComponent<CharacterPose>();
    runtime.EndBatch();
    // One frame lets the pose take hold before a test reads joints or the weapon's parent.
    runtime.Tick(kFrame);
  }
  // Runs frames, giving the motor `intents` before each.
  template <class Fn> void Run(float seconds, Fn&& intents) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) {
      intents();
      runtime.Tick(kFrame);
    }
  }
  void Run(float seconds) {
    Run(seconds, [] {});
  }
  Vec3 Joint(BodyJoint joint) const { return body->GetJointTransform(joint)->GetPosition(); }
  // A joint's place in the character's own space (x right, z forward).
  Vec3 Local(BodyJoint joint) const { return character->GetTransform().InverseTransformPoint(Joint(joint)); }

  Runtime runtime;
  Scene* scene = nullptr;
  GameObject* character = nullptr;
  HumanoidBody* body = nullptr;
  Animator* animator = nullptr;
  CharacterMotor* motor = nullptr;
  FakeWeapon* gun = nullptr;
  CharacterPose* pose = nullptr;
};

TEST_F(CharacterPoseTest, EveryVariantStandsAboutOneEightyTallOnItsSolesWithinItsTriangles) {
  struct Case {
    HumanoidBuild build;
    HeadgearKind headgear;
    BackpackKind backpack;
  };
  for (const Case c : {Case{HumanoidBuild::Standard, HeadgearKind::Helmet, BackpackKind::Small},
                       Case{HumanoidBuild::Lean, HeadgearKind::Cap, BackpackKind::None},
                       Case{HumanoidBuild::Heavy, HeadgearKind::FullHelmet, BackpackKind::Large},
                       Case{HumanoidBuild::Standard, HeadgearKind::None, BackpackKind::Radio}}) {
    runtime.BeginBatch();
    GameObject* object = scene->CreateObject("Variant");
    // Stands 5 m aside of the soldier, with its feet at y = 0 so that the measured heights are
    // heights above the floor. It has no CharacterPose, so it is measured at rest.
    object->GetTransform().SetPosition({5, 0, 0});
    auto* variant = object->AddComponent<HumanoidBody>();
    variant->Build = c.build;
    variant->Headgear = c.headgear;
    variant->Backpack = c.backpack;
    runtime.EndBatch();
    Extent extent;
    Measure(object->GetTransform(), extent);
    // Names the variant in a failure message: build 1, headgear 2 and backpack 0 read as 120.
    const int id = static_cast<int>(c.build) * 100 + static_cast<int>(c.headgear) * 10 + static_cast<int>(c.backpack);
    EXPECT_NEAR(extent.bottom, 0.0f, 0.015f) << id;
    EXPECT_GT(extent.top, 1.74f) << id;
    EXPECT_LT(extent.top, 1.86f) << id;
    // A view's 25,000 triangles have room for a dozen bodies and the level around them.
    EXPECT_LT(extent.triangles, 1500u) << id;
    // The tick lets the destruction take effect before the next variant is made.
    runtime.Destroy(*object);
    runtime.Tick(kFrame);
  }
}

TEST_F(CharacterPoseTest, BodiesShareMaterialsByColourAndTakeTheMaterialsTheyAreGiven) {
  const auto skin = Material::Create("Player1Skin");
  runtime.BeginBatch();
  GameObject* twin = scene->CreateObject("Twin");
  twin->AddComponent<HumanoidBody>();
  GameObject* skinned = scene->CreateObject("Skinned");
  skinned->AddComponent<HumanoidBody>()->BodyMaterial = skin;
  runtime.EndBatch();

  // Pointers are compared, so equal colours are not enough: both vests must use one and the same
  // material object.
  EXPECT_EQ(FindPart(twin->GetTransform(), "Vest")->GetMaterial(),
            FindPart(character->GetTransform(), "Vest")->GetMaterial());
  EXPECT_EQ(FindPart(skinned->GetTransform(), "Chest")->GetMaterial(), skin.get());
  EXPECT_EQ(FindPart(skinned->GetTransform(), "Thigh")->GetMaterial(), skin.get());
  EXPECT_NE(FindPart(skinned->GetTransform(), "Vest")->GetMaterial(), skin.get()) << "gear keeps its own";
}

TEST_F(CharacterPoseTest, AimingPointsTheWeaponAtTheFireTargetWithBothHandsOnIt) {
  EXPECT_EQ(gun->GetTransform().GetParent(), body->GetJointTransform(BodyJoint::WeaponPivot));
  motor->RequestWeapon(1);
  const Vec3 target(2.0f, 1.0f, 12.0f);
  // One second is enough to change weapon, raise it and settle; targets and zoom are renewed
  // before each frame.
  Run(1.0f, [&] {
    motor->SetFireTarget(target);
    motor->SetLookTarget(target);
    motor->InputZoom();
  });
  const Transform& weapon = gun->GetTransform();
  const Vec3 toTarget = glm::normalize(target - weapon.GetPosition());
  // Both vectors have length 1, so the dot product is the cosine of the angle between them; a
  // value above the cosine of 2 degrees means less than 2 degrees off.
  EXPECT_GT(glm::dot(weapon.Forward(), toTarget), std::cos(glm::radians(2.0f)));
  EXPECT_GT(gun->intendedRotationUpdates, 0);
  // The grip points are given in the weapon's own space and turned into world space, so the hands
  // are checked against where the weapon really is, to within 2 cm.
  EXPECT_LT(glm::distance(Joint(BodyJoint::HandR), weapon.TransformPoint({0, -0.035f, -0.06f})), 0.02f);
  EXPECT_LT(glm::distance(Joint(BodyJoint::HandL),
                          weapon.TransformPoint(gun->GetSupportGrip() + Vec3(0, -0.035f, -0.04f))),
            0.02f);

  // The kick lifts the muzzle and the hands go with it.
  gun->recoilOffset = Vec3(0.0f, 0.03f, -0.06f);
  gun->recoilIntensity = 1.0f;
  Run(kFrame, [&] { motor->InputZoom(); });
  // The same limit turned round: the kick must carry the muzzle more than 2 degrees off, and
  // upwards.
  EXPECT_LT(glm::dot(weapon.Forward(), toTarget), std::cos(glm::radians(2.0f)));
  EXPECT_GT(weapon.Forward().y, toTarget.y);
  EXPECT_LT(glm::distance(Joint(BodyJoint::HandR), weapon.TransformPoint({0, -0.035f, -0.06f})), 0.02f);
}

TEST_F(CharacterPoseTest, WalkingAlternatesTheFeetAndPlantsThem) {
  // Ankle joints ride this far above the sole, so a planted foot has its ankle at about this
  // height.
  const float ankle = body->GetProportions().ankleHeight;
  float lowestLeft = 1.0f;
  float lowest = 1.0f;
  int swaps = 0;
  float lastLead = 0.0f;
  for (int frame = 0; frame < 180; ++frame) {
    motor->SetMovement({0, 0, 1}, 0.5f);
    runtime.Tick(kFrame);
    if (frame < 30) continue;  // getting up to pace
    const float lead = Local(BodyJoint::AnkleL).z - Local(BodyJoint::AnkleR).z;
    // lead is positive with the left foot in front. Leads within 0.1 m are ignored, so feet
    // passing each other do not count twice: 0.3, 0.05, -0.2 gives one swap, at -0.2, and lastLead
    // becomes -0.2.
    if (lastLead != 0.0f && (lead > 0.1f) != (lastLead > 0.1f) && std::abs(lead) > 0.1f) ++swaps;
    if (std::abs(lead) > 0.1f) lastLead = lead;
    lowestLeft = std::min(lowestLeft, Joint(BodyJoint::AnkleL).y);
    lowest = std::min({lowest, Joint(BodyJoint::AnkleL).y, Joint(BodyJoint::AnkleR).y});
  }
  EXPECT_GE(swaps, 4) << "left and right take turns in front";
  EXPECT_GT(lowest, ankle - 0.01f) << "no foot sinks into the floor";
  EXPECT_LT(lowestLeft, ankle + 0.015f) << "each foot comes down on it";
}

TEST_F(CharacterPoseTest, CrouchingCarryingAndStandingReadApart) {
  Run(0.5f);
  const float standingHead = Joint(BodyJoint::Neck).y;
  Run(0.8f, [&] { motor->InputCrouch(); });
  EXPECT_LT(Joint(BodyJoint::Neck).y, standingHead - 0.25f);
  // Crouch is no longer requested, and 0.8 s must bring the neck back to within 3 cm.
  Run(0.8f);
  EXPECT_NEAR(Joint(BodyJoint::Neck).y, standingHead, 0.03f);

  // Carry is set on the animator and not on the motor; the pose picks it up from there.
  animator->SetBool("Carry", true);
  Run(1.0f);
  // Local space has its origin at the feet, so z is reach in front of the body and y is height
  // above the floor.
  for (const BodyJoint hand : {BodyJoint::HandL, BodyJoint::HandR}) {
    EXPECT_GT(Local(hand).z, 0.2f) << "held out in front";
    EXPECT_GT(Local(hand).y, 1.0f);
  }
}

TEST_F(CharacterPoseTest, TheDeadFallTheWayTheKillingShotWentAndTheRespawnedStandUp) {
  // The hit's second value points to -z and the neck ends up at +z: the body falls against that
  // vector.
  character->SendMessage("OnHit", Hit{{}, {0, 0, -1}, 500.0f, {}});  // a shot from behind
  ASSERT_FALSE(motor->IsAlive());
  Run(1.5f);
  EXPECT_NEAR(pose->GetFallDegrees(), 90.0f, 6.0f);
  EXPECT_LT(Joint(BodyJoint::Neck).y, 0.45f);
  EXPECT_GT(Local(BodyJoint::Neck).z, 1.0f) << "face down, thrown forward";

  character->SendMessage("Respawn");
  Run(1.0f);
  EXPECT_LT(pose->GetFallDegrees(), 1.0f);
  EXPECT_GT(Joint(BodyJoint::Neck).y, 1.4f);

  // A graze long before a death that is not a shot (a fall into a fail zone): on its back.
  character->SendMessage("OnHit", Hit{{}, {0, 0, -1}, 1.0f, {}});
  // Two seconds make the graze too old to steer the fall. Had it still counted, the body would go
  // forward again and the neck would lie at +z.
  Run(2.0f);
  character->SendMessage("OnDead");
  Run(1.5f);
  EXPECT_LT(Local(BodyJoint::Neck).z, -1.0f);
}

TEST_F(CharacterPoseTest, APausedGameHoldsThePose) {
  motor->RequestWeapon(1);
  // Stops 0.3 s into a run with a weapon just asked for, when joints are on the move and a pose
  // that kept going would show.
  Run(0.3f, [&] { motor->SetMovement({1, 0, 0}, 1.0f); });
  runtime.EmplaceService<KitHooks>().isPaused = [] { return true; };
  const Quat knee = body->GetJointTransform(BodyJoint::KneeL)->GetLocalRotation();
  const Vec3 pivot = body->GetJointTransform(BodyJoint::WeaponPivot)->GetLocalPosition();
  Run(0.5f, [&] {
    motor->InputZoom();
    motor->SetMovement({1, 0, 0}, 1.0f);
  });
  // Compared exactly: during a pause the joints are not to be written with even a slightly
  // different value.
  EXPECT_EQ(body->GetJointTransform(BodyJoint::KneeL)->GetLocalRotation(), knee);
  EXPECT_EQ(body->GetJointTransform(BodyJoint::WeaponPivot)->GetLocalPosition(), pivot);
}

}  // namespace
}  // namespace hr
