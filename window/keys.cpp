/*
 * Builds a shortcut's text from the key's name, with held modifiers put before it as Ctrl, then
 * Shift.
 */
#include "window/keys.h"

namespace kumo {

std::u16string KeyText(KeyChord chord) {
  std::u16string name;
  if (char letter = LetterOf(chord.key)) {
    name = static_cast<char16_t>(letter);
  } else if (chord.key == Key::Enter) {
    name = u"Return";
  } else if (chord.key == Key::Delete) {
    name = u"Delete";
  } else {
    // Without a nameable key the modifiers are dropped too.
    return {};
  }
  std::u16string text;
  if (Holds(chord.modifiers, Modifiers::Ctrl)) {
    text += u"Ctrl+";
  }
  if (Holds(chord.modifiers, Modifiers::Shift)) {
    text += u"Shift+";
  }
  return text + name;
}

}  // namespace kumo
