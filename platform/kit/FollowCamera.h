// The third-person camera rig: keeps its object (the camera) behind and over the shoulder of a
// target character, at a yaw and pitch the game's camera rules turn, closer and narrower while
// the character zooms, and never behind a wall: the view is pulled in front of whatever stands
// between the character and the camera, and eases back out once it is clear.
//
// The game's follow camera sets Target and turns the angles (Turn, SetAngles); this component
// places the camera every late frame, after the characters have moved and been posed.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

namespace hr {

class Camera;
class CharacterMotor;

class FollowCamera : public Component {
public:
  static constexpr int kProbeRays = 5;  // the centre and four around it, as wide as the view

  // [SECTION] Set in the scene
  Ref<GameObject> Target;                    // the followed character
  Vec3 PivotOffset{0.0f, 1.55f, 0.0f};       // the point orbited, above the target's feet, metres
  float CrouchPivotDrop = 0.45f;             // metres the pivot goes down with a crouch
  Vec3 ShoulderOffset{0.45f, 0.1f, 0.0f};    // beside the pivot, in the camera's heading
  Vec3 ZoomShoulderOffset{0.55f, 0.05f, 0.0f};
  float Distance = 3.2f;                     // metres behind the shoulder point
  float ZoomDistance = 1.3f;
  float FieldOfView = 60.0f;                 // degrees, vertical
  float ZoomFieldOfView = 38.0f;
  float MinPitch = -45.0f;                   // degrees; negative looks up
  float MaxPitch = 70.0f;
  float CollisionRadius = 0.25f;             // metres kept clear around the camera
  LayerMask CollisionLayers = LayerMask::All();
  float FollowSharpness = 18.0f;             // 1/s: how tightly it follows the pivot
  float ZoomSharpness = 10.0f;               // 1/s: into and out of the zoom
  float ReturnSharpness = 4.0f;              // 1/s: easing back out after a wall
  bool Zoomed = false;                       // zooms also without a zooming motor

  // [SECTION] Angles, degrees
  float GetYaw() const { return yaw_; }
  float GetPitch() const { return pitch_; }
  // Sets both, the pitch clamped to MinPitch..MaxPitch.
  void SetAngles(float yawDegrees, float pitchDegrees);
  void Turn(float yawDegrees, float pitchDegrees) { SetAngles(yaw_ + yawDegrees, pitch_ + pitchDegrees); }

  // [SECTION] Placement
  // The orbited point as it stands after the last placement.
  const Vec3& GetPivot() const { return pivot_; }
  // Metres from the shoulder point to the camera after the last placement.
  float GetCurrentDistance() const { return distance_; }
  // 0 to 1 into the zoom.
  float GetZoomWeight() const { return zoom_; }
  // Places the camera now, without easing (level start, after the target was moved far).
  void Snap();
  // The point under the view's centre: the first solid surface along the view in front of the
  // target (not the target itself, nor anything between the camera and it), else the point at
  // `maxDistance` metres.
  Vec3 FindLookPoint(float maxDistance = 100.0f, LayerMask layers = LayerMask::All());

  void OnStart() override;
  void OnLateUpdate() override;

private:
  void Place(float dt, bool snap);
  // Metres along `direction` from `origin` before a ray meets something that is not the target.
  float ClearDistance(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask layers);
  bool IsTargetPart(const GameObject* object) const;
  bool IsInsideGeometry(const Vec3& point, float radius);

  float yaw_ = 0.0f;
  float pitch_ = 12.0f;
  Vec3 pivot_{0.0f};
  float distance_ = 0.0f;
  float zoom_ = 0.0f;
  float crouch_ = 0.0f;
  bool placed_ = false;
  Ref<GameObject> placedFor_;       // the target the last placement followed
  Ref<Camera> camera_;
  std::array<RaycastHit, 16> hits_;
  std::array<Ref<Collider>, 8> overlaps_;
};

}  // namespace hr
