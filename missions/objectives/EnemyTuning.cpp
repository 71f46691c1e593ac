/*
 * Writes distances into an enemy controller known only by its type name. FindEnemyController gets
 * the component through the type registry. ApplyEnemyDistances hands each distance to SetDistance,
 * which looks the field up by name and writes through its codec.
 */
#include "missions/objectives/EnemyTuning.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Str.h"
#include "engine/core/TypeRegistry.h"

namespace missions {

namespace {

constexpr const char* kEnemyControllerType = "AIController";

// Zero is written; only a negative value is skipped. A missing field, a codec without fromValue or
// a failed conversion ends in a warning for that field, and the other distances are still set.
void SetDistance(hr::Component& controller, const char* field, float metres) {
  if (metres < 0.0f) return;
  const hr::FieldInfo* info = controller.GetType().FindField(field);
  if (!info || !info->codec->fromValue || !info->codec->fromValue(hr::Value(metres),
                                                                   info->address(&controller))) {
    hr::Log::WarnOnce(hr::Str("EnemyTuning.", field),
                      hr::Str(kEnemyControllerType, " has no number field ", field,
                              "; that distance is not tuned"));
  }
}

}  // namespace

hr::Component* FindEnemyController(const hr::GameObject& object) {
  // Looked up each time: the type registers itself when the combat code is linked in.
  const hr::TypeInfo* type = hr::TypeRegistry::Get().FindType(kEnemyControllerType);
  if (!type) return nullptr;
  return object.GetComponent(*type);
}

void ApplyEnemyDistances(hr::Component& controller, const EnemyDistances& distances) {
  SetDistance(controller, "SightDistance", distances.sight);
  SetDistance(controller, "NoticeDistance", distances.notice);
  SetDistance(controller, "FriendHurtDistance", distances.friendHurt);
  SetDistance(controller, "MinStandDistance", distances.minStand);
  SetDistance(controller, "MaxStandDistance", distances.maxStand);
}

}  // namespace missions
