/*
 * Copies the world position and rotation of a named joint onto this object each late frame,
 * leaving its scale alone. Without a body or a matching joint it reports the reason and the object
 * stays where it was.
 */
#include "platform/kit/HeldProp.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Diagnostics.h"
#include "engine/core/ExecutionPhase.h"
#include "engine/core/Registration.h"
#include "engine/core/Transform.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace hr {

void HeldProp::OnLateUpdate() {
  const SkinnedMeshRenderer* body = Body.Get();
  Mat4 socket(1.0f);
  if (!body) {
    ReportSkipOnce(*this, "Body is not set", "holding the prop");
    return;
  }
  if (!body->GetJointWorldMatrix(Socket, socket)) {
    ReportSkipOnce(*this, "the body's model has no joint " + Socket, "holding the prop");
    return;
  }
  // Normalising the three axes strips the joint's scale, because quat_cast expects a pure rotation
  // and would give a wrong one from scaled columns.
  const glm::mat3 axes(glm::normalize(Vec3(socket[0])), glm::normalize(Vec3(socket[1])),
                       glm::normalize(Vec3(socket[2])));
  GetTransform().SetPositionAndRotation(Vec3(socket[3]), glm::quat_cast(axes));
}

namespace {
// After the clips are sampled, with the kit's other pose steps.
const auto kRegistration = Registration<HeldProp>("HeldProp")
                               .ExecutionOrder(ExecutionPhase::kCharacterPose)
                               .Field("Body", &HeldProp::Body)
                               .Field("Socket", &HeldProp::Socket);
}  // namespace

}  // namespace hr
