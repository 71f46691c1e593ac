/*
 * Runs a level's objectives one after another and hides each change behind a fade. Progressed and
 * EnemyKilled raise Progress, which is both the count of finished objectives and the index of the
 * current one. While objectives remain they start the fade; OnUpdate steps it until the image is
 * opaque, and OutOfViewProcess then swaps the finished objective's objects for the next one's.
 * After the last objective they ask the game manager for success instead. InitObjeiveMech has to
 * run first, because the fade stands still until it sets Started.
 */
#include "missions/objectives/ObjectiveHandler.h"

#include <array>
#include <cstddef>

#include "engine/core/Diagnostics.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "gameflow/GameManager_QM5.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/MissionController.h"
#include "missions/objectives/EnemyTuning.h"
#include "missions/objectives/PlayerCarry.h"

// Sections: Tuning tables; Play order and set-up; Progression; Scenario steps and banners;
// Fade and swap.

namespace {

using missions::EnemyDistances;
constexpr float kKeep = EnemyDistances::kKeep;

// What a level's enemies start with when it is set up, and when a later objective brings them in.
constexpr EnemyDistances kSetUpDistances{30.0f, 15.0f, 20.0f, 5.0f, 20.0f};
// On the roof this replaces the 20 m maxStand above at set-up; rows of the tuning table can still
// override it for single enemies.
constexpr float kSetUpRoofMaxStand = 7.0f;
constexpr EnemyDistances kLaterDistances{25.0f, 10.0f, 10.0f, 4.0f, 20.0f};
constexpr float kLaterRoofMaxStand = 10.0f;
// A play position, counted after LevelsOrder has been applied, so changing that order gives the
// roof's values to another level.
constexpr int kRoofPosition = 4;

// [SECTION] Tuning tables

struct TuningRow {
  // Index into AllObjectives in play order, not the authored index.
  int position;
  // Index into the objective's AsociatedObjects, so reordering those in the scene moves the tuning
  // to other enemies.
  int entry;
  // Metres; kKeep leaves what BringIn gave. There is no minStand column, and ApplyTuning passes
  // kKeep for it.
  float sight, notice, friendHurt, maxStand;
};

// The first objective's enemies, per play position and entry of its associated objects.
constexpr std::array<TuningRow, 41> kSetUpTuning{{
    {0, 0, kKeep, 12, kKeep, kKeep},   {0, 1, 15, 10, kKeep, 5},
    {0, 2, 15, 20, 30, 5},             {0, 3, kKeep, kKeep, 30, kKeep},
    {0, 4, kKeep, kKeep, 30, kKeep},   {0, 5, kKeep, kKeep, 20, 5},
    {1, 0, 15, 5, kKeep, kKeep},       {1, 1, 10, 12, 20, 5},
    {1, 2, 15, kKeep, kKeep, kKeep},   {1, 3, 15, kKeep, 15, 5},
    {1, 4, 10, kKeep, 20, 5},          {1, 5, 15, kKeep, 20, 10},
    {1, 7, kKeep, kKeep, 20, kKeep},   {1, 9, kKeep, kKeep, kKeep, 80},
    {2, 0, 19, kKeep, 20, kKeep},      {2, 1, 20, kKeep, 15, 15},
    {2, 2, 20, kKeep, 20, 10},         {2, 3, kKeep, kKeep, 30, 15},
    {2, 4, 14, kKeep, 20, kKeep},      {2, 5, kKeep, kKeep, 20, 10},
    {3, 0, kKeep, 9.5f, 25, kKeep},    {3, 1, kKeep, 10, 25, kKeep},
    {3, 2, 10, kKeep, 15, kKeep},      {3, 3, kKeep, kKeep, 20, 40},
    {3, 4, kKeep, kKeep, kKeep, 7},    {3, 5, 15, kKeep, kKeep, 7},
    {3, 6, kKeep, kKeep, kKeep, 30},   {3, 7, kKeep, kKeep, kKeep, 40},
    {3, 8, kKeep, kKeep, 12, 40},      {3, 9, kKeep, kKeep, kKeep, 40},
    {3, 10, kKeep, kKeep, 15, 60},     {3, 11, 35, kKeep, 15, 60},
    {4, 0, kKeep, kKeep, kKeep, 40},   {4, 2, kKeep, kKeep, 25, kKeep},
    {4, 3, kKeep, kKeep, 25, kKeep},   {4, 4, kKeep, kKeep, kKeep, 40},
    {4, 7, kKeep, kKeep, 20, 40},      {4, 8, kKeep, kKeep, 20, kKeep},
    {4, 9, kKeep, kKeep, 25, kKeep},   {4, 10, 40, kKeep, 25, 40},
    {4, 11, kKeep, kKeep, 25, kKeep},
}};

// The roof's second objective, brought in by the first fade.
constexpr std::array<TuningRow, 7> kRoofSecondTuning{{
    {kRoofPosition, 0, kKeep, kKeep, kKeep, 30}, {kRoofPosition, 1, kKeep, kKeep, kKeep, 30},
    {kRoofPosition, 2, kKeep, kKeep, 25, 30},    {kRoofPosition, 3, kKeep, kKeep, 15, kKeep},
    {kRoofPosition, 4, kKeep, kKeep, 20, kKeep}, {kRoofPosition, 5, kKeep, kKeep, 20, kKeep},
    {kRoofPosition, 8, kKeep, kKeep, 20, kKeep},
}};

// Refines single enemies after BringIn has made the copies and given them the defaults. For the
// row {0, 1, 15, 10, kKeep, 5}, the second entry at position 0 gets sight 15, notice 10 and
// maxStand 5, and keeps friendHurt 20 and minStand 5 from the set-up defaults.
template <std::size_t N>
void ApplyTuning(const std::array<TuningRow, N>& table, int position, Objective& objective) {
  for (const TuningRow& row : table) {
    if (row.position != position) continue;
    // A level with fewer entries than the table has rows for leaves the extra rows unused.
    if (row.entry >= static_cast<int>(objective.AsociatedObjects.size())) continue;
    hr::GameObject* copy = objective.AsociatedObjects[row.entry].Instanced.Get();
    // Null for an entry without a template: its scene object keeps its own distances.
    if (!copy) continue;
    if (missions::TunableEnemy* controller = missions::FindEnemyController(*copy)) {
      controller->TuneDistances(
          EnemyDistances{row.sight, row.notice, row.friendHurt, kKeep, row.maxStand});
    }
  }
}

void SetAllActive(const std::vector<hr::Ref<hr::GameObject>>& objects, bool active) {
  for (const auto& object : objects) {
    if (hr::GameObject* target = object.Get()) target->SetActive(active);
  }
}

}  // namespace

// Null when there is no instance or when it is of another class, so callers have to check.
ObjectiveHandler* ObjectiveHandler::Get() {
  return dynamic_cast<ObjectiveHandler*>(instance.Get());
}

// [SECTION] Play order and set-up

void ObjectiveHandler::OnCreate() {
  ObjectiveHandlerBase::OnCreate();
  // Without a mission controller, Player keeps the value it already had.
  if (MissionController* missions = MissionController::instance.Get()) Player = missions->Player;
  // currentLevel indexes the reordered list, so the reordering comes before any lookup by it.
  PutLevelsInPlayOrder();
  currentLevel = GlobalScripts::CurrLevelIndex;
  hr::Log::Game(hr::Str(currentLevel));
}

// Reads from a copy, because writing in place would overwrite levels still to be read. With
// LevelsOrder {2, 0, 1}, position 0 gets authored level 2, position 1 gets level 0 and position 2
// gets level 1. Run it once: a second run would shuffle the list that is already in order.
void ObjectiveHandler::PutLevelsInPlayOrder() {
  AllObjectivesTemp = AllObjectives;
  const int levels = static_cast<int>(AllObjectives.size());
  for (int i = 0; i < levels; ++i) {
    // Once the order list runs out, all later positions lack an entry too, so the loop ends and
    // they keep their authored levels. A bad entry further down costs only its own position.
    if (i >= static_cast<int>(LevelsOrder.size())) {
      hr::ReportSkip(
          *this,
          hr::Str("LevelsOrder has ", LevelsOrder.size(), " entries for ", levels, " levels"),
          hr::Str("reordering the positions from ", i));
      return;
    }
    const int order = LevelsOrder[i];
    hr::Log::Game(hr::Str("i: ", i, " and order: ", order));
    if (order < 0 || order >= levels) {
      hr::ReportSkip(*this,
                     hr::Str("LevelsOrder entry ", i, " is ", order, ", not an authored level"),
                     hr::Str("reordering position ", i));
      continue;
    }
    AllObjectives[i] = AllObjectivesTemp[order];
  }
}

// Clears what InitObjeiveMech sets, so the level's set-up has to come after this call or the fade
// would not move.
void ObjectiveHandler::OnStart() { Started = false; }

// Checks currentLevel, which comes from GlobalScripts and may lie outside the authored levels.
// `step` names the work the caller skips when it gets null.
Level* ObjectiveHandler::RunningLevel(const char* step) {
  if (currentLevel >= 0 && currentLevel < static_cast<int>(AllObjectives.size())) {
    return &AllObjectives[currentLevel];
  }
  hr::ReportSkip(*this,
                 hr::Str("play position ", currentLevel, " has no authored level (",
                         AllObjectives.size(), " levels)"),
                 step);
  return nullptr;
}

// The silent lookup: null is an ordinary answer here, as when Progress equals the count after the
// last objective.
Objective* ObjectiveHandler::ObjectiveAt(int index) {
  if (currentLevel < 0 || currentLevel >= static_cast<int>(AllObjectives.size())) return nullptr;
  std::vector<Objective>& all = AllObjectives[currentLevel].All;
  return index >= 0 && index < static_cast<int>(all.size()) ? &all[index] : nullptr;
}

int ObjectiveHandler::ObjectiveCount() {
  if (currentLevel < 0 || currentLevel >= static_cast<int>(AllObjectives.size())) return 0;
  return static_cast<int>(AllObjectives[currentLevel].All.size());
}

// Enables first and disables second, so an object in both lists ends up inactive.
void ObjectiveHandler::ApplyObjectLists(const Objective& objective) {
  if (!objective.Use) return;
  SetAllActive(objective.AsociatedObjectsToEnable, true);
  SetAllActive(objective.AsociatedObjectsToDisable, false);
}

// Applies only the first objective's object lists, at the position read in OnCreate. It creates no
// copies and leaves Started alone; InitObjeiveMech does both.
void ObjectiveHandler::PreObjective() {
  Progress = 0;
  if (!RunningLevel("the first objective's object lists")) return;
  if (const Objective* first = ObjectiveAt(0)) {
    ApplyObjectLists(*first);
  } else {
    hr::ReportSkip(*this,
                   hr::Str("the level at play position ", currentLevel, " has no objectives"),
                   "the first objective's object lists");
  }
}

void ObjectiveHandler::InitObjeiveMech() {
  Started = true;
  Progress = 0;
  // Read again because the chosen level may have changed since OnCreate.
  currentLevel = GlobalScripts::CurrLevelIndex;
  if (!RunningLevel("setting the level up")) return;
  Objective* first = ObjectiveAt(0);
  if (!first) {
    hr::ReportSkip(*this,
                   hr::Str("the level at play position ", currentLevel, " has no objectives"),
                   "setting the level up");
    return;
  }
  if (first->type == ObjectiveTypes::Kill) {
    // Each associated object counts as one enemy, whether or not a copy gets made: six entries
    // need six EnemyKilled calls.
    Enemies = static_cast<int>(first->AsociatedObjects.size());
  }
  // The order matters: the table's rows need the copies and must overwrite the defaults given with
  // them. The object lists come last, so they have the final say over scene objects that were just
  // activated.
  BringIn(*first, true);
  ApplyTuning(kSetUpTuning, currentLevel, *first);
  if (first->SwitchPlayer) SwitchPlayerPosition(first->PositionRef.Get());
  ApplyObjectLists(*first);
}

// An entry without a template is a scene object and is simply activated. An entry with one gets a
// copy at its anchor's position and rotation, and Instanced keeps that copy for later tuning and
// removal. An entry that cannot be used is skipped without stopping the rest.
void ObjectiveHandler::BringIn(Objective& objective, bool atSetUp) {
  const EnemyDistances& defaults = atSetUp ? kSetUpDistances : kLaterDistances;
  EnemyDistances distances = defaults;
  // Only maxStand differs on the roof: 20 becomes 7 at set-up and 10 for later objectives.
  if (currentLevel == kRoofPosition) {
    distances.maxStand = atSetUp ? kSetUpRoofMaxStand : kLaterRoofMaxStand;
  }
  for (std::size_t i = 0; i < objective.AsociatedObjects.size(); ++i) {
    AssociatedObject& entry = objective.AsociatedObjects[i];
    hr::GameObject* anchor = entry.AObject.Get();
    if (!entry.Prefab) {
      if (anchor) anchor->SetActive(true);
      continue;
    }
    if (!anchor) {
      hr::ReportSkip(*this,
                     hr::Str("associated object ", i, " of play position ", currentLevel,
                             " has a template but no anchor"),
                     "making its copy");
      continue;
    }
    const hr::Transform& at = anchor->GetTransform();
    // The anchor only lends its place here; it is not activated.
    entry.Instanced = entry.Prefab->Instantiate(GetScene(), at.GetPosition(), at.GetRotation());
    hr::GameObject* copy = entry.Instanced.Get();
    if (!copy) continue;  // the template has logged why
    // A copy without an enemy controller stays in the scene untuned.
    if (missions::TunableEnemy* controller = missions::FindEnemyController(*copy)) {
      if (atSetUp) hr::Log::Game(hr::Str("Object Created", currentLevel));
      controller->TuneDistances(distances);
    }
  }
}

// Moves the player but leaves its rotation as it is. Without a player or a target nothing happens.
void ObjectiveHandler::SwitchPlayerPosition(hr::GameObject* Position) {
  hr::GameObject* player = Player.Get();
  if (!player || !Position) return;
  player->GetTransform().SetPosition(Position->GetTransform().GetPosition());
}

// [SECTION] Progression

hr::GameObject* ObjectiveHandler::PlayerObject() const {
  // Asked anew on each call, so a change of player in the mission controller is followed.
  MissionController* missions = MissionController::instance.Get();
  return missions ? missions->Player.Get() : nullptr;
}

// Only shows the image and sets the flags; OnUpdate does the fading. The alpha is not reset, so a
// request during a fade-out turns back towards opaque from where the image stands.
void ObjectiveHandler::StartFade() {
  if (hr::UiImage* image = toFade.Get()) image->GetGameObject().SetActive(true);
  fading = true;
  fadeIn = true;
  fadeOut = false;
}

// Returns whether a level follows this one, even when there is no game manager to tell. With five
// levels, position 4 gives 4 + 1 < 5, which is false, so the manager gets the call with true.
bool ObjectiveHandler::RequestSuccess() {
  const bool another = currentLevel + 1 < static_cast<int>(AllObjectives.size());
  GameManager_QM5* game = GameManager_QM5::instance.Get();
  if (!game) {
    hr::ReportSkip(*this, "the scene has no GameManager_QM5", "reporting the success");
  } else if (another) {
    game->OnSuccessAfter();
  } else {
    game->OnSuccessAfter(true);
  }
  return another;
}

// Touches only entries marked DisableOnNext; the others stay on into the next objective. Copies
// are destroyed, while scene objects are merely deactivated.
void ObjectiveHandler::RemoveObjects(Objective& objective, bool byCopy) {
  for (AssociatedObject& entry : objective.AsociatedObjects) {
    if (!entry.DisableOnNext) continue;
    // At the end of a level the test is whether a copy still exists; between objectives it is
    // whether the entry has a template, so an uncreated copy leaves the anchor alone.
    const bool copied = byCopy ? static_cast<bool>(entry.Instanced) : static_cast<bool>(entry.Prefab);
    if (copied) {
      // A copy that is already gone leaves nothing to do, and its anchor is not touched.
      if (hr::GameObject* copy = entry.Instanced.Get()) GetRuntime().Destroy(*copy);
    } else if (hr::GameObject* object = entry.AObject.Get()) {
      object->SetActive(false);
    }
  }
}

// Ends the carry that OutOfViewProcess began after a Secure objective and asks for weapon slot w,
// which was saved then.
void ObjectiveHandler::EndCarry() {
  hr::GameObject* player = PlayerObject();
  if (!player) return;
  missions::SetCarryFlag(*this, *player, false);
  missions::RequestWeaponSlot(*this, *player, w);
}

// Counts one objective as done. With three objectives, the first two calls start a fade, the third
// removes the last objects and reports success, and a fourth gets no further than the scenario
// step.
void ObjectiveHandler::Progressed() {
  Progress += 1;
  // Runs before the checks below, so a scenario step can also answer to a count past the last
  // objective.
  level_caseScenerio();
  if (!RunningLevel("the completion")) return;
  const int count = ObjectiveCount();
  if (Progress < count) {
    StartFade();
    return;
  }
  if (Progress != count) return;  // the level is already done
  Objective& finished = AllObjectives[currentLevel].All[Progress - 1];
  RemoveObjects(finished, true);
  RequestSuccess();
  // After the last objective there is no swap to end the carry, so it is ended here.
  if (finished.type == ObjectiveTypes::Rescue) EndCarry();
}

// Counts only while a Kill objective is current. With Enemies at 2, the first call leaves 1 and
// returns; the second reaches 0 and moves the level on. Unlike Progressed, it removes no objects
// at the end of the level.
void ObjectiveHandler::EnemyKilled() {
  const Objective* current = ObjectiveAt(Progress);
  if (!current || current->type != ObjectiveTypes::Kill) return;
  Enemies -= 1;
  if (Enemies > 0) return;
  Progress += 1;
  level_caseScenerio();
  if (Progress < ObjectiveCount()) {
    StartFade();
    return;
  }
  const bool another = RequestSuccess();
  hr::Log::Game(another ? "suuuuuuusssssss" : "suuuuuuusssssss22222222");
}

// [SECTION] Scenario steps and banners

void ObjectiveHandler::HideFirstObjectiveEntry(int level, int entry) {
  // Takes a play position and an entry index. Only the upper bounds are checked, so both must be
  // zero or more, as they are in the scenario steps below.
  AssociatedObject* found = nullptr;
  if (level < static_cast<int>(AllObjectives.size()) && !AllObjectives[level].All.empty()) {
    auto& entries = AllObjectives[level].All[0].AsociatedObjects;
    if (entry < static_cast<int>(entries.size())) found = &entries[entry];
  }
  if (!found) {
    hr::ReportSkip(*this,
                   hr::Str("the scenario step of play position ", currentLevel, " needs entry ",
                           entry, " of level ", level, "'s first objective, which has none"),
                   "hiding it");
    return;
  }
  if (hr::GameObject* object = found->AObject.Get()) object->SetActive(false);
}

// Called just after Progress was raised, so P is the number of finished objectives: P == 1 means
// the first has just been completed. The cases are play positions, and a position without a case
// has no scripted step.
void ObjectiveHandler::level_caseScenerio() {
  const int P = Progress;
  switch (currentLevel) {
    case 0:
      hr::Log::Game(hr::Str("Current ", P));
      if (P == 1) hr::Log::Game("Current Progress 1");
      break;
    case 1:
      if (P == 1) hr::Log::Game("Current Progress 1");
      if (P == 3) checklastobjective(" Now Shoot Barral to Destroy Tank ");
      if (P == 4) checklastobjective(" Go to the Final Check Point. ");
      break;
    case 2:
      if (P == 3) {
        checklastobjective("Congratulations All prisoners are free Now");
        // Completes the next step without the player: Progress goes from 3 to 4 when the delayed
        // call arrives. The string is the operation's name as registered at the end of the file,
        // so the two must change together.
        CallLater("Progressed", 3.0f);
      }
      break;
    case 10:
      hr::Log::Game(hr::Str("Current ", P));
      if (P == 1) {
        hr::Log::Game("Current Progress 1");
        checklastobjective("Nice Work Now Get to the Next Station ");
      }
      if (P == 2) checklastobjective(" \nYou Completed the mission");
      if (P == 3) checklastobjective(" \nCongurlate You Saved Station");
      break;
    case 11:
    case 12:
      if (P == 2) {
        // Both positions share this step, so currentLevel picks the level whose entry is hidden.
        HideFirstObjectiveEntry(currentLevel, 1);
        CallLater("Progressed", 3.0f);
      }
      break;
    case 13:
      if (P == 2) {
        HideFirstObjectiveEntry(13, 2);
        HideFirstObjectiveEntry(13, 3);
      }
      break;
    case 14:
      if (P == 2) HideFirstObjectiveEntry(14, 1);
      break;
    default:
      break;
  }
}

// The text changes at once, but the banner is switched on after a delay of 3 and off at 8. Both
// delays count from this call, so it stays up for 5.
void ObjectiveHandler::checklastobjective(const std::string& text) {
  if (hr::Text* label = lastcheckpointtext.Get()) label->SetText(text);
  CallLater("on_highlightedtext", 3.0f);
  CallLater("off_highlightedtext", 8.0f);
}

// The quicker variant: the banner comes on almost at once, at 0.1, and goes off at 3.
void ObjectiveHandler::settextontext(const std::string& settext) {
  if (hr::Text* label = lastcheckpointtext.Get()) label->SetText(settext);
  CallLater("on_highlightedtext", 0.1f);
  CallLater("off_highlightedtext", 3.0f);
}

// Switches the label's parent, so whatever else sits under the banner appears and disappears with
// the text.
void ObjectiveHandler::ShowBanner(bool shown) {
  hr::Text* label = lastcheckpointtext.Get();
  hr::Transform* banner = label ? label->GetTransform().GetParent() : nullptr;
  if (!banner) {
    hr::ReportSkipOnce(*this, "lastcheckpointtext is not set or has no parent banner",
                       "showing or hiding the banner");
    return;
  }
  banner->GetGameObject().SetActive(shown);
}

void ObjectiveHandler::on_highlightedtext() { ShowBanner(true); }
void ObjectiveHandler::off_highlightedtext() { ShowBanner(false); }

// Works on the scene objects (AObject) of the current Kill objective's entries marked
// DisableOnNext; during any other objective it does nothing.
void ObjectiveHandler::SetRemovableKillObjects(bool shown) {
  const Objective* current = ObjectiveAt(Progress);
  if (!current || current->type != ObjectiveTypes::Kill) return;
  for (const AssociatedObject& entry : current->AsociatedObjects) {
    if (!entry.DisableOnNext) continue;
    if (hr::GameObject* object = entry.AObject.Get()) object->SetActive(shown);
  }
}

// Each call looks up the current objective anew, so a pause and its resume match only while
// Progress stays the same.
void ObjectiveHandler::Pauseenemies() { SetRemovableKillObjects(false); }
void ObjectiveHandler::Resumeenemies() { SetRemovableKillObjects(true); }

// [SECTION] Fade and swap

void ObjectiveHandler::OnUpdate() {
  if (!Started || !fading) return;
  // One step runs per frame: the frame that finishes fading in swaps the objectives, and fading
  // out starts on the next.
  if (fadeIn) {
    FadingIn();
  } else if (fadeOut) {
    FadingOut();
  }
}

void ObjectiveHandler::FadingIn() {
  hr::UiImage* image = toFade.Get();
  if (!image) {
    // Without the image nothing covers the screen; the swap must still happen.
    hr::ReportSkipOnce(*this, "toFade is not set", "the fade between objectives");
    fadeIn = false;
    fadeOut = true;
    OutOfViewProcess();
    return;
  }
  const float alpha = image->color.a;
  hr::Log::Game(hr::Str("in: ", alpha));
  if (alpha >= 1.0f) {
    // The flags change before the swap, so the image fades out again even when OutOfViewProcess
    // returns early.
    fadeIn = false;
    fadeOut = true;
    OutOfViewProcess();
    return;
  }
  image->color.a = alpha + GetRuntime().DeltaTime();
}

void ObjectiveHandler::FadingOut() {
  hr::UiImage* image = toFade.Get();
  // A missing image counts as fully transparent, which ends the fade at once.
  const float alpha = image ? image->color.a : 0.0f;
  if (image) hr::Log::Game(hr::Str("out: ", alpha));
  if (alpha <= 0.0f) {
    fadeOut = false;
    fading = false;
    fadeIn = false;
    if (image) image->GetGameObject().SetActive(false);
    return;
  }
  // The image cannot be null here: without one, alpha was 0 and the method has returned.
  image->color.a = alpha - GetRuntime().DeltaTime();
}

// Uses the roof's position directly; the caller has checked that this is the level being played.
void ObjectiveHandler::TuneSecondObjectiveOfRoof(Objective& objective) {
  ApplyTuning(kRoofSecondTuning, kRoofPosition, objective);
}

// Makes the swap while the screen is covered. Progress was raised before the fade began, so
// Progress - 1 is the finished objective and Progress the one to bring in.
void ObjectiveHandler::OutOfViewProcess() {
  if (!RunningLevel("the swap of objectives")) return;
  // Comes before the check for a next objective, so the finished one's objects go even when
  // nothing follows.
  if (Objective* finished = ObjectiveAt(Progress - 1)) RemoveObjects(*finished, false);
  Objective* next = ObjectiveAt(Progress);
  if (!next) {
    hr::Log::Info(hr::Str("ObjectiveHandler: no objective ", Progress, " at play position ",
                          currentLevel, " (the level is done); nothing is brought in"));
    return;
  }
  BringIn(*next, false);
  // Progress 1 is the second objective. The tuning follows BringIn because it needs the new copies
  // and overrides their defaults.
  if (currentLevel == kRoofPosition && Progress == 1) TuneSecondObjectiveOfRoof(*next);
  if (next->type == ObjectiveTypes::Kill) {
    Enemies = static_cast<int>(next->AsociatedObjects.size());
  }
  const Objective* finished = ObjectiveAt(Progress - 1);
  hr::GameObject* player = PlayerObject();
  if (finished && player) {
    // A finished Secure objective starts a carry and a finished Rescue ends it, giving back the
    // slot saved in w.
    if (finished->type == ObjectiveTypes::Rescue) {
      missions::RequestWeaponSlot(*this, *player, w);
      missions::SetCarryFlag(*this, *player, false);
    } else if (finished->type == ObjectiveTypes::Secure) {
      // The slot must be saved before slot 0 is requested, or there would be nothing to return to
      // after the carry.
      w = missions::CurrentWeaponSlot(*player, w);
      missions::RequestWeaponSlot(*this, *player, 0);
      missions::SetCarryFlag(*this, *player, true);
    }
  }
  if (next->SwitchPlayer) SwitchPlayerPosition(next->PositionRef.Get());
  // Last, so the lists can override what BringIn has activated.
  ApplyObjectLists(*next);
}

// Registration: the private fields are registered through this friend.
struct ObjectiveHandlerFields {
  static bool Register() {
    hr::Registration<ObjectiveHandler>("ObjectiveHandler")
        .Base<ObjectiveHandlerBase>()
        .Field("AllObjectives", &ObjectiveHandler::AllObjectives)
        .Field("toFade", &ObjectiveHandler::toFade)
        .Field("Started", &ObjectiveHandler::Started)
        .Field("Enemies", &ObjectiveHandler::Enemies)
        .Field("lastcheckpointtext", &ObjectiveHandler::lastcheckpointtext)
        .Field("fading", &ObjectiveHandler::fading)
        .Field("fadeIn", &ObjectiveHandler::fadeIn)
        .Field("fadeOut", &ObjectiveHandler::fadeOut)
        .Field("AllObjectivesTemp", &ObjectiveHandler::AllObjectivesTemp)
        .Field("missionobj", &ObjectiveHandler::missionobj)
        .Field("Player", &ObjectiveHandler::Player)
        .Field("w", &ObjectiveHandler::w)
        .Operation("Progressed", &ObjectiveHandler::Progressed)
        .Operation("EnemyKilled", &ObjectiveHandler::EnemyKilled)
        .Operation("level_caseScenerio", &ObjectiveHandler::level_caseScenerio)
        .Operation("checklastobjective", &ObjectiveHandler::checklastobjective)
        .Operation("settextontext", &ObjectiveHandler::settextontext)
        .Operation("on_highlightedtext", &ObjectiveHandler::on_highlightedtext)
        .Operation("off_highlightedtext", &ObjectiveHandler::off_highlightedtext)
        .Operation("Pauseenemies", &ObjectiveHandler::Pauseenemies)
        .Operation("Resumeenemies", &ObjectiveHandler::Resumeenemies)
        .Operation("FadingIn", &ObjectiveHandler::FadingIn)
        .Operation("FadingOut", &ObjectiveHandler::FadingOut)
        .Operation("OutOfViewProcess", &ObjectiveHandler::OutOfViewProcess)
        .Operation("SwitchPlayerPosition", &ObjectiveHandler::SwitchPlayerPosition);
    return true;
  }
};

namespace {
// Initialising this constant is what runs the registration; its value is not used.
const bool kRegistered = ObjectiveHandlerFields::Register();
}  // namespace
