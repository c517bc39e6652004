// The core's keys and Windows' virtual-key codes, both ways.
#pragma once

#include <windows.h>

#include "window/keys.h"

namespace kumo::win32 {

// The virtual-key code of a key; 0 for Key::None.
WORD VirtualKeyOf(Key key);
// A key of a WM_KEYDOWN, with the modifiers held now; Key::None for one the
// core has no name for.
KeyChord CoreKey(WPARAM virtualKey);

}  // namespace kumo::win32
