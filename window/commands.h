// The window's commands and what reaches them: the menus, the toolbar and the
// list's keys, as plain data. Every front end builds its menus, accelerators
// and toolbar from these tables, so the captions, shortcuts and wiring live
// only here.
#pragma once

#include <string>

#include "files/options.h"
#include "platform/platform.h"
#include "window/keys.h"

namespace kumo {

// What a menu item, a toolbar button or a key of the list runs.
enum class Command {
  None,
  ClearList,
  OpenList,
  SaveAs,
  Save,
  AskAddEntry,
  RequestDelete,
  EditEntry,
  CopyText,
  SearchList,
  Exit,
  ToggleOption,  // the option of its menu row
  Version,
  OpenBookmark,
  Undo,
  Redo,
};

// A menu shortcut; Key::None for none.
using Shortcut = KeyChord;

enum class MenuRowKind { Menu, Item, Separator };

// One row of the menu bar, in order. A Menu row opens a menu at its depth;
// the rows after it one level deeper are its contents.
struct MenuRow {
  int depth;  // 0: on the menu bar; 1: in a menu; 2: in a submenu
  MenuRowKind kind;
  const char* name;                   // the widget's name: "menufile", "menunew", "kugiri1"
  const char16_t* caption;            // empty for a separator; '&' marks the access key
  MenuItem item = MenuItem::menunew;  // Item rows only
  Command command = Command::None;    // Item rows only
  Shortcut shortcut = {};
  Option option = Option::settemae;  // ToggleOption rows only: the option its check mark shows
};

// An item with a check mark: the one that toggles its option.
constexpr bool IsCheckable(const MenuRow& row) {
  return row.kind == MenuRowKind::Item && row.command == Command::ToggleOption;
}

// One row a line, so that the table reads as one.
// clang-format off
inline constexpr MenuRow kMenuRows[] = {
    {0, MenuRowKind::Menu, "menufile", u"ファイル(&F)"},
    {1, MenuRowKind::Item, "menunew", u"新規作成", MenuItem::menunew, Command::ClearList, Ctrl(Key::N)},
    {1, MenuRowKind::Item, "menuopen", u"文字データを開く", MenuItem::menuopen, Command::OpenList, Ctrl(Key::O)},
    {1, MenuRowKind::Item, "menusave", u"名前を付けて保存(&S)", MenuItem::menusave, Command::SaveAs},
    {1, MenuRowKind::Item, "menuuesave", u"上書き保存", MenuItem::menuuesave, Command::Save, Ctrl(Key::S)},
    {1, MenuRowKind::Separator, "kugiri1", u""},
    {1, MenuRowKind::Item, "menutuika", u"文字列追加", MenuItem::menutuika, Command::AskAddEntry, Ctrl(Key::I)},
    {1, MenuRowKind::Item, "menudel", u"文字列削除 (Delete)", MenuItem::menudel, Command::RequestDelete},
    {1, MenuRowKind::Item, "menusyusei", u"文字列修正", MenuItem::menusyusei, Command::EditEntry, Ctrl(Key::R)},
    {1, MenuRowKind::Item, "menucopy", u"コピー", MenuItem::menucopy, Command::CopyText, Ctrl(Key::C)},
    {1, MenuRowKind::Item, "menusarch", u"文字列検索", MenuItem::menusarch, Command::SearchList, Ctrl(Key::K)},
    {1, MenuRowKind::Separator, "kugiri2", u""},
    {1, MenuRowKind::Item, "menuend", u"終了", MenuItem::menuend, Command::Exit, Ctrl(Key::X)},
    {0, MenuRowKind::Menu, "menusettei", u"設定"},
    {1, MenuRowKind::Item, "menutemae", u"常に手前に表示", MenuItem::menutemae, Command::ToggleOption, {}, Option::settemae},
    {1, MenuRowKind::Item, "menupro", u"ツールバー非表示", MenuItem::menupro, Command::ToggleOption, {}, Option::setpro},
    {1, MenuRowKind::Menu, "menusop", u"検索オプション"},
    {2, MenuRowKind::Item, "menukubetu", u"大文字、小文字を区別", MenuItem::menukubetu, Command::ToggleOption, {}, Option::setkubetu},
    {2, MenuRowKind::Item, "menukomesarch", u"コメントは検索しない", MenuItem::menukomesarch, Command::ToggleOption, {}, Option::setkomesarch},
    {1, MenuRowKind::Item, "menubookmark", u"ブックマーク機能", MenuItem::menubookmark, Command::ToggleOption, {}, Option::setbookmark},
    {0, MenuRowKind::Menu, "menuhelp", u"ヘルプ(&H)"},
    {1, MenuRowKind::Item, "menuver", u"バージョン情報", MenuItem::menuver, Command::Version},
};
// clang-format on

// One button of toolber1, in order; index is what ButtonClick reports.
struct ToolbarButton {
  int index;                // 1-based
  const char* picture;      // the picture's name, e.g. "open"; nullptr for a separator
  int image;                // its index in ImageList1; 0 for a separator
  const char16_t* toolTip;  // nullptr for a separator
  Command command;
};

inline constexpr ToolbarButton kToolbarButtons[] = {
    {1, nullptr, 0, nullptr, Command::None},
    {2, "new", 4, u"新規作成", Command::ClearList},
    {3, "open", 1, u"文字データを開く", Command::OpenList},
    {4, "save", 2, u"文字データを上書き保存", Command::Save},
    {5, nullptr, 0, nullptr, Command::None},
    {6, "pencil", 7, u"リストに文字列追加", Command::AskAddEntry},
    {7, "eraser", 5, u"文字列修正", Command::EditEntry},
    {8, "scissors", 8, u"文字列削除", Command::RequestDelete},
    {9, "copy", 6, u"クリップボードへコピー", Command::CopyText},
    {10, "binoculars", 9, u"文字列検索", Command::SearchList},
};

// The keys cmb1 reacts to. A front end translates these keys and no others;
// the list moves its own selection on the rest (Up, Down, Home, End), and the
// Click that follows shows it. A row takes its key with at least its
// modifiers held; where two rows take a key, the one naming more wins.
struct ListKey {
  KeyChord chord;
  Command command;
};

// Undo and Redo are keys of the list only: the menus have no rows for them,
// and the comment box keeps its own undo of its text.
inline constexpr ListKey kListKeys[] = {
    {{Key::Delete}, Command::RequestDelete},
    {{Key::Enter}, Command::OpenBookmark},
    {Ctrl(Key::Z), Command::Undo},
    {Ctrl(Key::Y), Command::Redo},
    {{Key::Z, Modifiers::Ctrl | Modifiers::Shift}, Command::Redo},
};

// "Ctrl+N" for a shortcut, empty for none: the text beside a menu caption.
std::u16string ShortcutText(Shortcut shortcut);
// The command of a menu item.
Command CommandOf(MenuItem item);
// The row of a menu item; nullptr for none.
const MenuRow* RowOf(MenuItem item);
// The command of a toolbar button; None for a separator or an index out of range.
Command ToolbarCommand(int index);
// The command of a key of cmb1; None for a key the list handles itself.
Command ListKeyCommand(KeyChord pressed);

// The menu item that carries an option's check mark: its toggle's row.
constexpr MenuItem MenuOf(Option option) {
  for (const MenuRow& row : kMenuRows) {
    if (IsCheckable(row) && row.option == option) {
      return row.item;
    }
  }
  return MenuItem::menutemae;
}

// Each option has one toggle row, and only a menu row toggles: a button or a
// key would not say which option.
constexpr bool EachOptionHasOneRow() {
  for (int i = 0; i < kOptionCount; ++i) {
    int rows = 0;
    for (const MenuRow& row : kMenuRows) {
      rows += IsCheckable(row) && row.option == static_cast<Option>(i);
    }
    if (rows != 1) {
      return false;
    }
  }
  for (const ToolbarButton& button : kToolbarButtons) {
    if (button.command == Command::ToggleOption) {
      return false;
    }
  }
  for (const ListKey& key : kListKeys) {
    if (key.command == Command::ToggleOption) {
      return false;
    }
  }
  return true;
}
static_assert(EachOptionHasOneRow());

}  // namespace kumo
