// Undo and Redo through the list's keys, as the user presses them: every
// change of the list taken back and made again, the window following.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/atomic_write.h"
#include "tests/fake_platform.h"
#include "tests/test_files.h"
#include "window/events.h"

namespace kumo {
namespace {

using testing::FakePlatform;
using Texts = std::vector<std::u16string>;
namespace fs = std::filesystem;

// prefix followed by the digits of i: "e0", "c12".
std::u16string Numbered(std::u16string_view prefix, int i) {
  std::string digits = std::to_string(i);
  std::u16string text(prefix);
  text.append(digits.begin(), digits.end());
  return text;
}

class UndoRedo : public ::testing::Test {
 protected:
  void SetUp() override {
    StartUp(app);
    ui.messages.clear();
  }

  // Adds entries "e0".."eN-1" with comments "c0".."cN-1", each typed in the comment box.
  void Build(int count) {
    for (int i = 0; i < count; ++i) {
      ui.inputAnswers.push_back(Numbered(u"e", i));
      OnMenuClick(app, MenuItem::menutuika);
      Type(Numbered(u"c", i));
    }
  }

  // The comment box gets the focus and text is typed into it, key by key.
  void Type(const std::u16string& text) {
    OnCommentGotFocus(app);
    std::u16string typed = ui.commentText;
    for (char16_t c : text) {
      OnCommentKeyDown(app, c);
      typed += c;
      ui.commentText = typed;
      OnCommentKeyUp(app, c);
    }
    OnListGotFocus(app);
  }

  void Choose(Position pos) {
    ui.shownSelection = pos;
    OnListClick(app, pos);
  }

  void Press(KeyChord chord) { OnListKeyDown(app, chord); }
  void PressUndo() { Press(Ctrl(Key::Z)); }
  void PressRedo() { Press(Ctrl(Key::Y)); }

  void Delete() {
    ui.messageAnswers.push_back(Answer::Ok);
    Press({Key::Delete});
  }

  // The window shows what the document holds: list, selection, comment, label.
  void ExpectWindowFollows() {
    EXPECT_EQ(ui.items, app.doc.items);
    EXPECT_EQ(app.doc.komento.size(), app.doc.items.size());
    EXPECT_EQ(ui.shownSelection, app.doc.selection);
    EXPECT_EQ(ui.commentText, HasSelection(app.doc) ? app.doc.komento[app.doc.selection] : u"");
    EXPECT_EQ(ui.positionLabel, PositionText(app.doc));
  }

  FakePlatform ui;
  App app{ui};
};

TEST_F(UndoRedo, ThreeDeletesUndoneBringTheEntriesBackInPlace) {
  Build(5);
  const Texts items = app.doc.items;
  const Texts comments = app.doc.komento;
  Choose(3);
  Delete();  // each delete selects the entry before
  Delete();
  Delete();
  EXPECT_EQ(app.doc.items, (Texts{u"e0", u"e4"}));

  PressUndo();
  EXPECT_EQ(app.doc.items, (Texts{u"e0", u"e1", u"e4"}));
  EXPECT_EQ(app.doc.selection, 1);
  ExpectWindowFollows();
  PressUndo();
  PressUndo();
  EXPECT_EQ(app.doc.items, items);
  EXPECT_EQ(app.doc.komento, comments);
  EXPECT_EQ(app.doc.selection, 3);
  EXPECT_EQ(ui.commentText, u"c3");
  EXPECT_EQ(ui.positionLabel, u" 4 / 5");
  ExpectWindowFollows();
  EXPECT_EQ(ui.messages.size(), 3u);  // the three questions, nothing more
}

TEST_F(UndoRedo, EveryEditUndoneAndRedoneInTurn) {
  Build(2);
  Choose(0);
  ui.inputAnswers.push_back(u"E0");
  OnMenuClick(app, MenuItem::menusyusei);
  ui.inputAnswers.push_back(u"e2");
  OnMenuClick(app, MenuItem::menutuika);
  Type(u"x");
  Choose(1);
  Delete();

  // Each state, from the last change back to the list built.
  struct State {
    Texts items;
    Texts comments;
    Position selection;
  };
  const std::vector<State> states = {
      {{u"E0", u"e2"}, {u"c0", u"x"}, 0},
      {{u"E0", u"e1", u"e2"}, {u"c0", u"c1", u"x"}, 1},
      {{u"E0", u"e1", u"e2"}, {u"c0", u"c1", u""}, 2},
      {{u"E0", u"e1"}, {u"c0", u"c1"}, 0},
      {{u"e0", u"e1"}, {u"c0", u"c1"}, 0},
  };
  for (std::size_t i = 1; i < states.size(); ++i) {
    PressUndo();
    EXPECT_EQ(app.doc.items, states[i].items) << "undo " << i;
    EXPECT_EQ(app.doc.komento, states[i].comments) << "undo " << i;
    EXPECT_EQ(app.doc.selection, states[i].selection) << "undo " << i;
    ExpectWindowFollows();
  }
  for (std::size_t i = states.size() - 1; i-- > 0;) {
    PressRedo();
    EXPECT_EQ(app.doc.items, states[i].items) << "redo to " << i;
    EXPECT_EQ(app.doc.komento, states[i].comments) << "redo to " << i;
    ExpectWindowFollows();
  }
}

TEST_F(UndoRedo, NewUndoneBringsTheListAndItsFileBack) {
  Build(3);
  Choose(2);
  app.doc.hasfile = 1;  // as after a Save
  OnMenuClick(app, MenuItem::menunew);
  EXPECT_EQ(Count(app.doc), 0);
  EXPECT_EQ(app.doc.hasfile, 0);

  PressUndo();
  EXPECT_EQ(app.doc.items, (Texts{u"e0", u"e1", u"e2"}));
  EXPECT_EQ(app.doc.komento, (Texts{u"c0", u"c1", u"c2"}));
  EXPECT_EQ(app.doc.selection, 2);
  EXPECT_EQ(app.doc.hasfile, 1);
  EXPECT_EQ(ui.commentText, u"c2");
  EXPECT_EQ(ui.positionLabel, u" 3 / 3");
  ExpectWindowFollows();

  PressRedo();
  EXPECT_EQ(Count(app.doc), 0);
  EXPECT_EQ(app.doc.hasfile, 0);
  ExpectWindowFollows();
}

TEST_F(UndoRedo, OpenUndoneBringsBackTheListTheSelectionAndTheFileInForce) {
  testing::TempFolder temp;
  const fs::path first = temp.path / "first.kum";
  const fs::path second = temp.path / "second.kum";
  testing::WriteBytes(first, "\"a\",\"ca\",1\r\n\"b\",\"cb\",2\r\n");
  testing::WriteBytes(second, "\"x\",\"cx\",1\r\n");
  const std::optional<FileIdentity> firstSeen = IdentityOf(first);

  ui.openAnswers.push_back(first);
  OnMenuClick(app, MenuItem::menuopen);
  Choose(1);
  ui.openAnswers.push_back(second);
  OnMenuClick(app, MenuItem::menuopen);
  EXPECT_EQ(app.doc.items, Texts{u"x"});
  EXPECT_EQ(app.dialog.FileName, second);

  PressUndo();
  EXPECT_EQ(app.doc.items, (Texts{u"a", u"b"}));
  EXPECT_EQ(app.doc.komento, (Texts{u"ca", u"cb"}));
  EXPECT_EQ(app.doc.selection, 1);
  EXPECT_EQ(app.doc.hasfile, 1);
  EXPECT_EQ(app.dialog.FileName, first);
  EXPECT_EQ(app.dialog.seen, firstSeen);
  ExpectWindowFollows();
  // The file in force is the first again: Save writes there without asking.
  OnMenuClick(app, MenuItem::menuuesave);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(testing::ReadBytes(second), "\"x\",\"cx\",1\r\n");

  // Before the first Open: the empty list, no file in force.
  PressUndo();
  EXPECT_EQ(Count(app.doc), 0);
  EXPECT_EQ(app.doc.hasfile, 0);
  EXPECT_EQ(app.dialog.FileName, fs::path());
  EXPECT_EQ(app.dialog.seen, std::nullopt);
  ExpectWindowFollows();

  PressRedo();
  PressRedo();
  EXPECT_EQ(app.doc.items, Texts{u"x"});
  EXPECT_EQ(app.doc.hasfile, 1);
  EXPECT_EQ(app.dialog.FileName, second);
  ExpectWindowFollows();
}

TEST_F(UndoRedo, UndoneNewBringsBackItsFileNotOneThatFailedToOpenSince) {
  testing::TempFolder temp;
  const fs::path list = temp.path / "list.kum";
  const fs::path large = temp.path / "large.kum";
  testing::WriteBytes(list, "\"a\",\"\",1\r\n");
  testing::WriteBytes(large, "");
  fs::resize_file(large, kMaxListFileBytes + 1);  // refused, read or not

  ui.openAnswers.push_back(list);
  OnMenuClick(app, MenuItem::menuopen);
  OnMenuClick(app, MenuItem::menunew);
  ui.openAnswers.push_back(large);
  OnMenuClick(app, MenuItem::menuopen);
  ASSERT_EQ(ui.messages.size(), 1u);  // too large
  EXPECT_EQ(app.dialog.FileName, large);

  PressUndo();
  EXPECT_EQ(app.doc.items, Texts{u"a"});
  EXPECT_EQ(app.doc.hasfile, 1);
  EXPECT_EQ(app.dialog.FileName, list);
  // Save writes the list back to its own file, never over the one that failed.
  OnMenuClick(app, MenuItem::menuuesave);
  EXPECT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(fs::file_size(large), kMaxListFileBytes + 1);
  EXPECT_EQ(testing::ReadBytes(list), "\"a\",\"\",1\r\n");

  PressRedo();
  EXPECT_EQ(Count(app.doc), 0);
  EXPECT_EQ(app.dialog.FileName, large);
  EXPECT_EQ(app.doc.hasfile, 0);
}

TEST_F(UndoRedo, CommentEditsWhileTheBoxHasTheFocusAreOneStep) {
  Build(2);
  Choose(0);
  Type(u"abc");  // three keys, one stay in the box
  EXPECT_EQ(app.doc.komento[0], u"c0abc");
  Type(u"de");  // the box got the focus again: a step of its own
  // Keys that change nothing (arrows, Shift) are no step.
  OnCommentGotFocus(app);
  OnCommentKeyDown(app, 37);
  OnCommentKeyUp(app, 37);
  OnListGotFocus(app);
  Choose(1);

  PressUndo();
  EXPECT_EQ(app.doc.komento[0], u"c0abc");
  EXPECT_EQ(app.doc.selection, 0);
  EXPECT_EQ(ui.commentText, u"c0abc");
  PressUndo();
  EXPECT_EQ(app.doc.komento[0], u"c0");
  EXPECT_EQ(ui.commentText, u"c0");
  ExpectWindowFollows();
  PressUndo();  // the comment typed when e1 was added
  EXPECT_EQ(app.doc.komento, (Texts{u"c0", u""}));
  EXPECT_EQ(ui.commentText, u"");
  EXPECT_EQ(app.doc.selection, 1);

  PressRedo();
  PressRedo();
  EXPECT_EQ(app.doc.komento, (Texts{u"c0abc", u"c1"}));
  EXPECT_EQ(ui.commentText, u"c0abc");
  ExpectWindowFollows();
}

TEST_F(UndoRedo, TheKeysAreCtrlZAndCtrlYOrCtrlShiftZ) {
  struct Case {
    const char* name;
    KeyChord chord;
    int entries;  // after the key, from one entry added and undone once
  };
  const Case cases[] = {
      {"Ctrl+Y redoes", Ctrl(Key::Y), 1},
      {"Ctrl+Shift+Z redoes", {Key::Z, Modifiers::Ctrl | Modifiers::Shift}, 1},
      {"Ctrl+Z undoes again, nothing left", Ctrl(Key::Z), 0},
      {"Z alone", {Key::Z}, 0},
      {"Y alone", {Key::Y}, 0},
      {"Shift+Y", {Key::Y, Modifiers::Shift}, 0},
      {"Shift+Z", {Key::Z, Modifiers::Shift}, 0},
  };
  for (const Case& c : cases) {
    FakePlatform fresh;
    App program(fresh);
    StartUp(program);
    fresh.inputAnswers.push_back(u"one");
    OnMenuClick(program, MenuItem::menutuika);
    OnListKeyDown(program, Ctrl(Key::Z));
    ASSERT_EQ(Count(program.doc), 0) << c.name;
    OnListKeyDown(program, c.chord);
    EXPECT_EQ(Count(program.doc), c.entries) << c.name;
    EXPECT_EQ(fresh.items, program.doc.items) << c.name;
  }
}

TEST_F(UndoRedo, ANewChangeDropsWhatCouldBeRedone) {
  Build(3);
  PressUndo();  // the comment of e2
  PressUndo();  // e2
  ui.inputAnswers.push_back(u"other");
  OnMenuClick(app, MenuItem::menutuika);
  PressRedo();
  EXPECT_EQ(app.doc.items, (Texts{u"e0", u"e1", u"other"}));
  PressUndo();
  EXPECT_EQ(app.doc.items, (Texts{u"e0", u"e1"}));
  PressRedo();
  EXPECT_EQ(app.doc.items, (Texts{u"e0", u"e1", u"other"}));
  ExpectWindowFollows();
}

TEST_F(UndoRedo, AThousandStepsAreKept) {
  constexpr int kAdded = 1100;
  for (int i = 0; i < kAdded; ++i) {
    ui.inputAnswers.push_back(Numbered(u"e", i));
    OnMenuClick(app, MenuItem::menutuika);
  }
  for (std::size_t i = 0; i < kUndoSteps + 5; ++i) {
    PressUndo();
  }
  // The oldest steps beyond the thousand are gone; nothing else happened.
  EXPECT_EQ(Count(app.doc), kAdded - static_cast<int>(kUndoSteps));
  EXPECT_EQ(app.doc.items.back(), Numbered(u"e", kAdded - static_cast<int>(kUndoSteps) - 1));
  EXPECT_TRUE(ui.messages.empty());
  ExpectWindowFollows();
  for (std::size_t i = 0; i < kUndoSteps; ++i) {
    PressRedo();
  }
  EXPECT_EQ(Count(app.doc), kAdded);
  EXPECT_EQ(app.doc.selection, kAdded - 1);
  ExpectWindowFollows();
}

TEST_F(UndoRedo, StepsHoldOnlyWhatTheyChanged) {
  // A whole list replaced by New is held once, however many small steps follow.
  std::vector<std::u16string> items(kMaxEntries, std::u16string(40, u'x'));
  ReplaceAll(app.doc, ui, items, {});
  OnMenuClick(app, MenuItem::menunew);
  std::size_t afterNew = app.doc.history.bytes;
  EXPECT_GE(afterNew, kMaxEntries * 40 * sizeof(char16_t));
  EXPECT_LE(afterNew, 2 * kMaxEntries * (40 * sizeof(char16_t) + sizeof(std::u16string)));
  for (int i = 0; i < 500; ++i) {
    ui.inputAnswers.push_back(u"e");
    OnMenuClick(app, MenuItem::menutuika);
    PressUndo();
    PressRedo();
  }
  EXPECT_LE(app.doc.history.bytes, afterNew + 500 * (sizeof(Step) + 64));
  PressUndo();
  EXPECT_EQ(Count(app.doc), 499);
}

}  // namespace
}  // namespace kumo
