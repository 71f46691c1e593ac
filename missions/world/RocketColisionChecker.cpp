/*
 * Carries out destruction that arrives by two routes. A target handed over by the kit, or passed
 * in directly, goes through show_damgaecar, which branches on its tag; a traffic car touching the
 * handler's object goes through OnBodyContact to BreakApart. Both routes use Explode for effect
 * and sound, and deactivate the object rather than destroy it. Lists are matched by index:
 * Mission_OBJ by curLevel, Assosiated_Obj by the position in Explosives.
 */
#include "missions/world/RocketColisionChecker.h"

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "gameflow/GlobalScripts.h"
#include "missions/objectives/ObjectiveHandler.h"
#include "missions/world/ContactBody.h"

namespace {

constexpr float kPartSeconds = 3.0f;
constexpr float kPartSideImpulse = 10.0f;  // x and z drawn from -10 to 10
constexpr float kPartLiftImpulse = 10.0f;  // y drawn from 0 to 10

}  // namespace

void RocketColisionChecker::OnStart() { curLevel = GlobalScripts::CurrLevelIndex; }

RocketColisionChecker* RocketColisionChecker::FindByTag(const hr::Runtime& runtime,
                                                        std::string_view tag) {
  const hr::GameObject* tagged = runtime.FindWithTag(tag);
  return tagged ? tagged->GetComponentInParent<RocketColisionChecker>() : nullptr;
}

// Being static, it reaches the runtime through the target. Without a handler the target stays as
// it is and only the skip is reported.
void RocketColisionChecker::OnKitTargetDestroyed(hr::GameObject& target) {
  hr::Log::Game("explode");
  RocketColisionChecker* handler = FindByTag(target.GetRuntime(), "control");
  if (!handler) {
    hr::ReportSkip("RocketColisionChecker",
                   "no RocketColisionChecker on or above the object tagged \"control\"",
                   hr::Str("destroying ", target.GetPath()));
    return;
  }
  handler->curLevel = GlobalScripts::CurrLevelIndex;
  handler->show_damgaecar(&target);
}

// Effect and sound are independent, so a missing template still leaves the sound. The source
// belongs to the "UI" object because the callers deactivate the exploding object right afterwards.
void RocketColisionChecker::Explode(const hr::Vec3& position) {
  if (bulletCarExplosion) {
    bulletCarExplosion->Instantiate(GetScene(), position, hr::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  if (!expsound) return;
  hr::GameObject* ui = GetRuntime().FindWithTag("UI");
  if (auto* source = ui ? ui->GetComponent<hr::AudioSource>() : nullptr) {
    source->PlayOneShot(expsound);
  }
}

// An object with neither special tag is just exploded and hidden. The level index is read again
// here, since it may have changed since OnStart.
void RocketColisionChecker::show_damgaecar(hr::GameObject* colinfo) {
  curLevel = GlobalScripts::CurrLevelIndex;
  if (!colinfo) {
    hr::ReportSkip(*this, "show_damgaecar was given no object", "the destruction");
    return;
  }
  Explode(colinfo->GetTransform().GetPosition());
  colinfo->SetActive(false);

  if (colinfo->CompareTag("MissionObj")) {
    // Progress is reported before Mission_OBJ is looked up, so a missing entry costs only the
    // second explosion and not the objective.
    if (ObjectiveHandler* objectives = ObjectiveHandler::Get()) {
      objectives->Progressed();
    } else {
      hr::ReportSkip(*this, "the scene has no ObjectiveHandler", "completing the mission object");
    }
    // With three entries, indices 0 to 2 are valid; -1 or 3 gives null and ends in the report
    // below.
    hr::GameObject* mission = curLevel >= 0 && curLevel < static_cast<int>(Mission_OBJ.size())
                                  ? Mission_OBJ[curLevel].Get()
                                  : nullptr;
    if (!mission) {
      hr::ReportSkip(*this, hr::Str("Mission_OBJ has no object for play position ", curLevel),
                     "the mission object's explosion");
      return;
    }
    Explode(mission->GetTransform().GetPosition());
    mission->SetActive(false);
    hr::Log::Game("Mission OBj Destroyed ");
    return;
  }

  if (!colinfo->CompareTag("explosive")) return;
  // The loop goes on after a match, so an explosive listed at 0 and 2 takes both partners with it.
  for (std::size_t i = 0; i < Explosives.size(); ++i) {
    temp = Explosives[i];
    if (temp.Get() != colinfo) continue;
    // Assosiated_Obj may be shorter than Explosives, hence the bounds check on its own size.
    hr::GameObject* paired = i < Assosiated_Obj.size() ? Assosiated_Obj[i].Get() : nullptr;
    if (!paired) {
      hr::ReportSkip(*this, hr::Str("Assosiated_Obj has no object at ", i, " for its explosive"),
                     "removing the paired object");
      continue;
    }
    Explode(paired->GetTransform().GetPosition());
    paired->SetActive(false);
    hr::Log::Game("Obj Destroyed");
  }
}

void RocketColisionChecker::OnBodyContact(hr::GameObject* other) {
  if (other && other->CompareTag("TrafficCar")) BreakApart(*other);
}

void RocketColisionChecker::OnCollisionEnter(const hr::Collision& collision) {
  OnBodyContact(missions::BodyObject(collision));
}

void RocketColisionChecker::OnTriggerEnter(const hr::Collider& other) {
  OnBodyContact(&missions::BodyObject(other));
}

// Swaps the car for a broken copy in the same pose and throws its parts apart. Without dummyCar
// the car still explodes and vanishes.
void RocketColisionChecker::BreakApart(hr::GameObject& car) {
  const hr::Vec3 position = car.GetTransform().GetPosition();
  const hr::Quat rotation = car.GetTransform().GetRotation();
  Explode(position);
  car.SetActive(false);
  if (!dummyCar) return;
  hr::GameObject* broken = dummyCar->Instantiate(GetScene(), position, rotation);
  if (!broken) return;
  // Gathered first: detaching changes the hierarchy being walked.
  std::vector<hr::Transform*> parts{&broken->GetTransform()};
  // The list grows while it is walked, so it is indexed: push_back may reallocate and invalidate
  // iterators. A root with two children, one having a child of its own, yields four parts, parents
  // first.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    for (hr::Transform* child : parts[i]->GetChildren()) parts.push_back(child);
  }
  hr::Runtime& runtime = GetRuntime();
  hr::Random& random = runtime.GetRandom();
  // All parts are detached before any gets a force or a removal time, so none is still the child
  // of another moving body.
  for (hr::Transform* part : parts) part->SetParent(nullptr, true);
  for (hr::Transform* part : parts) {
    hr::GameObject& object = part->GetGameObject();
    hr::Rigidbody* body = object.GetComponent<hr::Rigidbody>();
    // A part without a body of its own needs one for the impulse to act on.
    if (!body) body = object.AddComponent<hr::Rigidbody>();
    const float x = random.Range(-kPartSideImpulse, kPartSideImpulse);
    const float y = random.Range(0.0f, kPartLiftImpulse);
    const float z = random.Range(-kPartSideImpulse, kPartSideImpulse);
    // An impulse changes velocity by its size divided by the mass, so lighter parts fly faster: 10
    // on a mass of 2 adds 5.
    body->AddForce(hr::Vec3(x, y, z), hr::ForceMode::Impulse);
    // Detached parts no longer go with the root, so each needs its own removal.
    runtime.Destroy(object, kPartSeconds);
  }
}

// A friend of the class, so that the private curLevel and temp can be registered too.
struct RocketColisionCheckerFields {
  static bool Register() {
    hr::Registration<RocketColisionChecker>("RocketColisionChecker")
        .Field("bulletCarExplosion", &RocketColisionChecker::bulletCarExplosion)
        .Field("dummyCar", &RocketColisionChecker::dummyCar)
        .Field("bulletImpactFX", &RocketColisionChecker::bulletImpactFX)
        .Field("Mission_OBJ", &RocketColisionChecker::Mission_OBJ)
        .Field("Explosives", &RocketColisionChecker::Explosives)
        .Field("Assosiated_Obj", &RocketColisionChecker::Assosiated_Obj)
        .Field("expsound", &RocketColisionChecker::expsound)
        .Field("curLevel", &RocketColisionChecker::curLevel)
        .Field("temp", &RocketColisionChecker::temp)
        .Operation("show_damgaecar", &RocketColisionChecker::show_damgaecar)
        .Operation("OnBodyContact", &RocketColisionChecker::OnBodyContact)
        .Message<hr::Collision>("OnCollisionEnter", &RocketColisionChecker::OnCollisionEnter)
        .Message<hr::Collider>("OnTriggerEnter", &RocketColisionChecker::OnTriggerEnter);
    return true;
  }
};

namespace {
const bool kRegistered = RocketColisionCheckerFields::Register();
}  // namespace
