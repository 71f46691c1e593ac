// The program's touch controls: made when the program starts (after its devices, so that input
// and the renderer are there), wired to the scenario driver's `axis` and `button` commands, and
// dropped when it quits. Registered as a start hook of the program; tests call these directly.
#pragma once

namespace hr {

class Runtime;

void StartProgramTouchControls(Runtime& runtime);
void StopProgramTouchControls(Runtime& runtime);

}  // namespace hr
