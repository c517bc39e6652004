/*
 * Maps the core's Enter, Delete and letter keys to Windows' codes and back; whatever else comes in
 * gives 0 one way and an unset key the other.
 */
#include "window/win32/virtual_keys.h"

namespace kumo::win32 {

WORD VirtualKeyOf(Key key) {
  if (char letter = LetterOf(key)) {
    return static_cast<WORD>(letter);  // a letter's code is its capital
  }
  switch (key) {
    case Key::Enter:
      return VK_RETURN;
    case Key::Delete:
      return VK_DELETE;
    default:
      return 0;
  }
}

KeyChord CoreKey(WPARAM virtualKey) {
  KeyChord chord;
  if (virtualKey == VK_RETURN) {
    chord.key = Key::Enter;
  } else if (virtualKey == VK_DELETE) {
    chord.key = Key::Delete;
  } else if (virtualKey >= 'A' && virtualKey <= 'Z') {
    chord.key = LetterKey(static_cast<char>(virtualKey));
  }
  // A negative result means the high bit is set, that is, the key is down.
  if (GetKeyState(VK_CONTROL) < 0) {
    chord.modifiers = chord.modifiers | Modifiers::Ctrl;
  }
  if (GetKeyState(VK_SHIFT) < 0) {
    chord.modifiers = chord.modifiers | Modifiers::Shift;
  }
  return chord;
}

}  // namespace kumo::win32
