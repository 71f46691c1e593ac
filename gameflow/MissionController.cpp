/*
 * Sets the game scene up for one play position. Creation picks the player model, passes it to the
 * minimap and the game controller, and reorders the per-level lists; the start step then shows the
 * mission statement and the intro. The later steps index those lists by
 * `GlobalScripts::CurrLevelIndex`, so they rely on the reordering having been done. Missing scene
 * links are reported and the step concerned is skipped, while the rest of the set-up goes on.
 */
#include "gameflow/MissionController.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/ExecutionPhase.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/store/Store.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/PersistentKeys.h"
#include "gameflow/SceneLinks.h"

int MissionController::PlayerModelForSkin(int skin) {
  if (skin >= 0 && skin <= 3) return 0;
  if (skin >= 4 && skin <= 6) return 1;
  if (skin == 7) return 2;
  if (skin == 8) return 3;
  return -1;
}

void MissionController::OnCreate() {
  instance = this;
  ActivatePlayer();
  PutListsInPlayOrder();
}

// Both calls read the per-level lists by play position, so they belong after `OnCreate` and not in
// front of `PutListsInPlayOrder`.
void MissionController::OnStart() {
  selectlevelstart();
  selectlevelIntro();
}

void MissionController::ActivatePlayer() {
  // All models go off first, so that at most one of them is on afterwards. If the chosen entry
  // turns out to be missing, none is.
  for (const auto& candidate : Players) {
    if (hr::GameObject* object = candidate.Get()) object->SetActive(false);
  }
  const hr::Store* store = gameflow::GetStore(*this, "reading the chosen skin");
  // Without a store, or without a stored skin, skin 0 and so model 0 is used. A stored skin 5
  // gives model 1 and activates `Players` entry 1; an unknown skin leaves `CurrPlayer` as it was.
  const int skin = store ? store->GetInt(PersistentKeys::kSelectedTexture, 0) : 0;
  if (const int model = PlayerModelForSkin(skin); model >= 0) GlobalScripts::CurrPlayer = model;

  hr::GameObject* chosen =
      LevelEntry(Players, "Players", GlobalScripts::CurrPlayer, "activating the player");
  if (!chosen) return;
  chosen->SetActive(true);
  Player = chosen;

  const hr::Value target{hr::Ref<hr::Object>(chosen)};
  if (hr::GameObject* miniMap = MiniMap.Get()) {
    // The call goes by name, so this class needs no knowledge of the minimap's type. A failure
    // here does not keep the game controller from getting its player below.
    if (!gameflow::InvokeOnObject(*miniMap, "SetTarget", target)) {
      hr::ReportSkip(*this, "MiniMap has no component with SetTarget",
                     "setting the minimap's target");
    }
  } else {
    hr::ReportSkip(*this, "MiniMap is not set", "setting the minimap's target");
  }

  ActivePlayerTaker* game = UICanvas ? UICanvas->GetComponent<ActivePlayerTaker>() : nullptr;
  if (game) {
    game->TakeActivePlayer(*chosen);
  } else {
    hr::ReportSkip(*this, "UICanvas carries no GameManager_QM5",
                   "giving the game controller its player");
  }
}

// Must run just once per loaded scene, because it permutes the lists in place. Order {2, 0, 1}
// turns A, B, C into C, A, B; a second run would give B, C, A. `Players` is left out, as it is
// indexed by model and not by level.
void MissionController::PutListsInPlayOrder() {
  if (!MH) {
    hr::ReportSkip(*this, "MH is not set", "putting the levels into play order");
    return;
  }
  Reorder(EnemyinLevels, "EnemyinLevels");
  Reorder(IntroLevels, "IntroLevels");
  Reorder(Levels, "Levels");
}

template <class T> void MissionController::Reorder(std::vector<T>& list, const char* field) {
  const std::vector<int>& order = MH->LevelsOrder;
  // Reading from a copy is necessary: with order {1, 0} on A, B, writing in place would put B
  // first and then copy that B into the second entry, losing A.
  const std::vector<T> authored = list;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The tests depend on their order: `i` is checked before `order[i]` is read, and the sign
    // before the cast, which would turn a negative entry into a huge index.
    if (i < order.size() && order[i] >= 0 && static_cast<std::size_t>(order[i]) < authored.size()) {
      list[i] = authored[static_cast<std::size_t>(order[i])];
      continue;
    }
    // Play position i keeps its authored entry rather than losing it.
    hr::ReportSkip(*this,
                   i < order.size()
                       ? hr::Str("LevelsOrder entry ", i, " is ", order[i], ", outside ", field)
                       : hr::Str("LevelsOrder has no entry ", i),
                   hr::Str("ordering entry ", i, " of ", field));
  }
}

hr::GameObject* MissionController::LevelEntry(const std::vector<hr::Ref<hr::GameObject>>& list,
                                              const char* field, int index,
                                              const char* step) const {
  // An index out of range and an entry that is not set are reported differently, but both give
  // null, so callers need only one test.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
    hr::ReportSkip(*this, hr::Str(field, " has no entry ", index), step);
    return nullptr;
  }
  hr::GameObject* object = list[static_cast<std::size_t>(index)].Get();
  if (!object) hr::ReportSkip(*this, hr::Str(field, " entry ", index, " is not set"), step);
  return object;
}

void MissionController::selectlevelstart() {
  const int level = GlobalScripts::CurrLevelIndex;
  // `Levels` holds strings and not objects, so it needs its own range check in place of
  // `LevelEntry`.
  if (level < 0 || static_cast<std::size_t>(level) >= Levels.size()) {
    hr::ReportSkip(*this, hr::Str("Levels has no statement ", level),
                   "showing the mission statement");
    return;
  }
  gameflow::SetLabelText(*this, "missionstatement", missionstatement,
                         Levels[static_cast<std::size_t>(level)]);
}

void MissionController::selectlevelIntro() {
  const int level = GlobalScripts::CurrLevelIndex;
  // Play position 0 has no predecessor. At position 2 only entry 1 is hidden; earlier ones are not
  // touched.
  if (level - 1 >= 0) {
    if (hr::GameObject* previous =
            LevelEntry(IntroLevels, "IntroLevels", level - 1, "hiding the previous intro")) {
      previous->SetActive(false);
    }
  }
  if (hr::GameObject* intro = LevelEntry(IntroLevels, "IntroLevels", level, "showing the intro")) {
    intro->SetActive(true);
  }
  if (ObjectiveHandlerBase* handler = MH.Get()) {
    handler->PreObjective();
  } else {
    hr::ReportSkip(*this, "MH is not set", "preparing the first objective");
  }
  // Runs even when the intro or the handler is missing. `IntroScreen` offers its skip button only
  // while the time scale is above 0.
  GetRuntime().SetTimeScale(1.0f);
}

// Only switches the current group on; the groups of other positions stay as they are.
void MissionController::selectlevel() {
  if (hr::GameObject* group = LevelEntry(EnemyinLevels, "EnemyinLevels",
                                         GlobalScripts::CurrLevelIndex, "enabling the level")) {
    group->SetActive(true);
  }
}

std::string MissionController::GetMissionText(int /*Mission*/) {
  // Only a draw of 0 gives the first wording. Each call draws anew, so a caller that needs the
  // same words twice must keep the string.
  return GetRuntime().GetRandom().Range(0, 3) == 0 ? "Good Work !" : "Nice Work!";
}

namespace {

// The execution phase carries the rule that this component is created before the objective
// handler, so do not drop it.
const auto kRegistration = hr::Registration<MissionController>("MissionController")
    .ExecutionOrder(hr::ExecutionPhase::kMissionController)
    .Field("Players", &MissionController::Players)
    .Field("MiniMap", &MissionController::MiniMap)
    .Field("UICanvas", &MissionController::UICanvas)
    .Field("MH", &MissionController::MH)
    .Field("EnemyinLevels", &MissionController::EnemyinLevels)
    .Field("IntroLevels", &MissionController::IntroLevels)
    .Field("Player", &MissionController::Player)
    .Field("Levels", &MissionController::Levels)
    .Field("missionstatement", &MissionController::missionstatement)
    .Operation("selectlevelstart", &MissionController::selectlevelstart)
    .Operation("selectlevelIntro", &MissionController::selectlevelIntro)
    .Operation("selectlevel", &MissionController::selectlevel);

}  // namespace
