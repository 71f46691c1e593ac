// The mission controller prepares the game scene for the current play position: it activates the
// player model of the stored skin, puts its per-level lists into play order, shows the level's
// mission statement and intro, enables the level's objects when play starts, and words the
// success panel.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "gameflow/ObjectiveHandlerBase.h"

namespace hr {
class Text;
}

// What takes the active player from the mission controller when it activates one: the game
// controller on `UICanvas`. Declared here, where it is called, so that the mission controller
// needs nothing of the game controller (which calls the mission controller).
class ActivePlayerTaker {
public:
  virtual ~ActivePlayerTaker() = default;
  // `player` is the active player character from now on.
  virtual void TakeActivePlayer(hr::GameObject& player) = 0;
};

class MissionController : public hr::Component {
public:
  // The mission controller of the loaded game scene; set when it is created.
  static inline hr::Ref<MissionController> instance;

  // [SECTION] Set in the scene. The per-level lists are in authored order until creation puts
  // them into play order; entry i then belongs to play position i.
  std::vector<hr::Ref<hr::GameObject>> Players;  // one per player model
  hr::Ref<hr::GameObject> MiniMap;               // its target becomes the active player
  hr::Ref<hr::GameObject> UICanvas;              // carries the game controller (ActivePlayerTaker)
  hr::Ref<ObjectiveHandlerBase> MH;              // its LevelsOrder gives the play order
  std::vector<hr::Ref<hr::GameObject>> EnemyinLevels;  // per level: enabled when play starts
  std::vector<hr::Ref<hr::GameObject>> IntroLevels;    // per level: the intro's object
  hr::Ref<hr::GameObject> Player;                // the active player character
  std::vector<std::string> Levels;               // per level: the mission statement
  hr::Ref<hr::Text> missionstatement;            // shows the current level's statement

  // [SECTION] Operations
  // Shows the statement of the current play position.
  void selectlevelstart();
  // Shows the current play position's intro (which starts it) and prepares its first objective.
  void selectlevelIntro();
  // Shows the current play position's object group.
  void selectlevel();
  // The success panel's words; the argument does not change them.
  std::string GetMissionText(int Mission);

  // The player model for a stored skin: 0 to 3 give 0, 4 to 6 give 1, 7 gives 2, 8 gives 3;
  // -1 for any other skin (the model stays as it was).
  static int PlayerModelForSkin(int skin);

  // Created before the objective handler, which reads `Player` when it is created.
  void OnCreate() override;
  void OnStart() override;

private:
  void ActivatePlayer();
  void PutListsInPlayOrder();
  template <class T> void Reorder(std::vector<T>& list, const char* field);
  // Entry `index` of a per-level list, or null (with a warning) when it has none.
  hr::GameObject* LevelEntry(const std::vector<hr::Ref<hr::GameObject>>& list, const char* field,
                             int index, const char* step) const;
};
