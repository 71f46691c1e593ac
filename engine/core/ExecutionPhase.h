// The execution orders of component types, in one list so that the whole order of a frame reads
// in one place: lower runs first in every hook (and in OnCreate/OnEnable when a batch closes);
// equal orders go by hierarchy, then creation. Types pick theirs with
// `.ExecutionOrder(hr::ExecutionPhase::kCharacterMotor)` in their registration. The kit's and
// the game's phases are listed here too (as plain numbers, with no include of theirs), since an
// order only means something next to the others.
#pragma once

namespace hr::ExecutionPhase {

// Animation and Animator: clips are sampled before any other late step reads the poses.
inline constexpr int kAnimationSampling = -1000;
// PlayerSelection: the design's second choice of the player, made before the mission
// controller's, whose hand-over of the player (minimap, game controller) is the one that stays.
inline constexpr int kPlayerSelection = -110;
// MissionController: created before the objective handler, which reads its Player when created.
inline constexpr int kMissionController = -100;
// Every type that sets none, the controllers among them: the player's controls and the enemies'
// decisions set this frame's intents in OnUpdate, before the motor carries them out.
inline constexpr int kDefault = 0;
// CharacterMotor: carries out the intents its controller set this frame.
inline constexpr int kCharacterMotor = 100;
// CharacterPose: poses the body after the motor moved it, placing the weapon and its aim origin.
inline constexpr int kCharacterPose = 110;
// ThirdPersonCamera: the player's camera rules (angles, look and fire target), before the rig
// places the camera at those angles.
inline constexpr int kCameraRules = 115;
// FollowCamera: the rig places the camera around its target, after the pose and the rules.
inline constexpr int kCameraRig = 120;
// Gun: recoil and this frame's shots, from the aim origin the pose placed. Level with the rig:
// the two go by hierarchy and creation order.
inline constexpr int kGunFire = 120;
// GunEffects: flashes, tracers and sounds of the shots the guns fired this frame.
inline constexpr int kGunEffects = 130;
// Hud and the autoplay bot: read the frame's final values (health, ammunition, aim, crosshair)
// once the characters, guns and cameras are done.
inline constexpr int kFrameReaders = 200;

}  // namespace hr::ExecutionPhase
