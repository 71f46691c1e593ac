// The drawn body of a character: a segmented humanoid of boxes, capsules and spheres on child
// objects, one pivot object per joint, built when the component is created. CharacterPose moves
// the joints; the game's skins change the shared materials.
//
//   Rig (at the feet; falls over on death)
//   └ Hips ─┬ Spine ─┬ Neck (head, headgear)
//           │        ├ Shoulder.L ─ Elbow.L ─ Hand.L      (and .R)
//           │        ├ WeaponPivot (the held weapon, the hands follow it)
//           │        └ backpack
//           └ Hip.L ─ Knee.L ─ Ankle.L                     (and .R)
//
// Every limb hangs along its joint's -Y at rest; +Z is the character's forward.
#pragma once

#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace hr {

class GameObject;
class Material;

// Silhouette: shoulders, girth and limbs.
enum class HumanoidBuild { Lean, Standard, Heavy };
enum class HeadgearKind { None, Cap, Helmet, FullHelmet };
enum class BackpackKind { None, Small, Radio, Large };

enum class BodyJoint {
  Rig, Hips, Spine, Neck,
  ShoulderL, ElbowL, HandL, ShoulderR, ElbowR, HandR,
  HipL, KneeL, AnkleL, HipR, KneeR, AnkleR,
  WeaponPivot,
  Count
};

// Lengths of one build, metres. Right-side positions; the left side mirrors x.
struct HumanoidProportions {
  float hipsHeight = 0.95f;           // pelvis pivot above the soles
  Vec3 hipJoint{0.1f, -0.04f, 0.0f};  // in hips space
  float thigh = 0.43f;
  float shin = 0.41f;
  float ankleHeight = 0.07f;          // ankle pivot above the soles
  Vec3 spine{0.0f, 0.07f, 0.0f};      // in hips space
  Vec3 neck{0.0f, 0.5f, 0.0f};        // in spine space
  Vec3 shoulder{0.22f, 0.44f, 0.0f};  // in spine space
  float upperArm = 0.29f;
  float forearm = 0.27f;
  float torsoWidth = 0.42f;
  float torsoDepth = 0.25f;
  float limbScale = 1.0f;             // thickness of arms and legs

  static HumanoidProportions Of(HumanoidBuild build);
};

class HumanoidBody : public Component {
public:
  // [SECTION] Set in the scene
  HumanoidBuild Build = HumanoidBuild::Standard;
  HeadgearKind Headgear = HeadgearKind::Helmet;
  BackpackKind Backpack = BackpackKind::None;
  // Shared materials, so that a skin set on one shows on every body that uses it. Where one is
  // not set, a material of the colour below is made (and shared by every body of that colour).
  std::shared_ptr<Material> BodyMaterial;  // suit: torso, arms, legs
  std::shared_ptr<Material> HeadMaterial;  // face and bare head
  std::shared_ptr<Material> GearMaterial;  // vest, headgear, pads, backpack
  Color BodyColor{0.05f, 0.55f, 0.58f, 1.0f};   // teal
  Color GearColor{0.92f, 0.94f, 0.95f, 1.0f};   // white
  Color SkinColor{0.87f, 0.69f, 0.55f, 1.0f};
  Color DarkColor{0.12f, 0.13f, 0.15f, 1.0f};   // boots, gloves, belt
  Color VisorColor{0.2f, 0.95f, 0.9f, 1.0f};    // the glowing eye band: where it looks
  // False where a modelled body draws the character (CharacterAnimation): the joints that the
  // pose moves are built, the drawn parts are not.
  bool DrawParts = true;

  // [SECTION] Joints
  // The pivot object of a joint; null before the body is built or after it was taken apart.
  GameObject* GetJoint(BodyJoint joint) const;
  Transform* GetJointTransform(BodyJoint joint) const;
  const HumanoidProportions& GetProportions() const { return proportions_; }
  bool IsBuilt() const { return built_; }

  // Takes the drawn body apart and builds it again from the fields (a change of build or gear).
  void Rebuild();

  void OnCreate() override;

private:
  struct Palette;
  void BuildBody();
  void TakeApart(GameObject& rig);
  GameObject* AddJoint(BodyJoint joint, BodyJoint parent, const char* name, const Vec3& position);
  void AddPart(BodyJoint joint, const char* name, const char* mesh, const Vec3& center,
               const Vec3& size, const std::shared_ptr<Material>& material,
               const Vec3& eulerDegrees = Vec3(0.0f));
  void AddHeadgear(const Palette& palette);
  void AddBackpack(const Palette& palette);

  HumanoidProportions proportions_;
  std::array<Ref<GameObject>, static_cast<std::size_t>(BodyJoint::Count)> joints_;
  bool built_ = false;
};

}  // namespace hr
