/*
 * Answers each lookup by a linear scan of a constexpr table of menu rows, toolbar buttons or list
 * keys; a miss gives nullptr or Command::None, which RunCommand ignores.
 */
#include "window/commands.h"

namespace kumo {

std::u16string ShortcutText(Shortcut shortcut) {
  return KeyText(shortcut);
}

const MenuRow* RowOf(MenuItem item) {
  for (const MenuRow& row : kMenuRows) {
    if (row.kind == MenuRowKind::Item && row.item == item) {
      return &row;
    }
  }
  return nullptr;
}

Command CommandOf(MenuItem item) {
  const MenuRow* row = RowOf(item);
  return row != nullptr ? row->command : Command::None;
}

Command ToolbarCommand(int index) {
  for (const ToolbarButton& button : kToolbarButtons) {
    if (button.index == index) {
      return button.command;
    }
  }
  return Command::None;
}

Command ListKeyCommand(KeyChord pressed) {
  const ListKey* best = nullptr;
  for (const ListKey& key : kListKeys) {
    if (key.chord.key != pressed.key || !Holds(pressed.modifiers, key.chord.modifiers)) {
      continue;
    }
    // Ctrl+Shift+Z fits both Z rows: Undo is taken first, then Redo replaces it because its
    // modifiers include Ctrl.
    if (best == nullptr || Holds(key.chord.modifiers, best->chord.modifiers)) {
      best = &key;
    }
  }
  return best != nullptr && pressed.key != Key::None ? best->command : Command::None;
}

}  // namespace kumo
