// The wiring of every menu item, toolbar button, key of the list and click in
// the comment box to its command, under the options that change what it does.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "entries/edit_commands.h"
#include "tests/fake_platform.h"
#include "tests/test_files.h"
#include "window/commands.h"
#include "window/events.h"

namespace kumo {
namespace {

using testing::FakePlatform;
using Texts = std::vector<std::u16string>;

// The entry ends in capitals and the comment in small letters, with no letters of one ending in
// the same run in the other. A search for abc can therefore match only the entry, and only with
// case ignored; xyz can match only the comment.
constexpr std::u16string_view kEntry = u"http://example.com/ABC";
constexpr std::u16string_view kComment = u"http://example.com/xyz";

// TableCommand and Raise both switch over these, so a new source needs a case in each.
enum class Source { Menu, Toolbar, ListKey, CommentClick };

// Menu and Toolbar events use code, ListKey events use key, and a comment click uses neither. An
// unused code stays 0.
struct Event {
  Source source;
  int code = 0;  // the menu item or the button's index
  KeyChord key = {};
};

Event Menu(MenuItem item) {
  return {Source::Menu, static_cast<int>(item)};
}
Event Button(int index) {
  return {Source::Toolbar, index};
}
Event ListKeyEvent(KeyChord key) {
  return {Source::ListKey, 0, key};
}
constexpr Event kCommentClick = {Source::CommentClick};

// Gives the name the menu table has for an item, so that the expected effects can be written with
// readable names. Rows of other kinds are passed over even if their item field matches. An item
// not in the table gives "?", which then shows in the failure message.
const char* NameOf(MenuItem item) {
  for (const MenuRow& row : kMenuRows) {
    if (row.kind == MenuRowKind::Item && row.item == item) {
      return row.name;
    }
  }
  return "?";
}

// Widens each char to one UTF-16 unit, which is right for ASCII only; it serves for menu names and
// digits.
std::u16string Ascii(std::string_view text) {
  return std::u16string(text.begin(), text.end());
}

// What the window showed and did after the event, one line each: the input
// boxes, then the message boxes ("ask" with OK and Cancel, "tell" with OK
// only), then the rest.
Texts Effects(const FakePlatform& ui, const App& app) {
  Texts effects;
  // The text in what, including its closing space, is also what Script looks for, so the two have
  // to change together.
  auto add = [&](std::u16string_view what, std::u16string_view detail = {}) {
    effects.push_back(std::u16string(what) + std::u16string(detail));
  };
  for (const std::u16string& prompt : ui.prompts) {
    add(u"input ", prompt);
  }
  for (const testing::ShownMessage& m : ui.messages) {
    add(m.buttons == Buttons::OkCancel ? u"ask " : u"tell ", m.text);
  }
  for (size_t i = 0; i < ui.openDialogs.size(); ++i) {
    add(u"open dialog");
  }
  for (size_t i = 0; i < ui.saveDialogs.size(); ++i) {
    add(u"save dialog");
  }
  // Tests whether anything was put there at all, so copying an empty text would still give a line.
  if (ui.clipboard) {
    add(u"clipboard ", *ui.clipboard);
  }
  for (const std::u16string& url : ui.openedUrls) {
    add(u"url ", url);
  }
  for (const auto& [item, on] : ui.checked) {
    add(u"check " + Ascii(NameOf(item)), on ? u" on" : u" off");
  }
  for (bool topmost : ui.topmostCalls) {
    add(topmost ? u"topmost on" : u"topmost off");
  }
  if (!ui.toolbarVisible) {
    add(u"toolbar hidden");
  }
  // The test sets the height to 0 before the event, so 0 here means that the event left it alone.
  if (ui.outerHeight != 0) {
    add(u"height ", Ascii(std::to_string(ui.outerHeight)));
  }
  // Each row starts with exactly one entry, and only a different count is an effect: New leaves
  // none and gives "entries 0".
  if (Count(app.doc) != 1) {
    add(u"entries ", Ascii(std::to_string(Count(app.doc))));
  }
  if (ui.quit) {
    add(u"quit");
  }
  return effects;
}

// The answers the effects need: every input box gets typed, every question
// Cancel, every file dialog Cancel.
void Script(FakePlatform& ui, const Texts& effects, std::u16string_view typed) {
  for (const std::u16string& effect : effects) {
    if (effect.starts_with(u"input ")) {
      ui.inputAnswers.emplace_back(typed);
    } else if (effect.starts_with(u"ask ")) {
      ui.messageAnswers.push_back(Answer::Cancel);
    } else if (effect == u"open dialog") {
      ui.openAnswers.emplace_back();
    } else if (effect == u"save dialog") {
      ui.saveAnswers.emplace_back();
    }
  }
}

// The command the tables give for an event; a click in the comment box is
// wired in the event handler itself, not in a table.
Command TableCommand(Event event) {
  switch (event.source) {
    case Source::Menu:
      return CommandOf(static_cast<MenuItem>(event.code));
    case Source::Toolbar:
      return ToolbarCommand(event.code);
    case Source::ListKey:
      return ListKeyCommand(event.key);
    case Source::CommentClick:
      // None here says only that no table is involved; the click can still open an address, as the
      // row with the bookmark option on expects.
      return Command::None;
  }
  return Command::None;
}

// Goes in through the handlers a front end would call, so that the path from the event to its
// effects is tested and not just the command.
void Raise(App& app, Event event) {
  switch (event.source) {
    case Source::Menu:
      OnMenuClick(app, static_cast<MenuItem>(event.code));
      break;
    case Source::Toolbar:
      OnToolbarButton(app, event.code);
      break;
    case Source::ListKey:
      OnListKeyDown(app, event.key);
      break;
    case Source::CommentClick:
      OnCommentClick(app);
      break;
  }
}

// One case of the table-driven test. command is checked against the tables and effects against
// what the fake window recorded, so a right table with a wrong handler still fails, and the other
// way round.
struct Row {
  const char* name;
  std::vector<Option> on;  // the options checked; the rest are off
  // Decides which text Copy takes: the same menu item gives the entry's address with L and the
  // comment's with C.
  Focus focus;             // the box that had the focus last
  Event event;
  // Stays the same when an option blocks the effect: Enter with the bookmark option off is still
  // OpenBookmark, with no effects.
  Command command;            // what the tables wire the event to
  // Matters only in rows whose effects have an "input" line, since Script queues it for those
  // alone.
  std::u16string_view typed;  // the answer to every input box
  // The full list in the order of Effects; an empty list claims that the event does nothing that
  // Effects can see.
  Texts effects;
};

const std::u16string kAdd = u"input 追加する文字列を入力して下さい。";
// Quotes the entry's text, as does kDelete below, so both have to change when kEntry does.
const std::u16string kEdit =
    u"input 文字列を入力して下さい。\r\n\r\n現在の文字列 \r\n\"http://example.com/ABC\"";
const std::u16string kDelete = u"ask リストから\r\n\"http://example.com/ABC\"を削除しますか？";
const std::u16string kSearch = u"input 検索する文字列を入力して下さい。";
const std::u16string kGoOn = u"ask 検索を続けますか？";
const std::u16string kNotFound = u"tell 指定の文字列は見つかりませんでした。";

constexpr Focus L = Focus::List;
constexpr Focus C = Focus::Comment;
using O = Option;
using M = MenuItem;

// The search rows set one option at a time to show which one decides. Typing abc finds the entry
// with no options and misses it with O::setkubetu, while O::setkomesarch makes no difference; xyz
// is found until O::setkomesarch leaves the comments out. A hit ends in kGoOn, which Script
// answers with Cancel, so each search stops after one hit. Both states of an option have a row
// where they lead to different calls, as with the two heights. Every menu item and toolbar button
// of the tables needs at least one row, or the coverage test fails.
const Row kRows[] = {
    // The menus, every item, all options off.
    {"New", {}, L, Menu(M::menunew), Command::ClearList, u"", {u"entries 0"}},
    {"Open", {}, L, Menu(M::menuopen), Command::OpenList, u"", {u"open dialog"}},
    {"Save As", {}, L, Menu(M::menusave), Command::SaveAs, u"", {u"save dialog"}},
    {"Save, no file yet", {}, L, Menu(M::menuuesave), Command::Save, u"", {u"save dialog"}},
    {"Add", {}, L, Menu(M::menutuika), Command::AskAddEntry, u"", {kAdd}},
    {"Delete", {}, L, Menu(M::menudel), Command::RequestDelete, u"", {kDelete}},
    {"Modify", {}, L, Menu(M::menusyusei), Command::EditEntry, u"", {kEdit}},
    {"Copy the entry",
     {},
     L,
     Menu(M::menucopy),
     Command::CopyText,
     u"",
     {u"clipboard http://example.com/ABC"}},
    {"Copy the comment",
     {},
     C,
     Menu(M::menucopy),
     Command::CopyText,
     u"",
     {u"clipboard http://example.com/xyz"}},
    {"Search, cancelled", {}, L, Menu(M::menusarch), Command::SearchList, u"", {kSearch}},
    {"Exit, cancelled",
     {},
     L,
     Menu(M::menuend),
     Command::Exit,
     u"",
     {u"ask 終了してよろしいですか？"}},
    {"Topmost on",
     {},
     L,
     Menu(M::menutemae),
     Command::ToggleOption,
     u"",
     {u"check menutemae on", u"topmost on"}},
    {"Topmost off",
     {O::settemae},
     L,
     Menu(M::menutemae),
     Command::ToggleOption,
     u"",
     {u"check menutemae off", u"topmost off"}},
    {"Toolbar hidden",
     {},
     L,
     Menu(M::menupro),
     Command::ToggleOption,
     u"",
     {u"check menupro on", u"toolbar hidden", u"height 1780"}},
    {"Toolbar shown",
     {O::setpro},
     L,
     Menu(M::menupro),
     Command::ToggleOption,
     u"",
     {u"check menupro off", u"height 2355"}},
    {"Case on", {}, L, Menu(M::menukubetu), Command::ToggleOption, u"", {u"check menukubetu on"}},
    {"Case off",
     {O::setkubetu},
     L,
     Menu(M::menukubetu),
     Command::ToggleOption,
     u"",
     {u"check menukubetu off"}},
    {"Comments out",
     {},
     L,
     Menu(M::menukomesarch),
     Command::ToggleOption,
     u"",
     {u"check menukomesarch on"}},
    {"Bookmark on",
     {},
     L,
     Menu(M::menubookmark),
     Command::ToggleOption,
     u"",
     {u"check menubookmark on"}},
    {"Version", {}, L, Menu(M::menuver), Command::Version, u"", {u"tell クモ丸　Ver2.0"}},

    // The two search options, each alone: case, and the comments.
    {"abc finds ABC", {}, L, Menu(M::menusarch), Command::SearchList, u"abc", {kSearch, kGoOn}},
    {"abc misses ABC with case",
     {O::setkubetu},
     L,
     Menu(M::menusarch),
     Command::SearchList,
     u"abc",
     {kSearch, kNotFound}},
    {"ABC with case",
     {O::setkubetu},
     L,
     Menu(M::menusarch),
     Command::SearchList,
     u"ABC",
     {kSearch, kGoOn}},
    {"abc with comments out",
     {O::setkomesarch},
     L,
     Menu(M::menusarch),
     Command::SearchList,
     u"abc",
     {kSearch, kGoOn}},
    {"xyz in the comment",
     {},
     L,
     Menu(M::menusarch),
     Command::SearchList,
     u"xyz",
     {kSearch, kGoOn}},
    {"xyz with comments out",
     {O::setkomesarch},
     L,
     Menu(M::menusarch),
     Command::SearchList,
     u"xyz",
     {kSearch, kNotFound}},
    {"XYZ in the comment with case",
     {O::setkubetu},
     L,
     Menu(M::menusarch),
     Command::SearchList,
     u"XYZ",
     {kSearch, kNotFound}},

    // The toolbar, every index and one either side.
    {"button 0", {}, L, Button(0), Command::None, u"", {}},
    {"button 1, separator", {}, L, Button(1), Command::None, u"", {}},
    {"button 2, New", {}, L, Button(2), Command::ClearList, u"", {u"entries 0"}},
    {"button 3, Open", {}, L, Button(3), Command::OpenList, u"", {u"open dialog"}},
    {"button 4, Save", {}, L, Button(4), Command::Save, u"", {u"save dialog"}},
    {"button 5, separator", {}, L, Button(5), Command::None, u"", {}},
    {"button 6, Add", {}, L, Button(6), Command::AskAddEntry, u"", {kAdd}},
    {"button 7, Modify", {}, L, Button(7), Command::EditEntry, u"", {kEdit}},
    {"button 8, Delete", {}, L, Button(8), Command::RequestDelete, u"", {kDelete}},
    {"button 9, Copy",
     {},
     C,
     Button(9),
     Command::CopyText,
     u"",
     {u"clipboard http://example.com/xyz"}},
    {"button 10, Search",
     {O::setkomesarch},
     L,
     Button(10),
     Command::SearchList,
     u"xyz",
     {kSearch, kNotFound}},
    {"button 11", {}, L, Button(11), Command::None, u"", {}},

    // The list's keys.
    {"Delete key", {}, L, ListKeyEvent({Key::Delete}), Command::RequestDelete, u"", {kDelete}},
    {"Enter, bookmark off", {}, L, ListKeyEvent({Key::Enter}), Command::OpenBookmark, u"", {}},
    {"Enter, bookmark on",
     {O::setbookmark},
     L,
     ListKeyEvent({Key::Enter}),
     Command::OpenBookmark,
     u"",
     {u"url http://example.com/ABC"}},
    {"Down: the list moves itself",
     {O::setbookmark},
     L,
     ListKeyEvent({Key::None}),
     Command::None,
     u"",
     {}},
    {"A letter", {}, L, ListKeyEvent({Key::A}), Command::None, u"", {}},

    // A click in the comment box.
    {"click, bookmark off", {}, C, kCommentClick, Command::None, u"", {}},
    {"click, bookmark off, other options on",
     {O::settemae, O::setpro, O::setkubetu, O::setkomesarch},
     C,
     kCommentClick,
     Command::None,
     u"",
     {}},
    {"click, bookmark on",
     {O::setbookmark},
     C,
     kCommentClick,
     Command::None,
     u"",
     {u"url http://example.com/xyz"}},
};

// Each row gets its own folders, fake window and App, so nothing one event changes reaches the
// next row.
TEST(Wiring, EveryEventRunsItsCommandUnderItsOptions) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    testing::SettingsFolders folders;
    FakePlatform ui;
    // Set before StartUp, so that whatever it looks for in these folders belongs to this row
    // alone.
    ui.programFolder = folders.program;
    ui.userConfigFolder = folders.user;
    App app(ui);
    StartUp(app);
    AddEntry(app.doc, ui, kEntry);
    // Entry 0 is the one just added. The comment is written straight into the document, so
    // ShowSelection has to follow for the window to show it.
    app.doc.komento[0] = kComment;
    ShowSelection(app.doc, ui);
    for (Option option : row.on) {
      // An option is held in two arrays and both are set. Writing them directly, instead of
      // raising the menu event, leaves no effects behind.
      app.options.checked[static_cast<int>(option)] = true;
      app.options.flags[static_cast<int>(option)] = 1;
    }
    app.cmbfocus = row.focus;
    // Only what the event does is seen.
    ui.checked.clear();
    // StartUp and the set-up above may have recorded calls of their own; clearing them has to come
    // after both and before Raise.
    ui.topmostCalls.clear();
    ui.outerHeight = 0;
    // The answers have to be queued before the event, because the boxes ask for them while the
    // handler runs.
    Script(ui, row.effects, row.typed);

    EXPECT_EQ(TableCommand(row.event), row.command);
    Raise(app, row.event);

    // Whole lists are compared, so an effect too many fails as surely as a missing one.
    EXPECT_EQ(Effects(ui, app), row.effects);
  }
}

// Works in one direction: a menu item or button in the tables without a row fails, while rows for
// indexes outside the table, 0 and 11, are allowed.
TEST(Wiring, TheRowsCoverEveryMenuItemAndToolbarButton) {
  // Whatever is not a menu event goes into buttons, list keys and comment clicks too. Their code
  // is 0, and the toolbar's indexes start at 1, so they cannot pass for a tested button.
  std::set<int> items, buttons;
  for (const Row& row : kRows) {
    (row.event.source == Source::Menu ? items : buttons).insert(row.event.code);
  }
  for (const MenuRow& row : kMenuRows) {
    if (row.kind == MenuRowKind::Item) {
      EXPECT_TRUE(items.contains(static_cast<int>(row.item))) << row.name;
    }
  }
  for (const ToolbarButton& button : kToolbarButtons) {
    EXPECT_TRUE(buttons.contains(button.index)) << button.index;
  }
}

TEST(CommandTable, EachMenuItemOnceWithACommandAndEachButtonInOrder) {
  std::set<MenuItem> seen;
  for (const MenuRow& row : kMenuRows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(row.depth >= 0 && row.depth <= 2);
    if (row.kind == MenuRowKind::Item) {
      // insert reports false for an item already seen, so a repeated item fails at its own row.
      EXPECT_TRUE(seen.insert(row.item).second);
      EXPECT_NE(row.command, Command::None);
    } else {
      // Headings and separators only structure the menu, so they must carry neither a command nor
      // a shortcut.
      EXPECT_EQ(row.command, Command::None);
      EXPECT_EQ(row.shortcut.key, Key::None);
    }
  }
  // With repeats ruled out above, the count catches an item dropped from the table; a new item
  // means raising it.
  EXPECT_EQ(seen.size(), 16u);
  int index = 0;
  for (const ToolbarButton& button : kToolbarButtons) {
    // Counts up from 1, so a gap, a repeat or a swap in the indexes fails at the first button out
    // of step.
    EXPECT_EQ(button.index, ++index);
    // A missing picture marks a separator, and command, tool tip and image have to agree with it.
    // A button with a picture but no tool tip fails, and so does a separator with a command.
    bool separator = button.picture == nullptr;
    EXPECT_EQ(separator, button.command == Command::None) << button.index;
    EXPECT_EQ(separator, button.toolTip == nullptr) << button.index;
    EXPECT_EQ(separator, button.image == 0) << button.index;
  }
  EXPECT_EQ(index, 10);
}

TEST(CommandTable, TheMenusStandInTheirOrder) {
  // The window's menus as they have always read; every front end builds them
  // from the table, so a row out of place would be out of place in all.
  const std::vector<std::string> order = {
      "menufile",      "menunew",      "menuopen",   "menusave", "menuuesave", "kugiri1",
      "menutuika",     "menudel",      "menusyusei", "menucopy", "menusarch",  "kugiri2",
      "menuend",       "menusettei",   "menutemae",  "menupro",  "menusop",    "menukubetu",
      "menukomesarch", "menubookmark", "menuhelp",   "menuver"};
  std::vector<std::string> names;
  for (const MenuRow& row : kMenuRows) {
    names.emplace_back(row.name);
  }
  // Comparing the whole list catches a missing or an added row as well as a swapped one. Its 22
  // names are the 16 items, two separators and four headings.
  EXPECT_EQ(names, order);
}

TEST(CommandTable, EachButtonsImageIsItsPicture) {
  // ImageList1's order, in which the Windows resources render the pictures.
  const std::string imageList[] = {"open", "save",   "palette",  "new",       "eraser",
                                   "copy", "pencil", "scissors", "binoculars"};
  for (const ToolbarButton& button : kToolbarButtons) {
    if (button.picture != nullptr) {
      // ASSERT leaves the test before the lookup, because an image outside 1 to 9 would read past
      // the array.
      ASSERT_TRUE(button.image >= 1 && button.image <= 9) << button.index;
      // Images count from 1 and the array from 0: image 4 is imageList[3], "new".
      EXPECT_EQ(imageList[button.image - 1], button.picture) << button.index;
    }
  }
}

TEST(CommandTable, ShortcutsReadAsTheMenuShowsThem) {
  EXPECT_EQ(ShortcutText(Ctrl(Key::N)), u"Ctrl+N");
  // Ctrl is written before Shift.
  EXPECT_EQ(ShortcutText({Key::Z, Modifiers::Ctrl | Modifiers::Shift}), u"Ctrl+Shift+Z");
  EXPECT_EQ(ShortcutText({Key::Delete}), u"Delete");
  EXPECT_EQ(ShortcutText({}), u"");
  // Without a key there is no shortcut, so a modifier alone must not leave "Ctrl+" in the menu.
  EXPECT_EQ(ShortcutText({Key::None, Modifiers::Ctrl}), u"");
}

}  // namespace
}  // namespace kumo
