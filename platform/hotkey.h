// A global key combination: modifiers and one key, as the quick pick's
// settings name it ("Ctrl+Alt+K").
#pragma once

#include <cstdint>

namespace kumo {

enum HotkeyModifier : std::uint8_t {
  kHotkeyCtrl = 1,
  kHotkeyAlt = 2,
  kHotkeyShift = 4,
  kHotkeyWin = 8,  // the Windows key, Super on X11
};

struct Hotkey {
  std::uint8_t modifiers = 0;  // HotkeyModifier bits
  char letter = 0;             // 'A'-'Z' or '0'-'9'; 0 when functionKey names the key
  int functionKey = 0;         // 1-24 for F1-F24; 0 when letter names the key
  bool operator==(const Hotkey&) const = default;
};

// What registering a hotkey came to.
enum class HotkeyResult {
  Registered,
  Taken,        // the system refused it: another program holds it
  Unsupported,  // this desktop has no global hotkeys for programs (native Wayland, offscreen)
};

}  // namespace kumo
