/*
 * Builds a character's body as a tree of joint objects with simple meshes hung on them, all
 * derived from the component's fields. OnCreate and Rebuild both clear an earlier rig through
 * TakeApart and then run BuildBody, which picks proportions and materials and works outwards from
 * the rig. AddJoint and AddPart look their parent up in joints_, so a joint has to be made before
 * anything that hangs on it. Only the joints are remembered; the drawn parts are reached through
 * the object tree. The registrations at the end expose the fields and Rebuild by name.
 */
#include "platform/kit/HumanoidBody.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"

namespace hr {

namespace {

// Count gives the length of joints_, one past its last slot, so it must not be used as a
// subscript.
constexpr std::size_t Index(BodyJoint joint) { return static_cast<std::size_t>(joint); }

std::string Hex(const Color& c) {
  auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  return text;
}

// Bodies of one colour share one material, so a crowd of soldiers draws in a few batches.
std::shared_ptr<Material> SharedMaterial(const Color& color, float glossiness,
                                         const Color& emission = Color::Black()) {
  // Weak pointers, so the cache does not keep a material alive: once the last holder lets go, the
  // entry expires and the next request makes a new material under the same name.
  static std::unordered_map<std::string, std::weak_ptr<Material>> cache;
  // The name doubles as the cache key, so it has to carry every input that changes the look.
  // Colours that round to the same bytes share the material made first.
  const std::string name = Str("kit/", Hex(color), "/", Hex(emission), "/", glossiness);
  // A missing name inserts an empty entry here, which locks to null just as an expired one does;
  // both are filled below.
  if (auto existing = cache[name].lock()) return existing;
  auto material = Material::Create(name);
  material->SetColor(Material::kColor, {color.r, color.g, color.b, 1.0f});
  material->SetColor(Material::kEmissionColor, {emission.r, emission.g, emission.b, 1.0f});
  material->SetFloat(Material::kGlossiness, glossiness);
  cache[name] = material;
  return material;
}

// Rounded parts in fewer facets than the built-in meshes: a body is some thirty parts and a
// view holds a dozen bodies. Same sizes as the built-ins (1 across; the capsule 2 long).
std::shared_ptr<Mesh> LowPolyMesh(std::string_view name) {
  // All three meshes are made on the first call, whichever name it asks for, and then shared by
  // all bodies. Other names, such as "box", give null and the caller keeps the mesh it named.
  static const std::shared_ptr<Mesh> capsule = Primitives::Capsule(0.5f, 2.0f, 8, 2);
  static const std::shared_ptr<Mesh> sphere = Primitives::Sphere(0.5f, 10, 6);
  static const std::shared_ptr<Mesh> cylinder = Primitives::Cylinder(0.5f, 2.0f, 6);
  if (name == "capsule") return capsule;
  if (name == "sphere") return sphere;
  if (name == "cylinder") return cylinder;
  return nullptr;
}

}  // namespace

// Standard is the struct's defaults. Lean and Heavy change widths, depths and thickness but no
// height or bone length, so the joints of all builds sit at the same heights.
HumanoidProportions HumanoidProportions::Of(HumanoidBuild build) {
  HumanoidProportions p;
  switch (build) {
    case HumanoidBuild::Lean:
      p.torsoWidth = 0.37f;
      p.torsoDepth = 0.22f;
      p.shoulder.x = 0.195f;
      p.hipJoint.x = 0.09f;
      p.limbScale = 0.86f;
      break;
    case HumanoidBuild::Standard:
      break;
    case HumanoidBuild::Heavy:
      p.torsoWidth = 0.5f;
      p.torsoDepth = 0.3f;
      p.shoulder.x = 0.26f;
      p.hipJoint.x = 0.115f;
      p.limbScale = 1.22f;
      break;
  }
  return p;
}

// The materials of one build, held on BuildBody's stack while the parts are made.
struct HumanoidBody::Palette {
  std::shared_ptr<Material> body, head, gear, dark, visor;
};

GameObject* HumanoidBody::GetJoint(BodyJoint joint) const {
  // Count has no slot in joints_; without this test it would read past the end of the array.
  return joint == BodyJoint::Count ? nullptr : joints_[Index(joint)].Get();
}

Transform* HumanoidBody::GetJointTransform(BodyJoint joint) const {
  GameObject* object = GetJoint(joint);
  return object ? &object->GetTransform() : nullptr;
}

// The joint handles and built_ are not registered fields, so an older rig is looked for by its
// object name "Rig" instead of through joints_.
void HumanoidBody::OnCreate() {
  if (built_) return;
  // A body saved with its scene (a dump read back) is built afresh from the fields.
  if (Transform* saved = GetTransform().Find("Rig")) TakeApart(saved->GetGameObject());
  BuildBody();
}

// Here the old rig is known by its handle. The handles are cleared before building so that none
// still leads into the rig being destroyed, and built_ stays false until the new body is complete.
void HumanoidBody::Rebuild() {
  if (GameObject* rig = GetJoint(BodyJoint::Rig)) TakeApart(*rig);
  for (auto& joint : joints_) joint.Reset();
  built_ = false;
  BuildBody();
}

// Moves whatever hangs on the weapon pivot to the character itself, then destroys the rig; in the
// other order the weapons would go with it. They stay direct children of the character: BuildBody
// makes a new pivot but does not hang them on it. The path must match the joint names given in
// BuildBody.
void HumanoidBody::TakeApart(GameObject& rig) {
  // Held weapons live under the pivot; they are the character's, not the body's.
  if (Transform* pivot = rig.GetTransform().Find("Hips/Spine/WeaponPivot")) {
    while (pivot->GetChildCount() > 0) pivot->GetChild(0)->SetParent(&GetTransform(), false);
  }
  // Should the old object still be under the character when a rig is next looked up by name, the
  // new name keeps it from being taken for the current one.
  rig.SetName("Rig (taken apart)");
  GetRuntime().Destroy(rig);
}

// The position is in the parent joint's space. For Rig the parent argument is ignored and the
// character's own transform is used; for other joints the parent must already be in joints_, or
// the lookup gives null.
GameObject* HumanoidBody::AddJoint(BodyJoint joint, BodyJoint parent, const char* name,
                                   const Vec3& position) {
  Transform* parentTransform =
      joint == BodyJoint::Rig ? &GetTransform() : GetJointTransform(parent);
  GameObject* object = GetScene().CreateObject(name, parentTransform);
  object->SetLayer(GetGameObject().GetLayer());
  object->GetTransform().SetLocalPosition(position);
  joints_[Index(joint)] = object;
  return object;
}

// Leaves at once when DrawParts is off, so BuildBody can run the same steps and end up with joints
// alone. Otherwise center is in the joint's space and size is the full extent in metres before the
// turn.
void HumanoidBody::AddPart(BodyJoint joint, const char* name, const char* mesh, const Vec3& center,
                           const Vec3& size, const std::shared_ptr<Material>& material,
                           const Vec3& eulerDegrees) {
  if (!DrawParts) return;
  GameObject* part = GetScene().CreateObject(name, GetJointTransform(joint));
  part->SetLayer(GetGameObject().GetLayer());
  Transform& transform = part->GetTransform();
  transform.SetLocalPosition(center);
  transform.SetLocalEulerAngles(eulerDegrees);
  // The built-in capsule and cylinder are 1 across and 2 long; `size` gives the real lengths.
  const bool long2 = std::string_view(mesh) == "capsule" || std::string_view(mesh) == "cylinder";
  // A Standard upper arm asks for a length of 0.29 + 0.08 = 0.37, so y is scaled by 0.185 and the
  // mesh, 2 long, comes out at 0.37. Boxes and spheres are 1 across and take size as it is.
  transform.SetLocalScale(long2 ? Vec3(size.x, size.y * 0.5f, size.z) : size);
  auto* renderer = part->AddComponent<MeshRenderer>();
  renderer->mesh = mesh;
  // Replaces the mesh named above where a low-poly one exists; a box keeps the named mesh.
  if (auto lowPoly = LowPolyMesh(mesh)) renderer->SetMesh(std::move(lowPoly));
  renderer->SetMaterial(material);
}

// Expects no current rig: it overwrites the handles in joints_ without destroying what they led
// to. Callers therefore take an old body apart first.
void HumanoidBody::BuildBody() {
  proportions_ = HumanoidProportions::Of(Build);
  const HumanoidProportions& p = proportions_;
  Palette palette;
  // A material set on the component wins over the colour beside it. Dark and visor have no such
  // field and come from their colours.
  palette.body = BodyMaterial ? BodyMaterial : SharedMaterial(BodyColor, 0.15f);
  palette.head = HeadMaterial ? HeadMaterial : SharedMaterial(SkinColor, 0.1f);
  palette.gear = GearMaterial ? GearMaterial : SharedMaterial(GearColor, 0.35f);
  palette.dark = SharedMaterial(DarkColor, 0.2f);
  // The visor's surface is its colour at 30 percent while the full colour goes into emission: the
  // default 0.2, 0.95, 0.9 gives a surface of 0.06, 0.285, 0.27.
  palette.visor = SharedMaterial(Color{VisorColor.r * 0.3f, VisorColor.g * 0.3f, VisorColor.b * 0.3f, 1},
                                 0.9f, VisorColor);
  const float w = p.torsoWidth;
  const float d = p.torsoDepth;
  const float limb = p.limbScale;
  const bool heavy = Build == HumanoidBuild::Heavy;

  // Count is a placeholder here, since AddJoint does not read the parent of the rig.
  AddJoint(BodyJoint::Rig, BodyJoint::Count, "Rig", Vec3(0.0f));
  AddJoint(BodyJoint::Hips, BodyJoint::Rig, "Hips", {0.0f, p.hipsHeight, 0.0f});
  AddPart(BodyJoint::Hips, "Pelvis", "box", {0, -0.01f, 0}, {w * 0.86f, 0.2f, d * 0.9f}, palette.body);
  AddPart(BodyJoint::Hips, "Belt", "box", {0, 0.08f, 0}, {w * 0.9f, 0.05f, d * 0.96f}, palette.dark);

  AddJoint(BodyJoint::Spine, BodyJoint::Hips, "Spine", p.spine);
  // Torso boxes overlap instead of meeting edge to edge: the abdomen spans -0.01 to 0.25 in spine
  // space and the chest 0.20 to 0.48.
  AddPart(BodyJoint::Spine, "Abdomen", "box", {0, 0.12f, 0}, {w * 0.84f, 0.26f, d * 0.88f}, palette.body);
  AddPart(BodyJoint::Spine, "Chest", "box", {0, 0.34f, 0}, {w, 0.28f, d}, palette.body);
  // A plate carrier narrower than the chest, so the suit shows at the flanks.
  AddPart(BodyJoint::Spine, "Vest", "box", {0, 0.28f, 0.004f},
          {w * (heavy ? 0.96f : 0.86f), heavy ? 0.4f : 0.34f, d * (heavy ? 1.2f : 1.14f)}, palette.gear);
  AddPart(BodyJoint::Spine, "Collar", "box", {0, 0.47f, 0}, {w * 0.55f, 0.05f, d * 0.8f}, palette.dark);

  AddJoint(BodyJoint::Neck, BodyJoint::Spine, "Neck", p.neck);
  AddPart(BodyJoint::Neck, "NeckSegment", "capsule", {0, 0.03f, 0}, {0.1f, 0.12f, 0.1f}, palette.head);
  // At rest the neck is at 0.95 + 0.07 + 0.5 = 1.52 m, and the head reaches 0.14 + 0.125 above it,
  // so a bare head tops out near 1.79 m.
  AddPart(BodyJoint::Neck, "Head", "sphere", {0, 0.14f, 0}, {0.22f, 0.25f, 0.24f}, palette.head);
  AddHeadgear(palette);

  // Side -1 is left and +1 right; multiplying x offsets by it mirrors one set of numbers.
  for (const int side : {-1, 1}) {
    const bool left = side < 0;
    const BodyJoint shoulder = left ? BodyJoint::ShoulderL : BodyJoint::ShoulderR;
    const BodyJoint elbow = left ? BodyJoint::ElbowL : BodyJoint::ElbowR;
    const BodyJoint hand = left ? BodyJoint::HandL : BodyJoint::HandR;
    const BodyJoint hip = left ? BodyJoint::HipL : BodyJoint::HipR;
    const BodyJoint knee = left ? BodyJoint::KneeL : BodyJoint::KneeR;
    const BodyJoint ankle = left ? BodyJoint::AnkleL : BodyJoint::AnkleR;
    const float x = static_cast<float>(side);

    AddJoint(shoulder, BodyJoint::Spine, left ? "Shoulder.L" : "Shoulder.R",
             {p.shoulder.x * x, p.shoulder.y, p.shoulder.z});
    // The capsule is centred halfway down the bone and is 8 cm longer, so it passes each joint by
    // 4 cm and covers the gap when the elbow bends. The other limb capsules follow the same scheme
    // with their own margins.
    AddPart(shoulder, "UpperArm", "capsule", {0, -p.upperArm * 0.5f, 0},
            {0.11f * limb, p.upperArm + 0.08f, 0.11f * limb}, palette.body);
    if (heavy || Build == HumanoidBuild::Standard) {
      // The tilt changes sign with the side so the pads mirror each other. Lean gets none.
      AddPart(shoulder, "ShoulderPad", "box", {0.02f * x, -0.01f, 0},
              {0.15f * limb, heavy ? 0.09f : 0.06f, 0.15f * limb}, palette.gear, {0, 0, -12.0f * x});
    }
    AddJoint(elbow, shoulder, left ? "Elbow.L" : "Elbow.R", {0, -p.upperArm, 0});
    AddPart(elbow, "Forearm", "capsule", {0, -p.forearm * 0.5f, 0},
            {0.095f * limb, p.forearm + 0.06f, 0.095f * limb}, palette.body);
    AddJoint(hand, elbow, left ? "Hand.L" : "Hand.R", {0, -p.forearm, 0});
    AddPart(hand, "Glove", "box", {0, -0.045f, 0.005f}, {0.075f, 0.1f, 0.09f}, palette.dark);

    AddJoint(hip, BodyJoint::Hips, left ? "Hip.L" : "Hip.R",
             {p.hipJoint.x * x, p.hipJoint.y, p.hipJoint.z});
    AddPart(hip, "Thigh", "capsule", {0, -p.thigh * 0.5f, 0},
            {0.15f * limb, p.thigh + 0.1f, 0.155f * limb}, palette.body);
    AddJoint(knee, hip, left ? "Knee.L" : "Knee.R", {0, -p.thigh, 0});
    AddPart(knee, "Shin", "capsule", {0, -p.shin * 0.5f, 0},
            {0.12f * limb, p.shin + 0.06f, 0.125f * limb}, palette.body);
    AddPart(knee, "KneePad", "box", {0, -0.03f, 0.055f * limb}, {0.1f * limb, 0.1f, 0.05f}, palette.gear);
    // The leg adds up to the sole height: 0.95 - 0.04 - 0.43 - 0.41 leaves 0.07, which is
    // ankleHeight. Changing one of these lengths alone lifts the feet or sinks them.
    AddJoint(ankle, knee, left ? "Ankle.L" : "Ankle.R", {0, -p.shin, 0});
    AddPart(ankle, "BootShaft", "box", {0, 0.03f, -0.005f}, {0.12f * limb, 0.12f, 0.13f * limb}, palette.dark);
    // The centre lies 0.045 above the sole and the box is 0.09 high, so its underside rests
    // exactly at the rig's ground level.
    AddPart(ankle, "Boot", "box", {0, -p.ankleHeight + 0.045f, 0.04f}, {0.115f * limb, 0.09f, 0.25f},
            palette.dark);
  }

  // Sits towards the right shoulder and 0.3 m in front of the spine. It is a joint, so it exists
  // even when no parts are drawn.
  AddJoint(BodyJoint::WeaponPivot, BodyJoint::Spine, "WeaponPivot", {p.shoulder.x * 0.5f, 0.3f, 0.3f});
  AddBackpack(palette);
  // Set last, so IsBuilt does not report true while joints are still being added.
  built_ = true;
}

// Needs the Neck joint. Each kind brings its own visor, placed to suit the shape around it.
void HumanoidBody::AddHeadgear(const Palette& palette) {
  switch (Headgear) {
    case HeadgearKind::None:
      AddPart(BodyJoint::Neck, "Visor", "box", {0, 0.16f, 0.108f}, {0.16f, 0.04f, 0.04f}, palette.visor);
      AddPart(BodyJoint::Neck, "Hair", "sphere", {0, 0.18f, -0.012f}, {0.232f, 0.2f, 0.25f}, palette.dark);
      AddPart(BodyJoint::Neck, "Headset", "box", {0, 0.14f, 0}, {0.25f, 0.06f, 0.06f}, palette.dark);
      break;
    case HeadgearKind::Cap:
      AddPart(BodyJoint::Neck, "Visor", "box", {0, 0.15f, 0.108f}, {0.16f, 0.04f, 0.04f}, palette.visor);
      AddPart(BodyJoint::Neck, "Cap", "sphere", {0, 0.2f, -0.005f}, {0.235f, 0.16f, 0.25f}, palette.gear);
      AddPart(BodyJoint::Neck, "Brim", "box", {0, 0.2f, 0.14f}, {0.2f, 0.02f, 0.11f}, palette.gear, {-8, 0, 0});
      break;
    case HeadgearKind::Helmet:
      AddPart(BodyJoint::Neck, "Visor", "box", {0, 0.15f, 0.108f}, {0.17f, 0.045f, 0.04f}, palette.visor);
      AddPart(BodyJoint::Neck, "Helmet", "sphere", {0, 0.185f, -0.005f}, {0.27f, 0.21f, 0.29f}, palette.gear);
      AddPart(BodyJoint::Neck, "HelmetRim", "box", {0, 0.15f, -0.03f}, {0.28f, 0.03f, 0.26f}, palette.gear);
      break;
    case HeadgearKind::FullHelmet:
      AddPart(BodyJoint::Neck, "Helmet", "sphere", {0, 0.15f, 0}, {0.29f, 0.31f, 0.31f}, palette.gear);
      // The shell's front is at 0.155 and the visor's at 0.128 + 0.03 = 0.158, so the band stands
      // 3 mm proud of it.
      AddPart(BodyJoint::Neck, "Visor", "box", {0, 0.15f, 0.128f}, {0.21f, 0.075f, 0.06f}, palette.visor);
      break;
  }
}

// Offsets start from the chest's rear face, so packs follow the build. For Standard that face is
// at -0.125 and the small pack, 0.14 deep and centred 0.07 further back, just touches it. Reads
// proportions_, which BuildBody must have set.
void HumanoidBody::AddBackpack(const Palette& palette) {
  const float back = -proportions_.torsoDepth * 0.5f;
  switch (Backpack) {
    case BackpackKind::None:
      break;
    case BackpackKind::Small:
      AddPart(BodyJoint::Spine, "Backpack", "box", {0, 0.28f, back - 0.07f}, {0.3f, 0.34f, 0.14f}, palette.gear);
      break;
    case BackpackKind::Radio:
      AddPart(BodyJoint::Spine, "Backpack", "box", {0, 0.27f, back - 0.08f}, {0.26f, 0.4f, 0.16f}, palette.dark);
      // Runs from 0.43 to 0.85 in spine space; the pack's top is at 0.47, so the foot of the
      // antenna is sunk 4 cm into it.
      AddPart(BodyJoint::Spine, "Antenna", "cylinder", {0.09f, 0.64f, back - 0.12f}, {0.015f, 0.42f, 0.015f},
              palette.dark);
      AddPart(BodyJoint::Spine, "RadioPanel", "box", {0, 0.33f, back - 0.165f}, {0.16f, 0.08f, 0.01f},
              palette.visor);
      break;
    case BackpackKind::Large:
      AddPart(BodyJoint::Spine, "Backpack", "box", {0, 0.28f, back - 0.11f}, {0.38f, 0.5f, 0.22f}, palette.gear);
      // The cylinder's length runs along Y, so a quarter turn about Z lays it across the pack, 2
      // cm past either side.
      AddPart(BodyJoint::Spine, "Bedroll", "cylinder", {0, 0.58f, back - 0.1f}, {0.15f, 0.42f, 0.15f},
              palette.body, {0, 0, 90});
      break;
  }
}

namespace {
// These constants are initialised in the order written, so the enum names are registered before
// the component whose fields use them.
const EnumRegistration<HumanoidBuild> kBuilds("HumanoidBuild", {{"Lean", HumanoidBuild::Lean},
                                                                {"Standard", HumanoidBuild::Standard},
                                                                {"Heavy", HumanoidBuild::Heavy}});
const EnumRegistration<HeadgearKind> kHeadgear("HeadgearKind", {{"None", HeadgearKind::None},
                                                                {"Cap", HeadgearKind::Cap},
                                                                {"Helmet", HeadgearKind::Helmet},
                                                                {"FullHelmet", HeadgearKind::FullHelmet}});
const EnumRegistration<BackpackKind> kBackpacks("BackpackKind", {{"None", BackpackKind::None},
                                                                 {"Small", BackpackKind::Small},
                                                                 {"Radio", BackpackKind::Radio},
                                                                 {"Large", BackpackKind::Large}});
// A field changed on a finished body has no effect on it until Rebuild runs. Joints, proportions
// and built_ are left out because they are derived from these fields.
const auto kRegistration = Registration<HumanoidBody>("HumanoidBody")
                               .Field("Build", &HumanoidBody::Build)
                               .Field("Headgear", &HumanoidBody::Headgear)
                               .Field("Backpack", &HumanoidBody::Backpack)
                               .Field("BodyMaterial", &HumanoidBody::BodyMaterial)
                               .Field("HeadMaterial", &HumanoidBody::HeadMaterial)
                               .Field("GearMaterial", &HumanoidBody::GearMaterial)
                               .Field("BodyColor", &HumanoidBody::BodyColor)
                               .Field("GearColor", &HumanoidBody::GearColor)
                               .Field("SkinColor", &HumanoidBody::SkinColor)
                               .Field("DarkColor", &HumanoidBody::DarkColor)
                               .Field("VisorColor", &HumanoidBody::VisorColor)
                               .Field("DrawParts", &HumanoidBody::DrawParts)
                               .Operation("Rebuild", &HumanoidBody::Rebuild);
}  // namespace

}  // namespace hr
