// SDL's keyboard numbers as the game's key codes: by the key's position, so the layout moves none.
#pragma once

#include "engine/input/KeyCode.h"

namespace hr {

// The key at this physical position (an SDL_Scancode), named as a US keyboard names it: the key
// right of Tab is KeyCode::Q on every layout. None for a position without a US key.
KeyCode KeyFromSdlScancode(int scancode);

// The key by what the layout prints on it (an SDL_Keycode): for keys that have no position of
// their own in the table above (media and phone keys, virtual keyboards).
KeyCode KeyFromSdlKeycode(int keycode);

}  // namespace hr
