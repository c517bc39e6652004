/*
 * Drives the quick pick through its event handlers, from hotkey, filter text, keys and clicks to
 * hiding, and checks what the fake platform was told to show, copy and focus. The rows shown are
 * positions in the document, and the choice is an index into those rows, so the two differ as soon
 * as a filter is set. A pick copies the text, hides the quick pick, selects the entry in the main
 * window and gives the focus back. The last tests cover the paste option with its settings file
 * and the registering of the hotkey at start.
 */
#include "window/quick_pick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fake_platform.h"
#include "tests/test_files.h"
#include "window/app.h"

namespace kumo {
namespace {

using testing::FakePlatform;
using Rows = std::vector<Position>;

// Five entries with comments; the user is in another program.
class QuickPickTest : public ::testing::Test {
 protected:
  // Items and comments run in parallel, one comment for each entry, and one comment is empty. The
  // filters rely on the overlaps: 見積 is in entries 0 and 4, 書 in entries 0 and 1.
  QuickPickTest() {
    app.doc = Document{{u"見積書", u"請求書", u"住所", u"電話番号", u"見積の控え"},
                       {u"PDF で送る", u"月末\r\n締め", u"東京都", u"", u"コメント"}};
    // The document is set directly, not opened, so the main window's list in the fake has to be
    // filled by hand to match.
    ui.items = app.doc.items;
  }

  // Turns the chosen row into the entry's position: with rows {0, 4} and row 1 chosen it gives 4.
  // The test for a negative choice must come first, as -1 cast to size_t would index far outside
  // the rows.
  Position Chosen() const {
    return ui.quickPickChosen < 0 ? Position{-1}
                                  : ui.quickPickRows[static_cast<std::size_t>(ui.quickPickChosen)];
  }

  // Must be declared before app, whose initializer uses it.
  FakePlatform ui;
  App app{ui};
};

TEST_F(QuickPickTest, OpensWithEveryEntryAndTheFirstChosen) {
  OnQuickPickHotkey(app);
  EXPECT_TRUE(ui.quickPickShown);
  EXPECT_EQ(ui.rememberedFocus, "other program");
  EXPECT_EQ(ui.quickPickRows, (Rows{0, 1, 2, 3, 4}));
  // Addresses are compared: the quick pick is handed the document's own lists, not copies of them.
  EXPECT_EQ(ui.quickPickItems, &app.doc.items);
  EXPECT_EQ(ui.quickPickComments, &app.doc.komento);
  EXPECT_EQ(Chosen(), 0);
  // The hotkey again while it is up neither shows it twice nor forgets the focus.
  OnQuickPickHotkey(app);
  EXPECT_EQ(ui.quickPickShows, 1);
  EXPECT_EQ(ui.rememberedFocus, "other program");
}

TEST_F(QuickPickTest, EnterCopiesSelectsInTheMainWindowAndGivesTheFocusBack) {
  struct Case {
    const char* name;
    QuickPickKey key;
    std::u16string clipboard;
  };
  const Case cases[] = {
      {"Enter: the entry", QuickPickKey::Enter, u"請求書"},
      {"Shift+Enter: its comment, CR LF as Copy gives it", QuickPickKey::ShiftEnter,
       u"月末\r\n締め"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a program of its own, because a pick leaves a selection behind that would
    // affect the next case.
    FakePlatform fake;
    App picking(fake);
    picking.doc = app.doc;
    fake.items = app.doc.items;
    OnQuickPickHotkey(picking);
    // Every word must match, but each may do so in the entry or in its comment: 請求 is in entry 1
    // itself and 締め only in its comment.
    OnQuickPickFilterChanged(picking, u"請求 締め");
    EXPECT_EQ(fake.quickPickRows, Rows{1});

    EXPECT_TRUE(OnQuickPickKey(picking, c.key, 10));

    EXPECT_EQ(fake.clipboard, c.clipboard);
    EXPECT_FALSE(fake.quickPickShown);
    EXPECT_EQ(fake.focus, "other program");
    EXPECT_EQ(picking.doc.selection, 1);
    EXPECT_EQ(fake.shownSelection, 1);
    // The main window shows the entry's comment whichever of the two texts was copied.
    EXPECT_EQ(fake.commentText, u"月末\r\n締め");
    // The label counts from 1, so position 1 of five entries reads 2 / 5.
    EXPECT_EQ(fake.positionLabel, u" 2 / 5");
    EXPECT_TRUE(fake.pastedInto.empty());
    EXPECT_TRUE(fake.messages.empty());
  }
}

TEST_F(QuickPickTest, KeysMoveTheChoiceWithinTheList) {
  struct Case {
    const char* name;
    std::vector<QuickPickKey> keys;
    Position chosen;
  };
  using K = QuickPickKey;
  // The page is two rows, as passed in the loop below. From row 0 Page Down goes to 2, then 4,
  // then stays at 4; from row 1 Page Up stops at 0 instead of going to -1.
  const Case cases[] = {
      {"Down", {K::Down}, 1},
      {"Down past the end stays on the last", {K::End, K::Down}, 4},
      {"Up at the top stays", {K::Up}, 0},
      {"Page Down by the page", {K::PageDown}, 2},
      {"Page Down past the end: the last", {K::PageDown, K::PageDown, K::PageDown}, 4},
      {"Page Up", {K::End, K::PageUp}, 2},
      {"Page Up past the top: the first", {K::Down, K::PageUp}, 0},
      {"End, then Home", {K::End, K::Home}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fake;
    App moving(fake);
    moving.doc = app.doc;
    OpenQuickPick(moving);
    for (K key : c.keys) {
      EXPECT_TRUE(OnQuickPickKey(moving, key, 2));
    }
    EXPECT_EQ(fake.quickPickRows[static_cast<std::size_t>(fake.quickPickChosen)], c.chosen);
    EXPECT_TRUE(fake.quickPickShown);
    // Moving the choice must not touch the clipboard; only a pick does.
    EXPECT_FALSE(fake.clipboard);
  }
}

// The choice follows the entry, not the row number: entry 4 is on row 4 at first and on row 1 once
// the filter leaves {0, 4}.
TEST_F(QuickPickTest, TheChoiceStaysOnItsEntryWhileTheListNarrows) {
  OpenQuickPick(app);
  OnQuickPickKey(app, QuickPickKey::End, 10);  // 見積の控え
  OnQuickPickFilterChanged(app, u"見積");
  EXPECT_EQ(ui.quickPickRows, (Rows{0, 4}));
  EXPECT_EQ(Chosen(), 4);
  // The chosen entry filtered out: the first row.
  OnQuickPickFilterChanged(app, u"見積 PDF");
  EXPECT_EQ(ui.quickPickRows, Rows{0});
  EXPECT_EQ(Chosen(), 0);
  // Nothing left: nothing chosen, and Enter copies nothing and stays.
  OnQuickPickFilterChanged(app, u"見積 PDF 無い");
  EXPECT_EQ(ui.quickPickRows, Rows{});
  EXPECT_EQ(ui.quickPickChosen, -1);
  // The key still counts as handled although there is nothing to pick.
  EXPECT_TRUE(OnQuickPickKey(app, QuickPickKey::Enter, 10));
  EXPECT_FALSE(ui.clipboard);
  EXPECT_TRUE(ui.quickPickShown);
  EXPECT_EQ(app.doc.selection, -1);
}

TEST_F(QuickPickTest, EnterDuringACompositionOnlyEndsIt) {
  OpenQuickPick(app);
  OnQuickPickComposition(app, true);
  // Every key is the input method's while it composes.
  for (QuickPickKey key : {QuickPickKey::Enter, QuickPickKey::Down, QuickPickKey::Escape}) {
    // False means the key was not taken, which leaves it to the input method. The unchanged choice
    // below shows that Down had no effect either.
    EXPECT_FALSE(OnQuickPickKey(app, key, 10));
  }
  EXPECT_FALSE(ui.clipboard);
  EXPECT_TRUE(ui.quickPickShown);
  EXPECT_EQ(Chosen(), 0);
  // The composition committed: the list narrows, and Enter picks.
  OnQuickPickComposition(app, false);
  OnQuickPickFilterChanged(app, u"住所");
  EXPECT_EQ(ui.quickPickRows, Rows{2});
  EXPECT_TRUE(OnQuickPickKey(app, QuickPickKey::Enter, 10));
  EXPECT_EQ(ui.clipboard, u"住所");
}

TEST_F(QuickPickTest, EscapeAndLosingTheFocusHideWithoutCopying) {
  OpenQuickPick(app);
  EXPECT_TRUE(OnQuickPickKey(app, QuickPickKey::Escape, 10));
  EXPECT_FALSE(ui.quickPickShown);
  // Escape hands the focus back to the remembered window. Deactivation, further down, must not,
  // since that would pull the focus away from the window the user has just gone to.
  EXPECT_EQ(ui.focus, "other program");

  OpenQuickPick(app);
  OnQuickPickDeactivated(app);
  EXPECT_FALSE(ui.quickPickShown);
  EXPECT_EQ(ui.focus, "whatever took it");
  EXPECT_FALSE(ui.clipboard);
  EXPECT_EQ(app.doc.selection, -1);
  // Hidden, its keys and clicks do nothing.
  EXPECT_FALSE(OnQuickPickKey(app, QuickPickKey::Enter, 10));
  OnQuickPickClick(app, 0);
  EXPECT_FALSE(ui.clipboard);
}

// A click passes a row, not a position, and a row beyond the list is ignored without hiding the
// quick pick.
TEST_F(QuickPickTest, AClickIsEnterOnThatRowAndTheNextOpeningChoosesIt) {
  OpenQuickPick(app);
  OnQuickPickFilterChanged(app, u"書");
  EXPECT_EQ(ui.quickPickRows, (Rows{0, 1}));
  OnQuickPickClick(app, 5);  // no such row
  EXPECT_TRUE(ui.quickPickShown);
  OnQuickPickClick(app, 1);
  EXPECT_EQ(ui.clipboard, u"請求書");
  EXPECT_EQ(app.doc.selection, 1);
  EXPECT_FALSE(ui.quickPickShown);

  OpenQuickPick(app);
  // The old filter is gone on reopening: all entries are listed again, with the one picked last
  // chosen.
  EXPECT_EQ(ui.quickPickRows, (Rows{0, 1, 2, 3, 4}));
  EXPECT_EQ(Chosen(), 1);
}

TEST_F(QuickPickTest, ThePasteOptionSendsCtrlVToTheWindowGivenTheFocus) {
  // Set in memory only; the test needs no settings file.
  app.quick.settings.paste = true;
  OpenQuickPick(app);
  OnQuickPickKey(app, QuickPickKey::Down, 10);
  OnQuickPickKey(app, QuickPickKey::Enter, 10);
  EXPECT_EQ(ui.clipboard, u"請求書");
  // The paste goes to the program that had the focus before the quick pick opened, not to the
  // quick pick itself.
  EXPECT_EQ(ui.pastedInto, std::vector<std::string>{"other program"});
}

TEST(QuickPickPaste, TheCheckBoxFlipsTheOptionAndWritesTheSettingsFile) {
  testing::SettingsFolders folders;
  FakePlatform ui;
  ui.programFolder = folders.program;
  App app(ui);
  // Reads the settings, so the box starts out unchecked by default, there being no file yet.
  StartQuickPick(app);
  OpenQuickPick(app);
  EXPECT_EQ(ui.quickPickPaste, false);
  OnQuickPickPasteClicked(app);
  EXPECT_EQ(ui.quickPickPaste, true);
  // The whole file is written, so the hotkey's default appears in it though only the paste option
  // was changed.
  EXPECT_EQ(testing::FileBytes(folders.program / kQuickPickSettingsFileName),
            "hotkey=Ctrl+Alt+K\r\npaste=1\r\n");
  // The next start reads it back.
  FakePlatform again;
  again.programFolder = folders.program;
  App next(again);
  StartQuickPick(next);
  EXPECT_TRUE(next.quick.settings.paste);
  OnQuickPickPasteClicked(next);
  EXPECT_EQ(testing::FileBytes(folders.program / kQuickPickSettingsFileName),
            "hotkey=Ctrl+Alt+K\r\npaste=0\r\n");
  EXPECT_TRUE(again.messages.empty());
}

TEST(QuickPickPaste, AFileThatCannotBeWrittenIsSaidOnce) {
  testing::SettingsFolders folders;
  FakePlatform ui;
  // Neither folder can take the file: the second one lies inside the unwritable folder and cannot
  // be created.
  ui.programFolder = folders.unwritable;
  ui.userConfigFolder = folders.unwritable / "config";
  App app(ui);
  OnQuickPickPasteClicked(app);
  OnQuickPickPasteClicked(app);
  EXPECT_EQ(ui.MessageTexts(),
            std::vector<std::u16string>{u"クイックピックの設定を保存できませんでした。"});
  EXPECT_EQ(ui.quickPickPaste, false);  // flipped twice, in force though not saved
}

TEST_F(QuickPickTest, TheFilterIgnoresTheMainWindowsSearchOptions) {
  // 大文字、小文字を区別 and コメントも検索 on.
  app.options.checked = {false, false, true, true, false};
  OpenQuickPick(app);
  OnQuickPickFilterChanged(app, u"pdf");
  EXPECT_EQ(ui.quickPickRows, Rows{0});
}

TEST_F(QuickPickTest, AnEntryDeletedSinceTheLastPickIsNotChosen) {
  OpenQuickPick(app);
  OnQuickPickKey(app, QuickPickKey::End, 10);
  OnQuickPickKey(app, QuickPickKey::Enter, 10);
  // Both lists are shortened together, because entry and comment are matched by position.
  app.doc.items.pop_back();
  app.doc.komento.pop_back();
  OpenQuickPick(app);
  // The last pick was entry 4, which no longer exists, so the choice falls back to the first row.
  EXPECT_EQ(ui.quickPickRows, (Rows{0, 1, 2, 3}));
  EXPECT_EQ(Chosen(), 0);
  // An entry taken away while the quick pick is up is not copied.
  OnQuickPickKey(app, QuickPickKey::End, 10);
  app.doc.items.pop_back();
  app.doc.komento.pop_back();
  // Clears what the first pick copied, so that anything found afterwards could only come from the
  // second Enter.
  ui.clipboard.reset();
  // The rows were built while position 3 still existed. Enter must check it against the document
  // as it is now, or it would read past the end of the list.
  EXPECT_TRUE(OnQuickPickKey(app, QuickPickKey::Enter, 10));
  EXPECT_FALSE(ui.clipboard);
  // Still the value from the first pick: a refused pick leaves the selection alone.
  EXPECT_EQ(app.doc.selection, 4);
}

// Text that names no key is reported and never reaches the platform. A hotkey another program
// holds is requested, refused and reported, while a desktop without global hotkeys is passed over
// in silence.
TEST(QuickPickStart, RegistersTheHotkeyOrSaysWhyNot) {
  struct Case {
    const char* name;
    std::string file;  // the settings file's bytes; empty: no file
    HotkeyResult answer;
    // The hotkeys the platform was asked for, whether or not it granted them, so the refused cases
    // list one too.
    std::vector<Hotkey> registered;
    std::vector<std::u16string> messages;
  };
  const Hotkey ctrlAltK{kHotkeyCtrl | kHotkeyAlt, 'K', 0};
  // A long value is cut to 40 characters in the message: the invalid byte becomes one replacement
  // character, 39 of the 50 x's follow, and an ellipsis marks the cut.
  const Case cases[] = {
      {"no file: Ctrl+Alt+K", "", HotkeyResult::Registered, {ctrlAltK}, {}},
      {"the file's hotkey",
       "hotkey=Win+Shift+F9\r\n",
       HotkeyResult::Registered,
       {Hotkey{kHotkeyWin | kHotkeyShift, 0, 9}},
       {}},
      {"taken by another program",
       "",
       HotkeyResult::Taken,
       {ctrlAltK},
       {u"ホットキー「Ctrl+Alt+K」はほかのプログラムが使っているため登録できませんでした。"
        u"クイックピックはメイン ウィンドウの Ctrl+F で開けます。"}},
      {"a value that names no key",
       "hotkey=Ctrl+Alt+Kanji\n",
       HotkeyResult::Registered,
       {},
       {u"ホットキー「Ctrl+Alt+Kanji」はキーの組み合わせになっていません。"
        u"クイックピックはメイン ウィンドウの Ctrl+F で開けます。"}},
      {"a key named in Japanese, as written",
       "hotkey=Ctrl+Alt+漢\r\n",
       HotkeyResult::Registered,
       {},
       {u"ホットキー「Ctrl+Alt+漢」はキーの組み合わせになっていません。"
        u"クイックピックはメイン ウィンドウの Ctrl+F で開けます。"}},
      {"bytes that are no UTF-8, and a long value cut",
       "hotkey=\xFF" + std::string(50, 'x'),
       HotkeyResult::Registered,
       {},
       {u"ホットキー「\uFFFD" + std::u16string(39, u'x') +
        u"…」はキーの組み合わせになっていません。"
        u"クイックピックはメイン ウィンドウの Ctrl+F で開けます。"}},
      {"no global hotkeys on this desktop: nothing to say",
       "",
       HotkeyResult::Unsupported,
       {ctrlAltK},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder for each case, so that no settings file is left over from the case before.
    testing::TempFolder folder;
    FakePlatform ui;
    ui.programFolder = folder.path;
    ui.hotkeyAnswer = c.answer;
    if (!c.file.empty()) {
      testing::WriteBytes(folder.path / kQuickPickSettingsFileName, c.file);
    }
    App app(ui);
    StartQuickPick(app);
    EXPECT_EQ(ui.hotkeys, c.registered);
    EXPECT_EQ(ui.MessageTexts(), c.messages);
    // Ctrl+F opens it all the same.
    OpenQuickPick(app);
    EXPECT_TRUE(ui.quickPickShown);
  }
}

}  // namespace
}  // namespace kumo
