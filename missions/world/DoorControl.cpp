/*
 * Slides a door between two marks as the player enters and leaves its trigger. OpenDoor and
 * CloseDoor only set a direction in the flags Open and close and start a timer; OnFixedUpdate does
 * the moving, one step per physics tick. A move ends when the door reaches its mark or when the
 * timer's Checkforupdate or Checkforupdate1 clears the flag, whichever comes first. Both flags
 * false means the door rests.
 */
#include "missions/world/DoorControl.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "missions/world/ContactBody.h"

namespace {

constexpr float kMoveSeconds = 3.0f;
constexpr float kStepFactor = 0.1f;
constexpr float kArrivalMetres = 0.00001f;
constexpr const char* kDefaultMoveSound = "sounds/door.wav";
constexpr float kMoveVolume = 0.8f;

hr::GameObject* Child(const hr::GameObject& object, std::size_t index) {
  const hr::Transform* child = object.GetTransform().GetChild(index);
  return child ? &child->GetGameObject() : nullptr;
}

// One step toward `target`; true when the door is then there.
bool StepToward(hr::GameObject& door, const hr::GameObject& target) {
  // World positions are used, so door and marks may have different parents. A mark placed under
  // the door would move along with it and stay out of reach.
  hr::Transform& transform = door.GetTransform();
  const hr::Vec3 goal = target.GetTransform().GetPosition();
  const hr::Vec3 now = transform.GetPosition();
  // Each step covers a tenth of what is left, so the door slows as it nears: from 1 m the rest is
  // 0.9 m, then 0.81 m, and about 110 steps bring it under the arrival distance.
  const hr::Vec3 next = now + (goal - now) * kStepFactor;
  transform.SetPosition(next);
  return glm::length(goal - next) < kArrivalMetres;
}

}  // namespace

void DoorControl::OnStart() {
  const hr::GameObject& self = GetGameObject();
  // References set in the scene win; empty ones fall back on child order: door, open mark, closed
  // mark.
  if (!Door) Door = Child(self, 0);
  if (!OpenPosition) OpenPosition = Child(self, 1);
  if (!ClosePosition) ClosePosition = Child(self, 2);
  // Only reported: with one mark missing, the door can still move to the other.
  if (!Door || !OpenPosition || !ClosePosition) {
    hr::ReportSkip(*this, "the door or one of its positions is missing", "moving the door");
  }
  if (!MoveSound) MoveSound = GetRuntime().GetAssets().Load<hr::AudioClip>(kDefaultMoveSound);
}

void DoorControl::OpenDoor() {
  // Tested before the flag is set, so repeated calls during one opening sound once.
  if (!Open) PlayMoveSound();
  Open = true;
  // Dropping the opposite flag lets a closing door turn round from where it stands.
  close = false;
  // Called by name, so the string must match an operation registered below.
  CallLater("Checkforupdate", kMoveSeconds);
}

void DoorControl::CloseDoor() {
  if (!close) PlayMoveSound();
  Open = false;
  close = true;
  CallLater("Checkforupdate1", kMoveSeconds);
}

void DoorControl::PlayMoveSound() const {
  hr::AudioSystem* audio = GetRuntime().GetService<hr::AudioSystem>();
  const hr::GameObject* door = Door.Get();
  // Without a sound the door still moves.
  if (!audio || !MoveSound || !door) return;
  audio->PlayClipAtPoint(MoveSound, door->GetTransform().GetPosition(), kMoveVolume);
}

// Stops the door wherever it is, which also ends a move that rounding keeps from ever counting as
// arrived.
void DoorControl::Checkforupdate() { Open = false; }
void DoorControl::Checkforupdate1() { close = false; }

void DoorControl::OnBodyEnter(hr::GameObject* other) {
  if (other && other->CompareTag("Player")) OpenDoor();
}

void DoorControl::OnBodyExit(hr::GameObject* other) {
  if (other && other->CompareTag("Player")) CloseDoor();
}

void DoorControl::OnTriggerEnter(const hr::Collider& other) {
  OnBodyEnter(&missions::BodyObject(other));
}

void DoorControl::OnTriggerExit(const hr::Collider& other) {
  OnBodyExit(&missions::BodyObject(other));
}

void DoorControl::OnFixedUpdate() {
  hr::GameObject* door = Door.Get();
  if (!door) return;
  // Each branch wants its own flag alone, so with both set in the scene the door stays still.
  if (Open && !close) {
    if (const hr::GameObject* open = OpenPosition.Get(); open && StepToward(*door, *open)) {
      Open = false;
      hr::Log::Game("Door Open");
    }
  }
  if (!Open && close) {
    // The mark is tested first, so without one no step is taken.
    if (const hr::GameObject* shut = ClosePosition.Get(); shut && StepToward(*door, *shut)) {
      close = false;
      hr::Log::Game("Door close");
    }
  }
}

namespace {
const auto kRegistration = hr::Registration<DoorControl>("DoorControl")
    .Field("Door", &DoorControl::Door)
    .Field("OpenPosition", &DoorControl::OpenPosition)
    .Field("ClosePosition", &DoorControl::ClosePosition)
    .Field("MoveSound", &DoorControl::MoveSound)
    .Field("Open", &DoorControl::Open)
    .Field("close", &DoorControl::close)
    .Operation("OpenDoor", &DoorControl::OpenDoor)
    .Operation("CloseDoor", &DoorControl::CloseDoor)
    .Operation("Checkforupdate", &DoorControl::Checkforupdate)
    .Operation("Checkforupdate1", &DoorControl::Checkforupdate1)
    .Operation("OnBodyEnter", &DoorControl::OnBodyEnter)
    .Operation("OnBodyExit", &DoorControl::OnBodyExit)
    .Message<hr::Collider>("OnTriggerEnter", &DoorControl::OnTriggerEnter)
    .Message<hr::Collider>("OnTriggerExit", &DoorControl::OnTriggerExit);
}  // namespace
