/*
 * Copies the object's position, forward and up vectors into the runtime's audio system on each
 * late update, and does nothing when the runtime has no such service.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"

namespace hr {

void AudioListener::OnLateUpdate() {
  AudioSystem* system = GetRuntime().GetService<AudioSystem>();
  if (!system) return;
  const Transform& transform = GetTransform();
  system->SetListener(transform.GetPosition(), transform.Forward(), transform.Up());
}

namespace {
const auto kRegistration = Registration<AudioListener>("AudioListener");
}  // namespace

}  // namespace hr
