// What outlives scene loads: the play position being played and the chosen player model; and the
// game controller's state.
#pragma once

#include <string_view>

// The game state of the game controller, read by the enemies and the character kit.
enum class GameStates : int {
  None = 0,    // never assigned by the game flow
  Start = 1,   // playing
  Paused = 2,  // frozen: intro, pause, result panels
};

// Static state only: one current level and one player model for the whole run.
class GlobalScripts {
public:
  GlobalScripts() = delete;

  // Zero-based play position, 0 to 4 in normal play. 4 at program start; the main scene copies
  // the stored "CurrentMission" into it, level selection and `--level N` set it.
  static inline int CurrLevelIndex = 4;
  // Index of the player model in the mission controller's `Players`, 0 to 3.
  static inline int CurrPlayer = 0;
};

// The handler of the program's `--level N` option: sets `CurrLevelIndex` before the first scene
// loads. False for anything but a whole number from 0 to the last play position.
bool ApplyLevelOption(std::string_view value);

// Play positions the game has: 0 to kLastPlayPosition.
inline constexpr int kLastPlayPosition = 4;
