/*
 * Drives CopyText and OpenBookmark with a FakePlatform whose fields play the window, the clipboard
 * and the browser. Each case sets up the document and the comment box, passes a Focus value to say
 * which of the two is read, and compares what the fake recorded. The comment is taken from
 * ui.commentText, not from doc.komento, so the box can hold text that the document does not.
 */
#include "entries/copy_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fake_platform.h"

namespace kumo {
namespace {

using testing::FakePlatform;
using Texts = std::vector<std::u16string>;

constexpr Focus kList = Focus::List;
constexpr Focus kComment = Focus::Comment;
// Shown both when a link is refused and when the browser does not start, so the message text does
// not tell the two apart.
constexpr std::u16string_view kCannotOpen = u"リンクを開けませんでした。";

// Three entries with their comments; the window shows the selected one.
class Copy : public ::testing::Test {
 protected:
  // Sets the position in the document and in the window, then lets ShowSelection fill in the rest.
  // That includes the comment box, so a test that wants another comment text must set it after
  // this call.
  void Select(Position pos) {
    doc.selection = pos;
    ui.shownSelection = pos;
    ShowSelection(doc, ui);
  }

  FakePlatform ui;
  // The two lists run in parallel: "c1" is the comment of "second", both at position 1.
  Document doc{{u"first", u"second", u"third"}, {u"c0", u"c1", u"c2"}};
};

TEST_F(Copy, TakesTheBoxThatHadTheFocusLast) {
  struct Case {
    const char* name;
    Focus cmbfocus;
    Position selection;
    std::u16string_view commentBox;  // what the comment box holds, as read back
    std::u16string_view clipboard;
  };
  // Line breaks reach the clipboard as CR LF whatever the box holds. A lone LF or CR gains its
  // partner, while an existing CR LF stays one break and is not doubled.
  const Case cases[] = {
      {"list: the selected entry", kList, 1, u"c1", u"second"},
      {"list, nothing selected: empty", kList, -1, u"", u""},
      {"comment: its whole text", kComment, 2, u"c2", u"c2"},
      {"comment with LF: CR LF", kComment, 0, u"line 1\nline 2\n", u"line 1\r\nline 2\r\n"},
      {"comment with CR LF kept", kComment, 0, u"a\r\nb", u"a\r\nb"},
      {"comment with lone CR", kComment, 0, u"a\rb", u"a\r\nb"},
      {"empty comment: empty", kComment, 0, u"", u""},
      {"comment, nothing selected", kComment, -1, u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.selection);
    ui.commentText = c.commentBox;
    // The old text makes the empty cases count: expecting u"" proves that CopyText overwrote the
    // clipboard instead of leaving it alone.
    ui.clipboard = u"what was there before";

    CopyText(doc, c.cmbfocus, ui);

    EXPECT_EQ(ui.clipboard, std::u16string(c.clipboard));
    EXPECT_TRUE(ui.messages.empty());
  }
}

TEST_F(Copy, PartOfTheCommentSelectedStillCopiesTheWholeComment) {
  Select(1);
  ui.commentText = u"http://example.com/\nmy notes";
  ui.SelectCommentText(3, 4);

  CopyText(doc, kComment, ui);

  EXPECT_EQ(ui.clipboard, u"http://example.com/\r\nmy notes");
}

TEST_F(Copy, AnEmptyListCopiesAnEmptyText) {
  doc = Document();
  ui.clipboard = u"old";
  CopyText(doc, kList, ui);
  EXPECT_EQ(ui.clipboard, u"");
}

// One call of OpenBookmark: what the document, the box and the browser hold or answer, then the
// links and messages expected from it.
struct BookmarkCase {
  const char* name;
  bool bookmarkOn;
  Focus cmbfocus;
  std::u16string_view entry;  // the selected entry's text ("" with nothing selected)
  std::u16string_view commentBox;
  // What the fake answers when asked to open a link. The attempt is recorded in openedUrls even
  // when this is false, as the last case expects.
  bool openUrlSucceeds;
  Texts opened;
  Texts messages;
};

// There are three outcomes. Text that does not start as a link is passed over in silence, a link
// with a bad remainder shows the message and opens nothing, and a good link goes to the browser.
TEST(OpenBookmark, OpensOnlyAWellFormedLinkFromTheFocusedBox) {
  const Texts cannot = {std::u16string(kCannotOpen)};
  const BookmarkCase cases[] = {
      {"feature off", false, kList, u"http://example.com", u"http://example.com", true, {}, {}},
      {"feature off, comment", false, kComment, u"x", u"http://example.com", true, {}, {}},
      {"entry link",
       true,
       kList,
       u"http://example.com/a",
       u"",
       true,
       {u"http://example.com/a"},
       {}},
      {"entry https link",
       true,
       kList,
       u"https://example.com",
       u"",
       true,
       {u"https://example.com"},
       {}},
      {"entry not a link", true, kList, u"example.com", u"http://example.com", true, {}, {}},
      {"list focus ignores the comment",
       true,
       kList,
       u"plain",
       u"http://example.com",
       true,
       {},
       {}},
      {"comment focus ignores the entry",
       true,
       kComment,
       u"http://example.com",
       u"notes",
       true,
       {},
       {}},
      {"comment link",
       true,
       kComment,
       u"x",
       u"https://example.com/p",
       true,
       {u"https://example.com/p"},
       {}},
      {"comment of several lines: first line",
       true,
       kComment,
       u"x",
       u"http://example.com/a\r\nlogin: me\r\nnotes",
       true,
       {u"http://example.com/a"},
       {}},
      {"capitals open nothing", true, kComment, u"x", u"HTTP://example.com", true, {}, {}},
      {"leading space opens nothing", true, kComment, u"x", u" http://example.com", true, {}, {}},
      {"shorter than seven", true, kComment, u"x", u"http:/", true, {}, {}},
      {"nothing selected", true, kList, u"", u"http://example.com", true, {}, {}},
      {"link with no host", true, kList, u"http://", u"", true, {}, cannot},
      {"link with a space", true, kComment, u"x", u"http://example.com/a b", true, {}, cannot},
      {"link with an option after a space", true, kComment, u"x", u"http://x -x", true, {}, cannot},
      {"link with a control character",
       true,
       kComment,
       u"x",
       u"http://example.com/\x1b[2J",
       true,
       {},
       cannot},
      {"link with user information",
       true,
       kList,
       u"http://bank.example@evil.example",
       u"",
       true,
       {},
       cannot},
      {"link with a quote", true, kList, u"http://example.com/\" --x", u"", true, {}, cannot},
      {"browser cannot be started",
       true,
       kList,
       u"http://example.com",
       u"",
       false,
       {u"http://example.com"},
       cannot},
  };
  for (const BookmarkCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform ui;
    Document doc;
    if (!c.entry.empty()) {
      // The entry under test sits at position 1 behind another one, so reading position 0 by
      // mistake would fail the link cases.
      doc.items = {u"other", std::u16string(c.entry)};
      doc.komento = {u"", u""};
      doc.selection = 1;
    }
    ui.commentText = c.commentBox;
    ui.openUrlSucceeds = c.openUrlSucceeds;

    OpenBookmark(doc, c.cmbfocus, c.bookmarkOn, ui);

    // Whole lists are compared, so a second opening or an extra message fails the case as well.
    EXPECT_EQ(ui.openedUrls, c.opened);
    EXPECT_EQ(ui.MessageTexts(), c.messages);
    for (const testing::ShownMessage& m : ui.messages) {
      EXPECT_EQ(m.buttons, Buttons::Ok);
    }
    EXPECT_FALSE(ui.quit);
  }
}

TEST(OpenBookmark, EveryClickOpensTheLinkAgain) {
  FakePlatform ui;
  // The document has no entries here: with the focus in the comment, the text in the box is
  // enough.
  Document doc;
  ui.commentText = u"http://example.com";
  OpenBookmark(doc, kComment, true, ui);
  OpenBookmark(doc, kComment, true, ui);
  EXPECT_EQ(ui.openedUrls, (Texts{u"http://example.com", u"http://example.com"}));
}

}  // namespace
}  // namespace kumo
