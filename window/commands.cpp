#include "window/commands.h"

namespace kumo {

std::u16string ShortcutText(Shortcut shortcut) {
  if (shortcut.letter == 0) {
    return {};
  }
  return std::u16string(u"Ctrl+") + static_cast<char16_t>(shortcut.letter);
}

Command CommandOf(MenuItem item) {
  for (const MenuRow& row : kMenuRows) {
    if (row.kind == MenuRowKind::Item && row.item == item) {
      return row.command;
    }
  }
  return Command::None;
}

Command ToolbarCommand(int index) {
  for (const ToolbarButton& button : kToolbarButtons) {
    if (button.index == index) {
      return button.command;
    }
  }
  return Command::None;
}

Command ListKeyCommand(int keyCode, int modifiers) {
  for (const ListKey& key : kListKeys) {
    if (key.keyCode == keyCode && (key.modifiers == keymod::Any || key.modifiers == modifiers)) {
      return key.command;
    }
  }
  return Command::None;
}

}  // namespace kumo
