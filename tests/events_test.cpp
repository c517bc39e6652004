#include "window/events.h"

#include <gtest/gtest.h>

#include "entries/edit_commands.h"
#include "tests/fake_platform.h"

namespace kumo {
namespace {

using testing::FakePlatform;
using Texts = std::vector<std::u16string>;

class Events : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings live in a folder that does not exist: start-up uses the defaults.
    StartUp(app);
    ui.messages.clear();
  }

  void Add(std::u16string text) {
    ui.inputAnswers.push_back(std::move(text));
    OnMenuClick(app, MenuItem::menutuika);
  }

  // A key pressed and released in the comment box.
  void TypeKey(int key) {
    OnCommentKeyDown(app, key);
    OnCommentKeyUp(app, key);
  }

  FakePlatform ui;
  App app{ui};
};

TEST_F(Events, StartUpShowsTheWindowWithTheFocusInTheList) {
  FakePlatform fresh;
  App started(fresh);
  StartUp(started);
  EXPECT_EQ(fresh.positionLabel, u" 0 / 0");
  EXPECT_EQ(fresh.windowShowCalls, std::vector<bool>{true});
  EXPECT_EQ(fresh.focusListCalls, 1);
  // The fake raises no GotFocus: the core knows where it put the focus.
  EXPECT_EQ(started.cmbfocus, Focus::List);
  EXPECT_TRUE(fresh.messages.empty());
}

TEST_F(Events, NewPutsTheFocusInTheList) {
  OnCommentGotFocus(app);
  OnMenuClick(app, MenuItem::menunew);
  EXPECT_EQ(ui.focusListCalls, 2);
  EXPECT_EQ(app.cmbfocus, Focus::List);
}

TEST_F(Events, FocusDecidesWhichBoxCopyTakes) {
  OnListGotFocus(app);
  EXPECT_EQ(app.cmbfocus, Focus::List);
  ui.commentText = u"whole comment";
  OnCommentGotFocus(app);
  EXPECT_EQ(app.cmbfocus, Focus::Comment);
  EXPECT_EQ(ui.commentSelStart, 0);
  EXPECT_EQ(ui.commentSelLength, 13);
  OnListGotFocus(app);
  EXPECT_EQ(app.cmbfocus, Focus::List);
}

TEST_F(Events, AFocusingClickKeepsTheWholeCommentSelected) {
  // The press gives the focus before or after GotFocus, as the toolkit sends
  // them; the click's own caret comes between, and its Click selects again.
  enum Order { PressFirst, FocusFirst, NoPress };
  for (Order order : {PressFirst, FocusFirst, NoPress}) {
    SCOPED_TRACE(order);
    FakePlatform clickUi;
    App clickApp(clickUi);
    clickUi.commentText = u"a comment";
    if (order == PressFirst) {
      OnCommentFocusingPress(clickApp);
    }
    OnCommentGotFocus(clickApp);
    if (order == FocusFirst) {
      OnCommentFocusingPress(clickApp);
    }
    clickUi.SelectCommentText(4, 0);  // the caret the click placed
    clickUi.commentText = u"a comment, longer";
    OnCommentClick(clickApp);
    bool again = order != NoPress;
    EXPECT_EQ(clickUi.commentSelStart, again ? 0 : 4);
    EXPECT_EQ(clickUi.commentSelLength, again ? 9 : 0);
    // Only the click that the press began selects again.
    clickUi.SelectCommentText(6, 0);
    OnCommentClick(clickApp);
    EXPECT_EQ(clickUi.commentSelStart, 6);
    EXPECT_EQ(clickUi.commentSelLength, 0);
  }
}

TEST_F(Events, ChoosingAnEntryShowsItsComment) {
  Add(u"a");
  ui.commentText = u"first";
  TypeKey('T');
  Add(u"b");
  OnListClick(app, 0);
  EXPECT_EQ(app.doc.selection, 0);
  EXPECT_EQ(ui.commentText, u"first");
  EXPECT_EQ(ui.positionLabel, u" 1 / 2");
  // A position the list does not have is no choice at all.
  OnListClick(app, 2);
  EXPECT_EQ(app.doc.selection, 0);
}

TEST_F(Events, CommentChangedWithoutAKeyIsStoredToo) {
  Add(u"a");
  ui.commentText = u"pasted\nwith the mouse";
  OnCommentEdited(app);
  OnListClick(app, 0);
  EXPECT_EQ(app.doc.komento[0], u"pasted\r\nwith the mouse");
}

TEST_F(Events, CommentChangedWithAnEmptyListIsRefusedEitherWay) {
  ui.commentText = u"x";
  TypeKey('X');
  EXPECT_EQ(ui.commentText, u"");
  ui.commentText = u"x";
  OnCommentEdited(app);
  EXPECT_EQ(ui.commentText, u"");
  EXPECT_EQ(ui.MessageTexts(), Texts(2, u"コメントを入力する前に文字列を入力して下さい"));
}

TEST(CommentKeys, AReleaseCountsOnlyAfterItsPressWentToTheBox) {
  // On an empty list each counted release shows the refusal once.
  enum What { Down, Up, GotFocus };
  struct Step {
    What what;
    int key;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    size_t refusals;
  };
  // Any numbers that name a key alike at its press and release.
  constexpr int kA = 'A', kShift = 16, kTab = 9, kReturn = 13;
  const Case cases[] = {
      {"a key typed", {{Down, kA}, {Up, kA}}, 1},
      {"a release alone, as after Enter closed a box", {{Up, kReturn}}, 0},
      {"typed, then the Enter that closed the refusal",
       {{Down, kA}, {Up, kA}, {GotFocus, 0}, {Up, kReturn}},
       1},
      {"a second release of one press", {{Down, kA}, {Up, kA}, {Up, kA}}, 1},
      {"a held key repeated", {{Down, kA}, {Down, kA}, {Down, kA}, {Up, kA}}, 1},
      {"two keys held together", {{Down, kShift}, {Down, kA}, {Up, kA}, {Up, kShift}}, 2},
      {"pressed before the box got the focus", {{Down, kTab}, {GotFocus, 0}, {Up, kTab}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform ui;
    App app(ui);
    for (const Step& step : c.steps) {
      ui.commentText = u"typed";
      if (step.what == Down) {
        OnCommentKeyDown(app, step.key);
      } else if (step.what == Up) {
        OnCommentKeyUp(app, step.key);
      } else {
        OnCommentGotFocus(app);
      }
    }
    EXPECT_EQ(ui.MessageTexts(),
              Texts(c.refusals, u"コメントを入力する前に文字列を入力して下さい"));
  }
}

TEST_F(Events, CommentIsStoredAtTheReleaseOfAKeyPressedInTheBox) {
  Add(u"a");
  ui.commentText = u"typed";
  OnCommentKeyUp(app, 'Z');
  EXPECT_EQ(app.doc.komento[0], u"");
  OnCommentKeyDown(app, 'Z');
  EXPECT_EQ(app.doc.komento[0], u"");
  OnCommentKeyUp(app, 'Z');
  EXPECT_EQ(app.doc.komento[0], u"typed");
}

TEST_F(Events, ListKeys) {
  struct Case {
    KeyChord key;
    bool asksToDelete;
  };
  // Up, Down, Home and End reach the core as Key::None: the list moves itself.
  const Case cases[] = {
      {{Key::Delete}, true},
      {{Key::Delete, Modifiers::Shift}, true},
      {{Key::Delete, Modifiers::Ctrl | Modifiers::Shift}, true},
      {{Key::Enter}, false},
      {{Key::A}, false},
      {Ctrl(Key::D), false},
      {{Key::None}, false},
      {{Key::None, Modifiers::Ctrl}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.key.key)) + "+" +
                 std::to_string(static_cast<int>(c.key.modifiers)));
    FakePlatform keyUi;
    App keyApp(keyUi);
    keyUi.inputAnswers = {u"http://example.com/"};
    AskAddEntry(keyApp.doc, keyUi);
    OnListGotFocus(keyApp);
    if (c.asksToDelete) {
      keyUi.messageAnswers = {Answer::Cancel};
    }
    OnListKeyDown(keyApp, c.key);
    EXPECT_EQ(keyUi.messages.size(), c.asksToDelete ? 1u : 0u);
    EXPECT_EQ(keyApp.doc.selection, 0);
    // The bookmark feature is off: Enter opens nothing.
    EXPECT_TRUE(keyUi.openedUrls.empty());
  }
}

TEST_F(Events, DeleteKeyOnAnEmptyListSaysThereIsNothing) {
  OnListKeyDown(app, {Key::Delete});
  EXPECT_EQ(ui.MessageTexts(), Texts{u"リストには削除出来る文字列はありません。"});
}

TEST_F(Events, ToolbarButtonsRunTheirMenuCommands) {
  // Each button, on a list of one entry; what it shows tells which command ran.
  struct Case {
    int index;
    std::u16string_view prompt;   // the input box it opens, if any
    std::u16string_view message;  // the first message it shows, if any
    int countAfter;
  };
  const Case cases[] = {
      {0, u"", u"", 1},
      {1, u"", u"", 1},
      {2, u"", u"", 0},
      {5, u"", u"", 1},
      {6, u"追加する文字列を入力して下さい。", u"", 1},
      {7, u"文字列を入力して下さい。\r\n\r\n現在の文字列 \r\n\"a\"", u"", 1},
      {8, u"", u"リストから\r\n\"a\"を削除しますか？", 1},
      {11, u"", u"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    FakePlatform buttonUi;
    App buttonApp(buttonUi);
    buttonUi.inputAnswers = {u"a"};
    AskAddEntry(buttonApp.doc, buttonUi);
    buttonUi.prompts.clear();
    if (!c.prompt.empty()) {
      buttonUi.inputAnswers = {u""};
    }
    if (!c.message.empty()) {
      buttonUi.messageAnswers = {Answer::Cancel};
    }
    OnToolbarButton(buttonApp, c.index);
    EXPECT_EQ(buttonUi.prompts, c.prompt.empty() ? Texts{} : Texts{std::u16string(c.prompt)});
    EXPECT_EQ(buttonUi.MessageTexts(),
              c.message.empty() ? Texts{} : Texts{std::u16string(c.message)});
    EXPECT_EQ(Count(buttonApp.doc), c.countAfter);
  }
}

TEST_F(Events, ExitAsksAndEndsOnlyOnOk) {
  ui.messageAnswers = {Answer::Cancel};
  OnMenuClick(app, MenuItem::menuend);
  EXPECT_FALSE(ui.quit);
  ui.messageAnswers = {Answer::Ok};
  OnMenuClick(app, MenuItem::menuend);
  EXPECT_TRUE(ui.quit);
  EXPECT_EQ(ui.MessageTexts(), Texts(2, u"終了してよろしいですか？"));
  EXPECT_EQ(ui.messages[0].buttons, Buttons::OkCancel);
}

TEST_F(Events, VersionMessage) {
  OnMenuClick(app, MenuItem::menuver);
  EXPECT_EQ(ui.MessageTexts(), Texts{u"クモ丸　Ver2.0"});
  EXPECT_EQ(ui.messages[0].buttons, Buttons::Ok);
}

}  // namespace
}  // namespace kumo
