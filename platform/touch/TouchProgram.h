// The program's touch controls: a service the runtime owns, made when the program starts (after
// its devices, so that input and the renderer are there), wired to the scenario driver's `axis`
// and `button` commands, and dropped when it quits (or with the runtime, if it never quits).
// Registered as a start hook of the program; tests call these directly.
#pragma once

namespace hr {

class Runtime;

// Makes the runtime's touch controls (replacing ones it owned) and fills the scenario slots.
void StartProgramTouchControls(Runtime& runtime);
// Empties the scenario slots and removes the runtime's touch controls.
void StopProgramTouchControls(Runtime& runtime);

}  // namespace hr
