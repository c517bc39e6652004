// The window's commands and what reaches them: the menus, the toolbar and the
// list's keys, as plain data. Every front end builds its menus, accelerators
// and toolbar from these tables, so the captions, shortcuts and wiring live
// only here.
#pragma once

#include <string>

#include "platform/platform.h"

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
  ToggleTemae,
  TogglePro,
  ToggleKubetu,
  ToggleKomesarch,
  ToggleBookmark,
  Version,
  OpenBookmark,
  Undo,
  Redo,
};

// A menu shortcut: Ctrl with one letter 'A' to 'Z', which is also the letter's
// Windows virtual-key code. letter 0: no shortcut.
struct Shortcut {
  char letter = 0;
};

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
  bool checkable = false;
};

// One row a line, so that the table reads as one.
// clang-format off
inline constexpr MenuRow kMenuRows[] = {
    {0, MenuRowKind::Menu, "menufile", u"ファイル(&F)"},
    {1, MenuRowKind::Item, "menunew", u"新規作成", MenuItem::menunew, Command::ClearList, {'N'}},
    {1, MenuRowKind::Item, "menuopen", u"文字データを開く", MenuItem::menuopen, Command::OpenList, {'O'}},
    {1, MenuRowKind::Item, "menusave", u"名前を付けて保存(&S)", MenuItem::menusave, Command::SaveAs},
    {1, MenuRowKind::Item, "menuuesave", u"上書き保存", MenuItem::menuuesave, Command::Save, {'S'}},
    {1, MenuRowKind::Separator, "kugiri1", u""},
    {1, MenuRowKind::Item, "menutuika", u"文字列追加", MenuItem::menutuika, Command::AskAddEntry, {'I'}},
    {1, MenuRowKind::Item, "menudel", u"文字列削除 (Delete)", MenuItem::menudel, Command::RequestDelete},
    {1, MenuRowKind::Item, "menusyusei", u"文字列修正", MenuItem::menusyusei, Command::EditEntry, {'R'}},
    {1, MenuRowKind::Item, "menucopy", u"コピー", MenuItem::menucopy, Command::CopyText, {'C'}},
    {1, MenuRowKind::Item, "menusarch", u"文字列検索", MenuItem::menusarch, Command::SearchList, {'K'}},
    {1, MenuRowKind::Separator, "kugiri2", u""},
    {1, MenuRowKind::Item, "menuend", u"終了", MenuItem::menuend, Command::Exit, {'X'}},
    {0, MenuRowKind::Menu, "menusettei", u"設定"},
    {1, MenuRowKind::Item, "menutemae", u"常に手前に表示", MenuItem::menutemae, Command::ToggleTemae, {}, true},
    {1, MenuRowKind::Item, "menupro", u"ツールバー非表示", MenuItem::menupro, Command::TogglePro, {}, true},
    {1, MenuRowKind::Menu, "menusop", u"検索オプション"},
    {2, MenuRowKind::Item, "menukubetu", u"大文字、小文字を区別", MenuItem::menukubetu, Command::ToggleKubetu, {}, true},
    {2, MenuRowKind::Item, "menukomesarch", u"コメントは検索しない", MenuItem::menukomesarch, Command::ToggleKomesarch, {}, true},
    {1, MenuRowKind::Item, "menubookmark", u"ブックマーク機能", MenuItem::menubookmark, Command::ToggleBookmark, {}, true},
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

// The Windows virtual-key codes of the keys cmb1 reacts to. A front end
// translates these keys and no others; the list moves its own selection on
// the rest (Up, Down, Home, End), and the Click that follows shows it.
namespace vk {
inline constexpr int Return = 13;
inline constexpr int Delete = 46;
inline constexpr int Y = 'Y';
inline constexpr int Z = 'Z';
}  // namespace vk

// The modifiers held with a key of cmb1, as a front end reports them.
namespace keymod {
inline constexpr int None = 0;
inline constexpr int Ctrl = 1;
inline constexpr int Shift = 2;
inline constexpr int Alt = 4;
inline constexpr int Any = -1;  // a row that does not look at them
}  // namespace keymod

struct ListKey {
  int keyCode;  // Windows virtual-key code
  Command command;
  int modifiers = keymod::Any;  // else exactly these
};

// Undo and Redo are keys of the list only: the menus have no rows for them,
// and the comment box keeps its own undo of its text.
inline constexpr ListKey kListKeys[] = {
    {vk::Delete, Command::RequestDelete},
    {vk::Return, Command::OpenBookmark},
    {vk::Z, Command::Undo, keymod::Ctrl},
    {vk::Y, Command::Redo, keymod::Ctrl},
    {vk::Z, Command::Redo, keymod::Ctrl | keymod::Shift},
};

// "Ctrl+N" for a shortcut, empty for none: the text beside a menu caption.
std::u16string ShortcutText(Shortcut shortcut);
// The command of a menu item.
Command CommandOf(MenuItem item);
// The command of a toolbar button; None for a separator or an index out of range.
Command ToolbarCommand(int index);
// The command of a key of cmb1 held with modifiers (keymod bits); None for a
// key the list handles itself.
Command ListKeyCommand(int keyCode, int modifiers = keymod::None);

}  // namespace kumo
