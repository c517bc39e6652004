/*
 * Runs the commands that add, change, delete and clear entries and store comments, with a
 * FakePlatform in place of the user and the window. Answers are queued beforehand, inputAnswers
 * for the input box and messageAnswers for message boxes, and the commands use them up. Afterwards
 * the tests compare the document with what the window shows. Two rules run through them:
 * komento[i] belongs to items[i], so both lists change together, and a selection of -1 means that
 * nothing is selected. The last test checks the same rules over a long random session.
 */
#include "entries/edit_commands.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/fake_platform.h"

namespace kumo {
namespace {

using testing::FakePlatform;
using Texts = std::vector<std::u16string>;

// Expected in two situations: when the list is empty, and when it has entries but none is
// selected.
constexpr std::u16string_view kNoEntryForComment = u"コメントを入力する前に文字列を入力して下さい";

// A list of entries "e0".."eN-1" with comments "c0".."cN-1", as the user built it.
class EditCommands : public ::testing::Test {
 protected:
  // Goes through the real commands, so window and document agree afterwards. For a count above 0
  // the last entry is left selected, which some tests rely on instead of calling Choose.
  void Build(int count) {
    for (int i = 0; i < count; ++i) {
      std::u16string n = NumberText(i);
      ui.inputAnswers.push_back(u"e" + n);
      AskAddEntry(doc, ui);
      // Adding selects the new entry and empties the comment box, so the text has to be set after
      // AskAddEntry and before StoreComment, which files it under the selected entry.
      ui.commentText = u"c" + n;
      StoreComment(doc, ui);
    }
    // Drops the prompts of the building itself, so a test sees just those of the command it runs.
    ui.prompts.clear();
  }

  // ShowSelection brings the comment box and the position label in line with the new position;
  // setting the two fields alone would leave them showing the old entry.
  void Choose(Position pos) {
    doc.selection = pos;
    ui.shownSelection = pos;
    ShowSelection(doc, ui);
  }

  // Decimal digits are ASCII, so copying them one by one into 16-bit units is enough: 12 becomes
  // u"12".
  static std::u16string NumberText(int i) {
    std::string digits = std::to_string(i);
    return std::u16string(digits.begin(), digits.end());
  }

  // The window shows what the document holds.
  void ExpectWindowMatches() {
    // The comment box is not compared here, because it may rightly hold typed text that is not
    // stored yet, as after a cancelled delete.
    EXPECT_EQ(ui.items, doc.items);
    EXPECT_EQ(ui.shownSelection, doc.selection);
    EXPECT_EQ(ui.positionLabel, PositionText(doc));
    // Even an entry without a comment needs its own empty slot; a missing one would shift the
    // comments of the entries after it.
    EXPECT_EQ(doc.komento.size(), doc.items.size());
  }

  FakePlatform ui;
  Document doc;
};

// Positions count from 0 and the label from 1, so selection 2 of 10 reads " 3 / 10". With -1 the
// same sum gives 0, and the text starts with a space.
TEST(PositionText, ShowsSelectionPlusOneOverCount) {
  struct Case {
    int count;
    Position selection;
    std::u16string_view text;
  };
  const Case cases[] = {
      {0, -1, u" 0 / 0"},
      {10, 2, u" 3 / 10"},
      {4, -1, u" 0 / 4"},
      {1, 0, u" 1 / 1"},
      {32767, 32766, u" 32767 / 32767"},
  };
  for (const Case& c : cases) {
    Document doc;
    doc.items.resize(c.count);
    doc.komento.resize(c.count);
    doc.selection = c.selection;
    EXPECT_EQ(PositionText(doc), c.text) << c.count << " " << c.selection;
  }
}

TEST_F(EditCommands, AddToEmptyListSelectsTheNewEntryWithAnEmptyComment) {
  ui.inputAnswers = {u"abc"};
  AskAddEntry(doc, ui);
  EXPECT_EQ(ui.prompts, Texts{u"追加する文字列を入力して下さい。"});
  EXPECT_EQ(doc.items, Texts{u"abc"});
  EXPECT_EQ(doc.selection, 0);
  EXPECT_EQ(ui.commentText, u"");
  EXPECT_EQ(ui.positionLabel, u" 1 / 1");
  ExpectWindowMatches();
}

TEST_F(EditCommands, AddAppendsAtTheEndAndSelectsIt) {
  Build(3);
  Choose(0);
  ui.inputAnswers = {u"last"};
  AskAddEntry(doc, ui);
  EXPECT_EQ(doc.items, (Texts{u"e0", u"e1", u"e2", u"last"}));
  EXPECT_EQ(doc.selection, 3);
  EXPECT_EQ(ui.commentText, u"");
  EXPECT_EQ(ui.positionLabel, u" 4 / 4");
  ExpectWindowMatches();
}

// An empty answer and Cancel look the same to the command, so an entry cannot be added with an
// empty text this way.
TEST_F(EditCommands, AddWithEmptyAnswerOrCancelChangesNothing) {
  Build(2);
  Choose(0);
  ui.inputAnswers = {u""};  // the fake answers Cancel with an empty text, as the box does
  AskAddEntry(doc, ui);
  EXPECT_EQ(doc.items, (Texts{u"e0", u"e1"}));
  EXPECT_EQ(doc.selection, 0);
  EXPECT_EQ(ui.commentText, u"c0");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(EditCommands, AddToAFullListRefusesBeforeAsking) {
  // The entries go straight into the document and the window's list stays empty, so
  // ExpectWindowMatches would not hold in this test.
  doc.items.assign(kMaxEntries, u"x");
  doc.komento.assign(kMaxEntries, u"");
  doc.selection = 5;
  AskAddEntry(doc, ui);
  EXPECT_TRUE(ui.prompts.empty());
  EXPECT_EQ(ui.MessageTexts(), Texts{u"これ以上文字列を追加できません。"});
  EXPECT_EQ(ui.messages[0].buttons, Buttons::Ok);
  EXPECT_EQ(Count(doc), kMaxEntries);
  EXPECT_EQ(doc.selection, 5);
  // AddEntry keeps the limit by itself and reports the refusal with false, so a caller that skips
  // AskAddEntry cannot exceed it either.
  EXPECT_FALSE(AddEntry(doc, ui, u"y"));
  EXPECT_EQ(Count(doc), kMaxEntries);
}

TEST_F(EditCommands, OneBelowTheCapStillAdds) {
  doc.items.assign(kMaxEntries - 1, u"x");
  doc.komento.assign(kMaxEntries - 1, u"");
  // The document was filled directly, so the window's list has to be given the same entries before
  // a command appends to it.
  ui.items = doc.items;
  ui.inputAnswers = {u"last"};
  AskAddEntry(doc, ui);
  EXPECT_EQ(Count(doc), kMaxEntries);
  EXPECT_EQ(doc.selection, kMaxEntries - 1);
  EXPECT_EQ(ui.positionLabel, u" 32767 / 32767");
}

TEST_F(EditCommands, CommentBelongsToItsPosition) {
  Build(3);
  Choose(1);
  EXPECT_EQ(ui.commentText, u"c1");
  Choose(2);
  EXPECT_EQ(ui.commentText, u"c2");
  EXPECT_EQ(ui.positionLabel, u" 3 / 3");
}

// Mixed line breaks come out alike: the lone LF gains a CR, and the CR LF already there is not
// doubled.
TEST_F(EditCommands, StoredCommentKeepsLineBreaksAsCrLf) {
  Build(1);
  ui.commentText = u"line 1\nline 2\r\nline 3";
  StoreComment(doc, ui);
  EXPECT_EQ(doc.komento[0], u"line 1\r\nline 2\r\nline 3");
}

TEST_F(EditCommands, TypingWithAnEmptyListWarnsAtEachKeyAndEmptiesTheBox) {
  // Two rounds show that the refusal is repeated and not given just once.
  for (int key = 0; key < 2; ++key) {
    ui.commentText = u"a";
    StoreComment(doc, ui);
    EXPECT_EQ(ui.commentText, u"");
  }
  EXPECT_EQ(ui.MessageTexts(), Texts(2, std::u16string(kNoEntryForComment)));
  EXPECT_EQ(ui.messages[0].buttons, Buttons::Ok);
  EXPECT_TRUE(doc.komento.empty());
}

TEST_F(EditCommands, ModifyKeepsCommentAndPosition) {
  Build(3);
  Choose(1);
  ui.inputAnswers = {u"new"};
  EditEntry(doc, ui);
  EXPECT_EQ(ui.prompts, Texts{u"文字列を入力して下さい。\r\n\r\n現在の文字列 \r\n\"e1\""});
  EXPECT_EQ(doc.items, (Texts{u"e0", u"new", u"e2"}));
  EXPECT_EQ(doc.komento, (Texts{u"c0", u"c1", u"c2"}));
  EXPECT_EQ(doc.selection, 1);
  ExpectWindowMatches();
}

TEST_F(EditCommands, ModifyWithEmptyAnswerChangesNothing) {
  Build(2);
  // Build left "e1" selected, so the command does get as far as asking.
  ui.inputAnswers = {u""};
  EditEntry(doc, ui);
  EXPECT_EQ(doc.items, (Texts{u"e0", u"e1"}));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(EditCommands, ModifyWithNothingSelectedSaysSoAndAsksNothing) {
  for (int count : {0, 3}) {
    SCOPED_TRACE(count);
    // The second pass starts from an empty list again; without this, entries of an earlier pass
    // would add to the count.
    ClearList(doc, ui);
    Build(count);
    Choose(-1);
    // Removes the message of the pass before, so exactly one is expected each time.
    ui.messages.clear();
    EditEntry(doc, ui);
    EXPECT_TRUE(ui.prompts.empty());
    EXPECT_EQ(ui.MessageTexts(), Texts{u"修正する文字列を選択して下さい。"});
    EXPECT_EQ(Count(doc), count);
  }
}

TEST_F(EditCommands, DeleteInTheMiddleShiftsTheCommentsUp) {
  Build(5);
  Choose(2);
  ui.messageAnswers = {Answer::Ok};
  RequestDelete(doc, ui);
  EXPECT_EQ(ui.MessageTexts(), Texts{u"リストから\r\n\"e2\"を削除しますか？"});
  EXPECT_EQ(ui.messages[0].buttons, Buttons::OkCancel);
  EXPECT_EQ(doc.items, (Texts{u"e0", u"e1", u"e3", u"e4"}));
  EXPECT_EQ(doc.komento, (Texts{u"c0", u"c1", u"c3", u"c4"}));
  // The selection moves to the entry before the deleted one, from 2 to 1, and the label follows
  // with " 2 / 4".
  EXPECT_EQ(doc.selection, 1);
  EXPECT_EQ(ui.commentText, u"c1");
  EXPECT_EQ(ui.positionLabel, u" 2 / 4");
  ExpectWindowMatches();
}

TEST_F(EditCommands, DeleteTheLastPositionSelectsTheOneBefore) {
  Build(3);
  Choose(2);
  ui.messageAnswers = {Answer::Ok};
  RequestDelete(doc, ui);
  EXPECT_EQ(doc.komento, (Texts{u"c0", u"c1"}));
  EXPECT_EQ(doc.selection, 1);
  EXPECT_EQ(ui.commentText, u"c1");
  ExpectWindowMatches();
}

// The new selection is the deleted position minus one. Deleting position 0 therefore gives -1,
// nothing selected, even when entries remain.
TEST_F(EditCommands, DeleteSelectsTheEntryBeforeOrNothingAtPositionZero) {
  struct Case {
    int count;
    Position deleted;
    Position selected;  // after the delete
    std::u16string_view comment;
  };
  const Case cases[] = {
      {2, 1, 0, u"c0"},  // the second of two: the first
      {2, 0, -1, u""},
      {3, 1, 0, u"c0"},
      {1, 0, -1, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " entries, deleting " << c.deleted);
    // Entries and recorded messages of the case before would otherwise carry over into this one.
    ui = FakePlatform();
    doc = Document();
    Build(c.count);
    Choose(c.deleted);
    ui.messageAnswers = {Answer::Ok};
    RequestDelete(doc, ui);
    EXPECT_EQ(Count(doc), c.count - 1);
    EXPECT_EQ(doc.selection, c.selected);
    EXPECT_EQ(ui.commentText, c.comment);
    ExpectWindowMatches();
  }
}

TEST_F(EditCommands, CancelledDeleteChangesNothing) {
  Build(3);
  Choose(1);
  // Differs from the stored "c1", so the check below would notice if a cancelled delete reloaded
  // the box from the document.
  ui.commentText = u"typed, not yet stored";
  ui.messageAnswers = {Answer::Cancel};
  RequestDelete(doc, ui);
  EXPECT_EQ(doc.items, (Texts{u"e0", u"e1", u"e2"}));
  EXPECT_EQ(doc.komento, (Texts{u"c0", u"c1", u"c2"}));
  EXPECT_EQ(doc.selection, 1);
  EXPECT_EQ(ui.commentText, u"typed, not yet stored");
  ExpectWindowMatches();
}

TEST_F(EditCommands, DeletingTheOnlyEntryLeavesAnEmptyList) {
  Build(1);
  ui.messageAnswers = {Answer::Ok};
  RequestDelete(doc, ui);
  EXPECT_TRUE(doc.items.empty());
  EXPECT_TRUE(doc.komento.empty());
  EXPECT_EQ(doc.selection, -1);
  EXPECT_EQ(ui.commentText, u"");
  EXPECT_EQ(ui.positionLabel, u" 0 / 0");
  ExpectWindowMatches();
  // A new entry starts with an empty comment, not the deleted one.
  ui.inputAnswers = {u"again"};
  AskAddEntry(doc, ui);
  EXPECT_EQ(ui.commentText, u"");
}

TEST_F(EditCommands, DeletingPositionZeroOfALongerListSelectsNothing) {
  Build(3);
  Choose(0);
  ui.messageAnswers = {Answer::Ok};
  RequestDelete(doc, ui);
  EXPECT_EQ(doc.items, (Texts{u"e1", u"e2"}));
  EXPECT_EQ(doc.komento, (Texts{u"c1", u"c2"}));
  EXPECT_EQ(doc.selection, -1);
  EXPECT_EQ(ui.commentText, u"");
  EXPECT_EQ(ui.positionLabel, u" 0 / 2");
  ExpectWindowMatches();

  // With nothing selected: Delete asks nothing, typing a comment is refused.
  ui.messages.clear();
  // Silent here because the list still has entries; on an empty list the same command shows a
  // message.
  RequestDelete(doc, ui);
  EXPECT_TRUE(ui.messages.empty());
  ui.commentText = u"x";
  StoreComment(doc, ui);
  EXPECT_EQ(ui.MessageTexts(), Texts{std::u16string(kNoEntryForComment)});
  EXPECT_EQ(doc.komento, (Texts{u"c1", u"c2"}));
}

TEST_F(EditCommands, DeleteOnAnEmptyListSaysThereIsNothing) {
  RequestDelete(doc, ui);
  EXPECT_EQ(ui.MessageTexts(), Texts{u"リストには削除出来る文字列はありません。"});
  EXPECT_EQ(ui.messages[0].buttons, Buttons::Ok);
  EXPECT_TRUE(ui.items.empty());
}

TEST_F(EditCommands, NewEmptiesListCommentsAndFileName) {
  Build(3);
  // Set to a value other than 0 so that the reset by ClearList can be seen.
  doc.hasfile = 1;
  ClearList(doc, ui);
  EXPECT_TRUE(doc.items.empty());
  EXPECT_TRUE(doc.komento.empty());
  EXPECT_EQ(doc.selection, -1);
  EXPECT_EQ(doc.hasfile, 0);
  EXPECT_EQ(ui.commentText, u"");
  EXPECT_EQ(ui.positionLabel, u" 0 / 0");
  EXPECT_EQ(ui.focusListCalls, 1);
  EXPECT_TRUE(ui.messages.empty());
  ExpectWindowMatches();
  ui.inputAnswers = {u"first"};
  AskAddEntry(doc, ui);
  EXPECT_EQ(ui.commentText, u"");
  EXPECT_EQ(doc.komento, Texts{u""});
}

// Whatever the user does, the window shows the document and every entry keeps its comment.
TEST_F(EditCommands, RandomSessionsKeepWindowAndCommentsInStep) {
  // The fixed seed gives the same sequence of steps on every run, so a failure at a given step can
  // be repeated.
  std::mt19937 random(20261220);
  // The model keeps each entry and its comment in one pair, so the two cannot drift apart as the
  // document's parallel lists could.
  std::vector<std::pair<std::u16string, std::u16string>> expected;  // entry, comment
  for (int step = 0; step < 3000; ++step) {
    int count = Count(doc);
    switch (random() % 6) {
      case 0: {
        std::u16string text = u"t" + NumberText(step);
        ui.inputAnswers.push_back(text);
        AskAddEntry(doc, ui);
        expected.push_back({text, u""});
        break;
      }
      case 1:
        // Guards the remainder below, which would divide by zero on an empty list.
        if (count > 0) {
          Choose(static_cast<Position>(random() % count));
        }
        break;
      case 2:
        // With -1 there is no pair to update in the model, and indexing it would go out of bounds.
        if (doc.selection >= 0) {
          ui.commentText = u"k" + NumberText(step);
          StoreComment(doc, ui);
          expected[doc.selection].second = u"k" + NumberText(step);
        }
        break;
      case 3:
        if (doc.selection >= 0) {
          ui.messageAnswers.push_back(Answer::Ok);
          // Must come before RequestDelete, which moves doc.selection; afterwards the index would
          // name another entry or be -1.
          expected.erase(expected.begin() + doc.selection);
          RequestDelete(doc, ui);
        }
        break;
      case 4:
        if (doc.selection >= 0) {
          ui.inputAnswers.push_back(u"m" + NumberText(step));
          expected[doc.selection].first = u"m" + NumberText(step);
          EditEntry(doc, ui);
        }
        break;
      case 5:
        // One case in six and then one in twenty make about one clear in 120 steps, so the list
        // can grow in between.
        if (random() % 20 == 0) {
          ClearList(doc, ui);
          expected.clear();
        }
        break;
    }
    // Checked first, and with ASSERT, because the loop below indexes the document by the size of
    // the model.
    ASSERT_EQ(Count(doc), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(doc.items[i], expected[i].first) << "step " << step;
      ASSERT_EQ(doc.komento[i], expected[i].second) << "step " << step;
    }
    ASSERT_EQ(ui.items, doc.items) << "step " << step;
    ASSERT_EQ(ui.shownSelection, doc.selection) << "step " << step;
    ASSERT_EQ(ui.commentText, doc.selection >= 0 ? doc.komento[doc.selection] : u"");
  }
}

}  // namespace
}  // namespace kumo
