// Skeletons, their clips and the animator's cross-fades.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/Skeleton.h"
#include "engine/animation/SkeletonAnimator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace hr {
namespace {

// A two-joint arm: "Shoulder" at the origin, "Elbow" 1 m along +X under it.
std::shared_ptr<Skeleton> Arm() {
  auto skeleton = std::make_shared<Skeleton>();
  skeleton->names = {"Shoulder", "Elbow"};
  skeleton->parents = {-1, 0};
  skeleton->rest.resize(2);
  skeleton->rest[1].translation = Vec3(1.0f, 0.0f, 0.0f);
  return skeleton;
}

// A clip that turns the shoulder about +Z from 0 to `degrees` over one second.
std::shared_ptr<SkeletalClip> Turn(const char* name, float degrees) {
  auto clip = std::make_shared<SkeletalClip>();
  clip->name = name;
  clip->length = 1.0f;
  JointChannel channel;
  channel.joint = 0;
  channel.times = {0.0f, 1.0f};
  const Quat end = glm::angleAxis(glm::radians(degrees), Vec3(0, 0, 1));
  channel.values = {Vec4(0, 0, 0, 1), Vec4(end.x, end.y, end.z, end.w)};
  clip->channels.push_back(channel);
  return clip;
}

void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(SkeletonTest, ModelMatricesAndSkinMatricesOfAKnownPose) {
  const auto skeleton = Arm();
  const auto clip = Turn("Raise", 90.0f);
  std::vector<JointPose> pose = skeleton->rest;
  std::vector<Mat4> model(2);

  // Half-way: the shoulder has turned 45 degrees, the elbow rides along.
  clip->Sample(0.5f, pose);
  ComputeModelMatrices(*skeleton, pose, model);
  const float h = std::sqrt(0.5f);
  ExpectNear(Vec3(model[1][3]), Vec3(h, h, 0.0f));

  // The skin matrix (model times inverse bind) moves a vertex bound at the elbow's rest place
  // to where the elbow is now; at the rest pose it is the identity.
  std::vector<Mat4> rest(2);
  ComputeModelMatrices(*skeleton, skeleton->rest, rest);
  const Mat4 skin = model[1] * glm::inverse(rest[1]);
  ExpectNear(Vec3(skin * Vec4(1.0f, 0.0f, 0.0f, 1.0f)), Vec3(h, h, 0.0f));
  ExpectNear(Vec3(skin * Vec4(1.5f, 0.0f, 0.0f, 1.0f)), Vec3(1.5f * h, 1.5f * h, 0.0f));
  const Mat4 restSkin = rest[1] * glm::inverse(rest[1]);
  ExpectNear(Vec3(restSkin * Vec4(2.0f, 3.0f, 4.0f, 1.0f)), Vec3(2.0f, 3.0f, 4.0f));

  // Past the end the clip holds its last key; a channel on a missing joint is skipped.
  clip->channels.push_back(JointChannel{5, JointChannel::Property::Rotation, {0.0f}, {Vec4(0, 0, 0, 1)}});
  clip->Sample(3.0f, pose);
  ComputeModelMatrices(*skeleton, pose, model);
  ExpectNear(Vec3(model[1][3]), Vec3(0.0f, 1.0f, 0.0f));
}

class SkeletonAnimatorTest : public ::testing::Test {
protected:
  void SetUp() override {
    runtime.CreateActiveScene("t");
    animator = runtime.GetActiveScene()->CreateObject("Arm")->AddComponent<SkeletonAnimator>();
    animator->upperBodyRoot = "Elbow";
    animator->Bind(Arm(), {Turn("Up", 90.0f), Turn("Down", -90.0f), Turn("Bend", 45.0f)});
  }
  void Step(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) runtime.Tick(1.0f / 60);
  }
  Vec3 Elbow() const { return Vec3(animator->GetModelMatrices()[1][3]); }

  Runtime runtime;
  SkeletonAnimator* animator = nullptr;
};

TEST_F(SkeletonAnimatorTest, ACrossFadeMovesTheWeightsOverItsTimeAndSumsToOne) {
  ASSERT_TRUE(animator->CrossFade(0, "Up", 0.0f, false));
  Step(1.0f);
  ExpectNear(Elbow(), Vec3(0.0f, 1.0f, 0.0f));  // held at its end

  ASSERT_TRUE(animator->CrossFade(0, "Down", 0.5f, false));
  struct Sample {
    float after;
    float down;
  };
  float elapsed = 0.0f;
  for (const Sample s : {Sample{0.25f, 0.5f}, Sample{0.5f, 1.0f}}) {
    Step(s.after - elapsed);
    elapsed = s.after;
    EXPECT_NEAR(animator->GetClipWeight(0, "Down"), s.down, 0.04f) << s.after;
    EXPECT_NEAR(animator->GetClipWeight(0, "Up") + animator->GetClipWeight(0, "Down"), 1.0f, 1e-5f);
  }
  EXPECT_EQ(animator->GetCurrentClip(0), "Down");
  EXPECT_FLOAT_EQ(animator->GetClipWeight(0, "Up"), 0.0f);  // faded out and gone
  // Asking again for the clip playing does not restart it.
  const float time = animator->GetCurrentTime(0);
  EXPECT_TRUE(animator->CrossFade(0, "Down", 0.5f, false));
  EXPECT_FLOAT_EQ(animator->GetCurrentTime(0), time);
}

TEST_F(SkeletonAnimatorTest, TheUpperLayerDrivesOnlyItsJointsWithItsWeight) {
  animator->CrossFade(0, "Up", 0.0f, false);
  animator->CrossFade(1, "Bend", 0.0f, false);
  animator->SetLayerWeight(1, 1.0f, 0.0f);
  Step(1.0f);
  // The shoulder is not under "Elbow": layer 1's clip (on the shoulder) changes nothing.
  ExpectNear(Elbow(), Vec3(0.0f, 1.0f, 0.0f));
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 1.0f);
  animator->SetLayerWeight(1, 0.0f, 0.5f);
  Step(0.25f);
  EXPECT_NEAR(animator->GetLayerWeight(1), 0.5f, 0.04f);
}

TEST_F(SkeletonAnimatorTest, AMissingClipOrLayerChangesNothing) {
  animator->CrossFade(0, "Up", 0.0f, true);
  EXPECT_FALSE(animator->CrossFade(0, "Wave", 0.2f, true));
  EXPECT_FALSE(animator->CrossFade(2, "Up", 0.2f, true));
  EXPECT_EQ(animator->GetCurrentClip(0), "Up");
  // Procedural turns: the elbow swings about the shoulder in model space.
  animator->CrossFade(0, "Up", 0.0f, false);
  Step(1.0f);
  animator->SetModelRotation(0, glm::angleAxis(glm::radians(-90.0f), Vec3(0, 0, 1)));
  animator->Evaluate(0.0f);
  ExpectNear(Elbow(), Vec3(1.0f, 0.0f, 0.0f));
}

// A body nothing drives (the title's stand) names its clip: it loops from the binding on; a clip
// the model lacks leaves the rest pose.
TEST(SkeletonAnimatorClipTest, TheNamedClipLoopsFromTheBindingOn) {
  Runtime runtime;
  runtime.CreateActiveScene("t");
  auto* stand = runtime.GetActiveScene()->CreateObject("Stand")->AddComponent<SkeletonAnimator>();
  stand->clip = "Up";
  stand->Bind(Arm(), {Turn("Up", 90.0f)});
  EXPECT_EQ(stand->GetCurrentClip(0), "Up");
  auto* other = runtime.GetActiveScene()->CreateObject("Other")->AddComponent<SkeletonAnimator>();
  other->clip = "Wave";
  other->Bind(Arm(), {Turn("Up", 90.0f)});
  EXPECT_EQ(other->GetCurrentClip(0), "");
  for (int i = 0; i < 90; ++i) runtime.Tick(1.0f / 60);
  // Half way round its second loop: the elbow at 45 degrees, not held at the end (90).
  const Vec3 elbow(stand->GetModelMatrices()[1][3]);
  EXPECT_NEAR(elbow.x, elbow.y, 0.1f);
  EXPECT_FALSE(stand->IsCurrentFinished(0));
}

}  // namespace
}  // namespace hr
