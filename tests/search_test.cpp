/*
 * Drives SearchList against a fake window with scripted answers: one to the prompt for the text,
 * then one to each question raised by a hit. The tests fill document and window alike through
 * Build, run the search, then compare the messages, the selection and what the window showed while
 * a message was up. A search run to its end closes with the not-found message even when it had
 * hits; Cancel or an empty answer ends it without that message.
 */
#include "entries/search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fake_platform.h"

namespace kumo {
namespace {

using testing::FakePlatform;
using Texts = std::vector<std::u16string>;

constexpr std::u16string_view kPrompt = u"検索する文字列を入力して下さい。";
constexpr std::u16string_view kGoOn = u"検索を続けますか？";
constexpr std::u16string_view kNotFound = u"指定の文字列は見つかりませんでした。";

class Search : public ::testing::Test {
 protected:
  // Document and window start with the same items and selection, -1 being none. The resize gives
  // each item a comment, so a case may pass {}: two items then get two empty comments. The
  // window's comment text and label are not set here.
  void Build(const Texts& items, const Texts& comments, Position selection = -1) {
    doc.items = items;
    doc.komento = comments;
    doc.komento.resize(items.size());
    ui.items = items;
    doc.selection = selection;
    ui.shownSelection = selection;
  }

  // The messages of a search with hits at the given positions, run to the end.
  static Texts ToTheEnd(std::size_t hits) {
    Texts texts(hits, std::u16string(kGoOn));
    // Three hits give three questions and this message, no hits give this message alone.
    texts.emplace_back(kNotFound);
    return texts;
  }

  FakePlatform ui;
  Document doc;
};

// The two options are case-sensitive, then comments left out. The hits are zero-based positions in
// the order the search must stop at them.
struct HitCase {
  const char* name;
  Texts items;
  Texts comments;
  std::u16string needle;
  SearchOptions options;
  std::vector<Position> hits;
};

TEST_F(Search, FindsTheHitsInOrderAndEndsWithNotFound) {
  // The voiced-mark case has a needle of two half-width characters, the letter and its mark, which
  // must match the single full-width ガ of entry 1 but not the カ of entry 0. An entry whose text
  // and comment both match must raise one question, not two.
  const HitCase cases[] = {
      {"lower case finds upper", {u"xyz", u"ABCD"}, {}, u"abc", {false, false}, {1}},
      {"case-sensitive does not", {u"xyz", u"ABCD"}, {}, u"abc", {true, false}, {}},
      {"case-sensitive finds the same case", {u"abc", u"ABCD"}, {}, u"ABC", {true, false}, {1}},
      {"comment-only hit", {u"one", u"two"}, {u"", u"has needle"}, u"needle", {false, false}, {1}},
      {"comment-only hit, exact",
       {u"one", u"two"},
       {u"", u"has needle"},
       u"needle",
       {true, false},
       {1}},
      {"comments left out", {u"one", u"two"}, {u"", u"has needle"}, u"needle", {false, true}, {}},
      {"entry still found with comments left out",
       {u"needle", u"two"},
       {u"", u"needle"},
       u"needle",
       {false, true},
       {0}},
      {"entry and comment hit count once",
       {u"needle"},
       {u"needle"},
       u"NEEDLE",
       {false, false},
       {0}},
      {"full-width against half-width", {u"メモ", u"ａｂｃ"}, {}, u"ABC", {false, false}, {1}},
      {"hiragana against katakana",
       {u"カタカナ", u"ひらがな"},
       {},
       u"かたかな",
       {false, false},
       {0}},
      {"half-width katakana in a comment",
       {u"x", u"y"},
       {u"", u"ｶﾀｶﾅ"},
       u"カタカナ",
       {false, false},
       {1}},
      {"voiced marks differ", {u"カタ", u"ガタ"}, {}, u"ｶﾞ", {false, false}, {1}},
      {"width differs when case-sensitive", {u"ａｂｃ"}, {}, u"abc", {true, false}, {}},
      {"three hits", {u"a1", u"b", u"a2", u"c", u"A3"}, {}, u"a", {false, false}, {0, 2, 4}},
      {"the comment of a line break", {u"x"}, {u"first\r\nsecond"}, u"second", {false, false}, {0}},
      {"empty list", {}, {}, u"abc", {false, false}, {}},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Prompts and messages pile up in the fake, so each case needs a fresh one; Build then
    // overwrites the document's lists and selection.
    ui = FakePlatform();
    Build(c.items, c.comments);
    ui.inputAnswers = {c.needle};
    // One Ok for each question; the closing message gets no scripted answer.
    ui.messageAnswers.assign(c.hits.size(), Answer::Ok);

    SearchList(doc, ui, c.options);

    EXPECT_EQ(ui.prompts, Texts{std::u16string(kPrompt)});
    EXPECT_EQ(ui.MessageTexts(), ToTheEnd(c.hits.size()));
    std::vector<Position> selectedAtQuestion;
    for (std::size_t i = 0; i < ui.messages.size(); ++i) {
      bool question = ui.messages[i].text == kGoOn;
      EXPECT_EQ(ui.messages[i].buttons, question ? Buttons::OkCancel : Buttons::Ok);
      if (question) {
        // The view was taken when the message came up, so this checks that the hit was selected
        // before the question was asked, not merely afterwards.
        selectedAtQuestion.push_back(ui.messages[i].view.selection);
      }
    }
    EXPECT_EQ(selectedAtQuestion, c.hits);
    // The closing message does not move the selection: hits at 0, 2 and 4 leave 4 selected, and no
    // hits leave the -1 that Build set.
    Position last = c.hits.empty() ? Position{-1} : c.hits.back();
    EXPECT_EQ(doc.selection, last);
    EXPECT_EQ(ui.shownSelection, last);
  }
}

TEST_F(Search, RunsFromTheFirstEntryWhateverIsSelected) {
  // Not from the selection on, and not round to it.
  Build({u"hit", u"hit", u"miss", u"hit"}, {}, 1);
  ui.inputAnswers = {u"hit"};
  ui.messageAnswers = {Answer::Ok, Answer::Ok, Answer::Ok};

  SearchList(doc, ui, {});

  EXPECT_EQ(ui.MessageTexts(), ToTheEnd(3));
  std::vector<Position> selectedAtQuestion;
  for (const testing::WindowView& view : ui.ViewsAtMessages()) {
    selectedAtQuestion.push_back(view.selection);
  }
  // Three hits give four views, as the closing message repeats the last 3. A search starting at
  // the selected entry would have stopped at 1 first.
  EXPECT_EQ(selectedAtQuestion, (std::vector<Position>{0, 1, 3, 3}));
}

TEST_F(Search, EachHitShowsItsCommentAndLabelBeforeTheQuestion) {
  Build({u"apple", u"pear", u"pineapple"}, {u"red", u"green", u"yellow"});
  ui.inputAnswers = {u"apple"};
  ui.messageAnswers = {Answer::Ok, Answer::Ok};

  SearchList(doc, ui, {});

  // The label counts entries from one, not hits: the second hit, at position 2, reads 3 / 3.
  const std::vector<testing::WindowView> expected = {
      {true, 0, u"red", u" 1 / 3"},
      {true, 2, u"yellow", u" 3 / 3"},
      {true, 2, u"yellow", u" 3 / 3"},  // the closing message leaves the last hit shown
  };
  EXPECT_EQ(ui.ViewsAtMessages(), expected);
}

TEST_F(Search, CancelAtTheSecondOfThreeHitsStopsThereWithoutAnotherMessage) {
  Build({u"hit", u"miss", u"hit", u"hit"}, {u"c0", u"c1", u"c2", u"c3"});
  ui.inputAnswers = {u"hit"};
  ui.messageAnswers = {Answer::Ok, Answer::Cancel};

  SearchList(doc, ui, {});

  // Entry 3 matches as well, so a search that ignored Cancel would ask a third time and move the
  // selection off 2.
  EXPECT_EQ(ui.MessageTexts(), (Texts{std::u16string(kGoOn), std::u16string(kGoOn)}));
  EXPECT_EQ(doc.selection, 2);
  EXPECT_EQ(ui.shownSelection, 2);
  EXPECT_EQ(ui.commentText, u"c2");
  EXPECT_EQ(ui.positionLabel, u" 3 / 4");
}

TEST_F(Search, OkAtTheLastHitLeadsToNotFound) {
  Build({u"miss", u"hit", u"miss"}, {});
  ui.inputAnswers = {u"hit"};
  ui.messageAnswers = {Answer::Ok};

  SearchList(doc, ui, {});

  EXPECT_EQ(ui.MessageTexts(), ToTheEnd(1));
  // Entry 2 is still looked at after the Ok, but a miss must not take the selection with it.
  EXPECT_EQ(doc.selection, 1);
}

TEST_F(Search, NoHitLeavesTheSelectionAndTheWindowAsTheyWere) {
  Build({u"one", u"two", u"three"}, {u"c0", u"c1", u"c2"}, 1);
  // Build leaves these two empty of the selected entry's values, so they are set by hand to what
  // belongs to entry 1; a search that touched the window on a miss would then show in the checks
  // below.
  ui.commentText = u"c1";
  ui.positionLabel = u" 2 / 3";
  ui.inputAnswers = {u"four"};

  SearchList(doc, ui, {});

  EXPECT_EQ(ui.MessageTexts(), ToTheEnd(0));
  EXPECT_EQ(doc.selection, 1);
  EXPECT_EQ(ui.shownSelection, 1);
  EXPECT_EQ(ui.commentText, u"c1");
  EXPECT_EQ(ui.positionLabel, u" 2 / 3");
}

// An empty string is contained in every text, so searching for it would stop at both entries; the
// search has to end right after the prompt instead.
TEST_F(Search, EmptyAnswerStopsWithNoMessage) {
  Build({u"one", u"two"}, {}, 0);
  ui.inputAnswers = {u""};

  SearchList(doc, ui, {});

  EXPECT_EQ(ui.prompts.size(), 1u);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(doc.selection, 0);
}

}  // namespace
}  // namespace kumo
