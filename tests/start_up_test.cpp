// Start-up with a list file named on the command line, and a list file dropped
// onto the window: both open the file as Open does after its dialog.
#include <gtest/gtest.h>

#include "entries/edit_commands.h"
#include "tests/fake_platform.h"
#include "tests/test_files.h"
#include "window/events.h"

namespace kumo {
namespace {

namespace fs = std::filesystem;
using testing::FakePlatform;
using testing::ReadBytes;
using testing::WriteBytes;
using Texts = std::vector<std::u16string>;

// The layout is exactly what Save writes, since a test below expects these bytes back unchanged
// with a fourth record after them. The second record has an empty comment, so a reader that drops
// empty fields would fail too.
constexpr std::string_view kThree =
    "\"one\",\"first\",1\r\n\"two\",\"\",2\r\n\"three\",\"c\",3\r\n";

// The order of the members matters: root refers into temp, and app is built on ui, so temp and ui
// have to be constructed first and destroyed last.
class StartUpTest : public ::testing::Test {
 protected:
  testing::TempFolder temp;
  const fs::path& root = temp.path;
  FakePlatform ui;
  App app{ui};
};

// Runs StartUp on a second platform and compares what both recorded. Counts of calls are compared,
// not just the final state, so showing the window or setting the focus once too often also fails.
TEST_F(StartUpTest, WithoutAFileItIsThePlainStartUp) {
  FakePlatform plain;
  App started(plain);
  StartUp(started);
  StartUpWith(app, std::nullopt);
  EXPECT_EQ(ui.positionLabel, plain.positionLabel);
  EXPECT_EQ(ui.windowShowCalls, plain.windowShowCalls);
  EXPECT_EQ(ui.focusListCalls, plain.focusListCalls);
  EXPECT_EQ(ui.topmostCalls, plain.topmostCalls);
  EXPECT_EQ(ui.checked, plain.checked);
  EXPECT_TRUE(ui.openDialogs.empty());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(app.doc.hasfile, 0);
  EXPECT_EQ(app.dialog.FileName, fs::path());
}

TEST_F(StartUpTest, AFileOnTheCommandLineOpensAndIsInForceForSave) {
  fs::path file = root / "three.kum";
  WriteBytes(file, kThree);
  StartUpWith(app, file);
  EXPECT_TRUE(ui.openDialogs.empty());
  EXPECT_EQ(app.doc.items, (Texts{u"one", u"two", u"three"}));
  EXPECT_EQ(app.doc.komento, (Texts{u"first", u"", u"c"}));
  EXPECT_EQ(ui.items, app.doc.items);
  EXPECT_EQ(app.doc.selection, 0);
  EXPECT_EQ(ui.commentText, u"first");
  EXPECT_EQ(ui.positionLabel, u" 1 / 3");
  EXPECT_EQ(app.doc.hasfile, 1);
  EXPECT_EQ(app.dialog.FileName, file);
  EXPECT_TRUE(ui.windowShown);
  EXPECT_TRUE(ui.messages.empty());

  // Save writes back to it without asking; Open offers its name.
  ui.inputAnswers = {u"four"};
  // The add command takes "four" from inputAnswers and appends it with an empty comment, which
  // gives the record "four","",4 expected in the file below.
  OnMenuClick(app, MenuItem::menutuika);
  OnMenuClick(app, MenuItem::menuuesave);
  EXPECT_TRUE(ui.saveDialogs.empty());
  EXPECT_EQ(ReadBytes(file), std::string(kThree) + "\"four\",\"\",4\r\n");
  // Answering the dialog with no file leaves just the name it was offered to check.
  ui.openAnswers = {std::nullopt};
  OnMenuClick(app, MenuItem::menuopen);
  ASSERT_EQ(ui.openDialogs.size(), 1u);
  EXPECT_EQ(ui.openDialogs[0].fileName, file);
}

// The failures are told with Open's own messages, over the shown window.
TEST_F(StartUpTest, AFileThatCannotBeOpenedIsToldAsOpenTellsIt) {
  struct Case {
    const char* name;
    std::optional<std::string_view> bytes;
    Texts items;
  };
  // A missing file leaves the list empty, while a damaged one keeps the records before the damage:
  // the second record here breaks off inside its quotes, so only "one" remains.
  const Case cases[] = {
      {"missing.kum", std::nullopt, {}},
      {"damaged.kum", "\"one\",\"\",1\r\n\"two", {u"one"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path file = root / c.name;
    if (c.bytes) {
      WriteBytes(file, *c.bytes);
    }
    // The same file goes through the Open menu on a separate platform first, and its messages
    // serve as the expected ones.
    FakePlatform opened;
    App byOpen(opened);
    StartUp(byOpen);
    opened.openAnswers = {file};
    OnMenuClick(byOpen, MenuItem::menuopen);

    FakePlatform fresh;
    App started(fresh);
    StartUpWith(started, file);
    ASSERT_EQ(fresh.messages.size(), 1u);
    EXPECT_EQ(fresh.MessageTexts(), opened.MessageTexts());
    // The 16 code units are the fixed first sentence; the whole text is already compared above.
    EXPECT_EQ(fresh.messages[0].text.substr(0, 16), u"ファイルを読み込めませんでした。");
    EXPECT_TRUE(fresh.messages[0].view.windowShown);
    EXPECT_EQ(started.doc.items, c.items);
    EXPECT_EQ(fresh.items, c.items);
    // The name is remembered although hasfile is 0, so the two must be checked separately.
    EXPECT_EQ(started.doc.hasfile, 0);
    EXPECT_EQ(started.dialog.FileName, file);
    // The next Save asks for a name rather than overwrite what could not be read.
    fresh.saveAnswers = {std::nullopt};
    OnMenuClick(started, MenuItem::menuuesave);
    EXPECT_EQ(fresh.saveDialogs.size(), 1u);
  }
}

TEST_F(StartUpTest, ADroppedFileReplacesTheListAsOpenDoes) {
  StartUp(app);
  ui.inputAnswers = {u"old"};
  OnMenuClick(app, MenuItem::menutuika);
  fs::path file = root / "dropped.kum";
  WriteBytes(file, kThree);
  OnFileDropped(app, file);
  EXPECT_TRUE(ui.openDialogs.empty());
  EXPECT_EQ(app.doc.items, (Texts{u"one", u"two", u"three"}));
  EXPECT_EQ(ui.items, app.doc.items);
  EXPECT_EQ(ui.positionLabel, u" 1 / 3");
  EXPECT_EQ(app.doc.hasfile, 1);
  EXPECT_EQ(app.dialog.FileName, file);
  EXPECT_TRUE(ui.messages.empty());

  // Unlike a damaged file, a missing one leaves the three items in place, yet hasfile still drops
  // to 0.
  OnFileDropped(app, root / "gone.kum");
  EXPECT_EQ(app.doc.items, (Texts{u"one", u"two", u"three"}));
  EXPECT_EQ(app.doc.hasfile, 0);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text.substr(0, 16), u"ファイルを読み込めませんでした。");
}

}  // namespace
}  // namespace kumo
