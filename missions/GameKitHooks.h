// The game's answers to the character kit: which bodies are enemies, what an enemy's death, the
// player's death and a destroyed target mean, and whether the game is paused. Installed once at
// start-up as the runtime's `hr::KitHooks` service (an app start hook); test fixtures of the game
// call the same function on their own runtime.
#pragma once

namespace hr {
class Runtime;
struct KitHooks;
}

namespace missions {

// Makes the runtime's KitHooks service (replacing one it owns) and fills every hook. Each hook
// reaches the loaded scene's controller through its `instance` and does nothing without it.
hr::KitHooks& InstallGameKitHooks(hr::Runtime& runtime);

}  // namespace missions
