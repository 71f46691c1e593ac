/*
 * Picks the player object for the stored skin when the game scene is created, and hands it to the
 * minimap and the game controller. The choice is kept in chosen_, which SetPlayer() later passes
 * to the mission controller on request, so SetPlayer() is only useful after OnCreate() has found
 * an entry. GlobalScripts::CurrPlayer is written on the way, and each missing link is reported
 * without stopping the others.
 */
#include "frontend/PlayerSelection.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/ExecutionPhase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/store/Store.h"
#include "frontend/FrontendLinks.h"
#include "gameflow/GameManager_QM5.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/MissionController.h"
#include "gameflow/PersistentKeys.h"
#include "gameflow/SceneLinks.h"

int PlayerSelection::PlayerForSkin(int skin) {
  if (skin == 7) return 2;
  if (skin == 8) return 3;
  return 1;
}

void PlayerSelection::OnCreate() {
  Instance = this;
  hr::Log::Game("playerselect");
  // All entries go dark first, so that at most the chosen one is left active whatever the scene
  // had switched on. Empty entries are passed over.
  for (const auto& entry : Players) {
    if (hr::GameObject* object = entry.Get()) object->SetActive(false);
  }
  const hr::Store* store = gameflow::GetStore(*this, "reading the chosen skin");
  // With no store or no saved skin the value is 0, which gives entry 1.
  GlobalScripts::CurrPlayer = PlayerForSkin(store ? store->GetInt(PersistentKeys::kSelectedTexture, 0) : 0);

  hr::GameObject* chosen = frontend::EntryOf(*this, "Players", Players, GlobalScripts::CurrPlayer,
                                             "showing the chosen player");
  // CurrPlayer is already set at this point, but chosen_ stays empty, so a later SetPlayer()
  // reports and changes nothing.
  if (!chosen) return;
  chosen->SetActive(true);
  chosen_ = chosen;

  if (hr::GameObject* miniMap = MiniMap.Get()) {
    // The target is passed by operation name, so this code needs no minimap type; a false result
    // means that nothing on the object took the call.
    if (!gameflow::InvokeOnObject(*miniMap, "SetTarget", hr::Value(hr::Ref<hr::Object>(chosen)))) {
      hr::ReportSkip(*this, "MiniMap has no component with SetTarget", "setting the minimap's target");
    }
  } else {
    hr::ReportSkip(*this, "MiniMap is not set", "setting the minimap's target");
  }
  if (GameManager_QM5* game = UICanvas ? UICanvas->GetComponent<GameManager_QM5>() : nullptr) {
    game->player = chosen;
  } else {
    hr::ReportSkip(*this, "UICanvas carries no GameManager_QM5", "giving the game controller its player");
  }
}

void PlayerSelection::SetPlayer() {
  MissionController* missions = MissionController::instance.Get();
  if (!missions) {
    hr::ReportSkip(*this, "no mission controller in the scene", "handing it the player");
    return;
  }
  if (!chosen_) {
    hr::ReportSkip(*this, "no player was chosen", "handing the mission controller the player");
    return;
  }
  missions->Player = chosen_;
}

namespace {

const auto kRegistration = hr::Registration<PlayerSelection>("PlayerSelection")
    .ExecutionOrder(hr::ExecutionPhase::kPlayerSelection)
    .Field("Players", &PlayerSelection::Players)
    .Field("MiniMap", &PlayerSelection::MiniMap)
    .Field("UICanvas", &PlayerSelection::UICanvas)
    .Operation("SetPlayer", &PlayerSelection::SetPlayer);

}  // namespace
