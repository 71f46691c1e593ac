/*
 * Builds the small scene that the mission tests play in and reads its state back for their checks.
 * SetUp prepares the type registry, log, audio, hooks and an empty scene; Build then fills that
 * scene and runs one frame, and Advance and Frames move time on from there. Build has to come
 * before FadeAlpha, Carrying and Motor, because they follow pointers that it sets and do not check
 * them. The log counts cover one test at a time, since SetUp clears the history.
 */
#include "tests/missions/support/MissionFixture.h"

#include <ostream>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "gameflow/GameManager_QM5.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/MissionController.h"
#include "platform/kit/CharacterMotor.h"
#include "missions/GameKitHooks.h"
#include "tests/platform/kit/FakeWeapon.h"

namespace missions_test {

namespace {

// Registered only when the program has no type of that name, so the real controller is used
// once it is linked in.
void RegisterStandIns() {
  // The static makes this run once per process, however many tests call SetUp.
  static const bool done = [] {
    if (!TypeRegistry::Get().FindType("AIController")) {
      Registration<StandInEnemy>("AIController")
          .Field("SightDistance", &StandInEnemy::SightDistance)
          .Field("NoticeDistance", &StandInEnemy::NoticeDistance)
          .Field("FriendHurtDistance", &StandInEnemy::FriendHurtDistance)
          .Field("MinStandDistance", &StandInEnemy::MinStandDistance)
          .Field("MaxStandDistance", &StandInEnemy::MaxStandDistance);
    }
    return true;
  }();
  (void)done;
}

float ReadFloat(const GameObject& object, const char* type, const char* field) {
  const TypeInfo* info = TypeRegistry::Get().FindType(type);
  Component* component = info ? object.GetComponent(*info) : nullptr;
  if (!component) return -1.0f;
  const FieldInfo* f = component->GetType().FindField(field);
  Value value;
  float out = -1.0f;
  if (f && f->codec->toValue && f->codec->toValue(f->address(component), value)) value.ToFloat(out);
  return out;
}

}  // namespace

void PrintTo(const Distances& d, std::ostream* os) {
  *os << "{sight " << d.sight << ", notice " << d.notice << ", friend-hurt " << d.friendHurt
      << ", min " << d.minStand << ", max " << d.maxStand << "}";
}

void MissionSceneTest::SetUp() {
  RegisterStandIns();
  Log::SetEcho(false);
  Log::ClearHistory();
  // The level index outlives a test, so it is put back to the first level here.
  GlobalScripts::CurrLevelIndex = 0;
  audio.AttachTo(runtime);
  missions::InstallGameKitHooks(runtime);
  scene = &runtime.CreateActiveScene("game", 1);
}

GameObject* MissionSceneTest::MakeObject(std::string name, bool active, Vec3 position) {
  GameObject* object = scene->CreateObject(std::move(name));
  object->GetTransform().SetPosition(position);
  object->SetActive(active);
  return object;
}

void MissionSceneTest::Build(std::vector<Level> levels, std::vector<int> order,
                             const std::function<void(Scene&)>& decorate) {
  // An empty order means play as authored: three levels give {0, 1, 2}. This has to happen before
  // `levels` is moved from below.
  if (order.empty()) {
    for (std::size_t i = 0; i < levels.size(); ++i) order.push_back(static_cast<int>(i));
  }
  runtime.BeginBatch();
  // On a first Build the `ui` and `player` members are still null here, so a decorator must not
  // use them.
  if (decorate) decorate(*scene);

  ui = scene->CreateObject("UI");
  ui->SetTag("UI");
  ui->AddComponent<AudioSource>();
  // Being a child of "UI" gives the button the path "UI/Continue", which ContinueShown looks up.
  GameObject* continueButton = scene->CreateObject("Continue", &ui->GetTransform());
  auto* game = ui->AddComponent<GameManager_QM5>();
  game->ContinueBtn = continueButton;

  player = scene->CreateObject("First Person Controller");
  player->SetTag("Player");
  player->AddComponent<Animator>();
  auto* motor = player->AddComponent<CharacterMotor>();
  // 0.2 seconds is 12 frames of kFrame, so a test can wait out a weapon change quickly.
  motor->WeaponChangeSeconds = 0.2f;
  // Slot 0 gets no weapon; the pistol goes in slot 1 and the rifle in slot 2.
  motor->Weapons.resize(3);
  for (int slot = 1; slot <= 2; ++slot) {
    GameObject* gun = scene->CreateObject(slot == 1 ? "Pistol" : "Rifle", &player->GetTransform());
    gun->AddComponent<FakeWeapon>();
    motor->Weapons[slot] = gun;
  }

  fade = scene->CreateObject("Fade", &ui->GetTransform());
  auto* image = fade->AddComponent<UiImage>();
  // The fade starts fully transparent and inactive, so FadeAlpha reads 0 until something fades.
  image->color = Color{0.0f, 0.0f, 0.0f, 0.0f};
  fade->SetActive(false);
  banner = scene->CreateObject("Banner", &ui->GetTransform());
  GameObject* bannerText = scene->CreateObject("Text", &banner->GetTransform());
  auto* text = bannerText->AddComponent<Text>();
  banner->SetActive(false);

  GameObject* handlerObject = scene->CreateObject("Objectives");
  // The fields are filled in after AddComponent. The starts run in the Tick after EndBatch, so
  // they see the finished wiring.
  auto* handler = handlerObject->AddComponent<ObjectiveHandler>();
  handler->AllObjectives = std::move(levels);
  handler->LevelsOrder = std::move(order);
  handler->toFade = image;
  handler->lastcheckpointtext = text;

  GameObject* missionsObject = scene->CreateObject("Mission Handler");
  auto* missions = missionsObject->AddComponent<MissionController>();
  missions->Players = {player};
  missions->MH = handler;
  missions->UICanvas = ui;
  runtime.EndBatch();
  runtime.Tick(kFrame);
}

void MissionSceneTest::Advance(float seconds, float frame) {
  // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number does not lose
  // one: 0.2 seconds at 1/60 gives 12 frames. `frame` must not be zero.
  const int frames = static_cast<int>(seconds / frame + 0.5f);
  Frames(frames, frame);
}

void MissionSceneTest::Frames(int count, float frame) {
  for (int i = 0; i < count; ++i) runtime.Tick(frame);
}

GameObject* MissionSceneTest::Object(std::string_view name) const {
  return scene->FindPath(name);
}

std::shared_ptr<Template> MissionSceneTest::EnemyTemplate(bool withController) const {
  return withController
             ? Template::Parse(R"({ "object": { "name": "Guard", "tag": "enemy",
                   "components": [ { "type": "AIController" } ] } })",
                               "templates/test_guard.json")
             : Template::Parse(R"({ "object": { "name": "Crate" } })", "templates/test_crate.json");
}

// A distance that cannot be read comes back as -1, so an object without the controller gives -1 in
// all five.
Distances MissionSceneTest::DistancesOf(const GameObject& enemy) const {
  return {ReadFloat(enemy, "AIController", "SightDistance"),
          ReadFloat(enemy, "AIController", "NoticeDistance"),
          ReadFloat(enemy, "AIController", "FriendHurtDistance"),
          ReadFloat(enemy, "AIController", "MinStandDistance"),
          ReadFloat(enemy, "AIController", "MaxStandDistance")};
}

// A missing object counts as not shown, and so does an active one under an inactive parent.
bool MissionSceneTest::Shown(std::string_view name) const {
  const GameObject* object = Object(name);
  return object && object->IsActiveInHierarchy();
}

float MissionSceneTest::FadeAlpha() const { return fade->GetComponent<UiImage>()->color.a; }

bool MissionSceneTest::Carrying() const { return player->GetComponent<Animator>()->GetBool("Carry"); }

CharacterMotor& MissionSceneTest::Motor() const { return *player->GetComponent<CharacterMotor>(); }

bool MissionSceneTest::ContinueShown() const { return Shown("UI/Continue"); }

// The whole line must match, trailing spaces included; each match adds 1.
int MissionSceneTest::LogCount(std::string_view line) const {
  int count = 0;
  for (const std::string& entry : Log::History()) count += entry == line;
  return count;
}

// Unlike LogCount this matches part of a line, and only in entries that begin with "[warning]".
int MissionSceneTest::WarningCount(std::string_view text) const {
  int count = 0;
  for (const std::string& entry : Log::History()) {
    count += entry.starts_with("[warning]") && entry.find(text) != std::string::npos;
  }
  return count;
}

// Looks at root objects only, so a child of that name is not counted. Objects already marked for
// destruction are left out, but inactive ones are not filtered here.
std::size_t MissionSceneTest::CountNamed(std::string_view name) const {
  std::size_t count = 0;
  for (const Transform* root : scene->GetRootTransforms()) {
    const GameObject& object = root->GetGameObject();
    count += object.GetName() == name && !object.IsBeingDestroyed();
  }
  return count;
}

AssociatedObject Entry(GameObject* object, bool disableOnNext, std::shared_ptr<Template> prefab) {
  AssociatedObject entry;
  entry.DisableOnNext = disableOnNext;
  entry.Prefab = std::move(prefab);
  entry.AObject = object;
  return entry;
}

// With no entries the objective consists of its type alone, which is enough for tests that only
// count progress.
Objective MakeObjective(ObjectiveTypes type, std::vector<AssociatedObject> entries) {
  Objective objective;
  objective.type = type;
  objective.AsociatedObjects = std::move(entries);
  return objective;
}

Level MakeLevel(std::string name, std::vector<Objective> objectives) {
  Level level;
  level.Name = std::move(name);
  level.All = std::move(objectives);
  return level;
}

}  // namespace missions_test
