// The destruction handler of a level: explodes and hides what ran out of hit points, completes
// the current objective for a mission object, takes an explosive's paired object with it, and
// breaks traffic cars apart when they run into its object. Its object is tagged "control" (the
// kit's lookup) and carries a child tagged "controls" (the damage managers'): an object has one
// tag, and both lookups take the handler on the tagged object or above it.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scenes/Template.h"

namespace hr {
class Collider;
class Runtime;
struct Collision;
}

class RocketColisionChecker : public hr::Component {
public:
  // Declared for scene scripts; not set by the handler.
  static inline hr::Ref<RocketColisionChecker> instance;

  // [SECTION] Set in the scene
  std::shared_ptr<hr::Template> bulletCarExplosion;  // the explosion effect
  std::shared_ptr<hr::Template> dummyCar;            // a broken car of detachable parts
  std::shared_ptr<hr::Template> bulletImpactFX;      // authored; not used
  std::vector<hr::Ref<hr::GameObject>> Mission_OBJ;  // one mission object per play position
  std::vector<hr::Ref<hr::GameObject>> Explosives;   // entry i takes entry i of Assosiated_Obj
  std::vector<hr::Ref<hr::GameObject>> Assosiated_Obj;
  hr::AudioClipPtr expsound;                         // the explosion, on the "UI" object's source

  // Explodes and hides `colinfo`; completes the objective for a "MissionObj", removes the paired
  // objects of an "explosive".
  void show_damgaecar(hr::GameObject* colinfo);
  // A body ran into the handler's object: a "TrafficCar" breaks apart.
  void OnBodyContact(hr::GameObject* other);
  void OnCollisionEnter(const hr::Collision& collision);
  // A car's volume may be a trigger (cars moved by code, kinematic, raise no solid contacts).
  void OnTriggerEnter(const hr::Collider& other);

  // The kit's hand-over of a target tagged "explosive" or "MissionObj" at zero health (the game's
  // kit hooks call it): the handler found by the tag "control" destroys it.
  static void OnKitTargetDestroyed(hr::GameObject& target);
  // The handler on the first active object tagged `tag`, or on its nearest ancestor that has
  // one; null when there is no such object or no handler on it or above it.
  static RocketColisionChecker* FindByTag(const hr::Runtime& runtime, std::string_view tag);

  void OnStart() override;

private:
  friend struct RocketColisionCheckerFields;

  void Explode(const hr::Vec3& position);
  void BreakApart(hr::GameObject& car);

  int curLevel = 0;
  hr::Ref<hr::GameObject> temp;  // the explosive entry last compared
};
