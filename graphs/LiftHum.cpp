#include "graphs/LiftHum.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"

namespace {
// A car's 3.2 m ride in 2 s is under 3 cm a frame at 60 frames a second; a floor call's teleport
// is a jump of a storey or more. 1 mm a frame is the car standing still.
constexpr float kLeastTravel = 0.001f;
constexpr float kMostTravel = 0.5f;
}  // namespace

void LiftHum::OnStart() {
  if (!GetGameObject().GetComponent<hr::AudioSource>()) {
    ReportSkip(*this, "no AudioSource on the object", "the hum");
  }
  lastPositions_.clear();
  for (const hr::Ref<hr::GameObject>& car : Cars) {
    const hr::GameObject* object = car.Get();
    lastPositions_.push_back(object ? object->GetTransform().GetPosition() : hr::Vec3(0.0f));
  }
  humming_ = true;  // so that a source playing on awake is stopped
  SetHumming(false);
}

void LiftHum::OnLateUpdate() {
  if (AnyCarTravelled()) {
    stillSeconds_ = 0.0f;
    SetHumming(true);
    return;
  }
  // A paused game stands the cars still, and the hum stops with them.
  stillSeconds_ += GetRuntime().GetTime().deltaTime;
  if (stillSeconds_ >= StopDelaySeconds || GetRuntime().GetTime().deltaTime <= 0.0f) SetHumming(false);
}

bool LiftHum::AnyCarTravelled() {
  bool travelled = false;
  for (std::size_t i = 0; i < Cars.size() && i < lastPositions_.size(); ++i) {
    const hr::GameObject* car = Cars[i].Get();
    if (!car) continue;
    const hr::Vec3 position = car->GetTransform().GetPosition();
    const float step = glm::length(position - lastPositions_[i]);
    lastPositions_[i] = position;
    if (step > kLeastTravel && step < kMostTravel) travelled = true;
  }
  return travelled;
}

void LiftHum::SetHumming(bool on) {
  if (on == humming_) return;
  humming_ = on;
  hr::AudioSource* source = GetGameObject().GetComponent<hr::AudioSource>();
  if (!source) return;
  if (on) {
    source->loop = true;
    source->Play();
  } else {
    source->Stop();
  }
}

namespace {
const auto kRegistration = hr::Registration<LiftHum>("LiftHum")
                               .Field("Cars", &LiftHum::Cars)
                               .Field("StopDelaySeconds", &LiftHum::StopDelaySeconds);
}  // namespace
