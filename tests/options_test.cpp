/*
 * Exercises the five menu options from click to window effect to settings file, with a fake window
 * but real files in temporary folders. A test writes a file or toggles options, calls Restart(),
 * then compares check marks, topmost calls, toolbar layout, messages and file bytes. Restart()
 * replaces both the App and the fake platform, so whatever ui recorded starts over, while the
 * folders and the files in them stay. LoadSettings reads the file and also applies it to the
 * window, which is why expected topmost calls begin with one entry from the start itself.
 */
#include "window/option_effects.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>

#include "platform/layout.h"
#include "tests/fake_platform.h"
#include "tests/test_files.h"
#include "window/events.h"

namespace kumo {
namespace {

namespace fs = std::filesystem;
using testing::FakePlatform;
using testing::FileBytes;
using testing::WriteBytes;
using Flags = std::array<int, kOptionCount>;
using Marks = std::array<bool, kOptionCount>;
using Tops = std::map<Control, int>;

constexpr std::u16string_view kSaveFailed = u"設定を保存できませんでした。";
// Loops over the options run through this list, so an option left out of it would go unchecked.
// Results are indexed by the option's own number, not by its place here.
constexpr Option kAll[] = {Option::settemae, Option::setpro, Option::setkubetu,
                           Option::setkomesarch, Option::setbookmark};

// Whole maps are compared, so a control moved without being listed here fails the test just as a
// wrong position does.
const Tops kTopsHidden = {{Control::List, -20},
                          {Control::CommentLabel, 340},
                          {Control::PositionLabel, 340},
                          {Control::Comment, 580}};
// These come from the layout constants and follow a change of the layout; the numbers for the
// hidden state above must then be changed by hand.
const Tops kTopsShown = {{Control::List, layout::kCmb1.top},
                         {Control::CommentLabel, layout::kLbl1.top},
                         {Control::PositionLabel, layout::kLblindex.top},
                         {Control::Comment, layout::kTxtkomento.top}};

// A window whose settings live in folders of its own under the system's
// temporary folder; Restart() starts the program again on the same folders.
class OptionsTest : public ::testing::Test {
 protected:
  // Leaves the settings unread, so a test can first write a file or point ui at other folders and
  // then call Restart().
  void SetUp() override { Restart(false); }

  // A fresh run of the program; its window and options start as built.
  void Restart(bool load = true) {
    // ui is null on the first call, from SetUp, and the fixture's folders are used. Later the
    // folders are taken from the old platform before it is replaced, so a test that set
    // ui->programFolder to the unwritable folder keeps it across restarts.
    fs::path programFolder = ui ? ui->programFolder : program;
    fs::path userFolder = ui ? ui->userConfigFolder : user;
    ui = std::make_unique<FakePlatform>();
    ui->programFolder = programFolder;
    ui->userConfigFolder = userFolder;
    app = std::make_unique<App>(*ui);
    if (load) {
      LoadSettings(app->options, *ui);
    }
  }

  // Goes through the menu handler, so the flag, the check mark, the window effect and the save are
  // all covered by one call.
  void Toggle(Option option) { OnMenuClick(*app, MenuOf(option)); }

  Options& options() { return app->options; }
  // Gives no value when the file does not exist, which differs from an empty file. It looks in the
  // fixture's folder even when a test has pointed ui at another one.
  std::optional<std::string> ProgramFile() { return FileBytes(program / "KUMOMARU.ini"); }
  std::optional<std::string> UserFile() { return FileBytes(user / "KUMOMARU.ini"); }

  // Each check mark in the window agrees with the one the commands read.
  void ExpectMarks(const Marks& marks) {
    // The marks are kept apart from the numeric flags: a flag of 2 is kept as 2 while its mark is
    // off.
    EXPECT_EQ(options().checked, marks);
    for (Option option : kAll) {
      EXPECT_EQ(ui->IsChecked(MenuOf(option)), marks[static_cast<int>(option)])
          << "option " << static_cast<int>(option);
    }
  }

  // The menu item is checked when the toolbar is hidden, so mark and visibility are opposites. The
  // client height is 1090 here against 1665 when shown, a difference of 575.
  void ExpectToolbarHidden() {
    EXPECT_FALSE(ui->toolbarVisible);
    EXPECT_EQ(ui->controlTops, kTopsHidden);
    EXPECT_EQ(ui->clientHeight, 1780 - 690);
    EXPECT_TRUE(ui->IsChecked(MenuItem::menupro));
  }

  // Holds only once the toolbar has been hidden and shown again. A window that never hid it has
  // recorded no control positions and a client height of 0.
  void ExpectToolbarShown() {
    EXPECT_TRUE(ui->toolbarVisible);
    EXPECT_EQ(ui->controlTops, kTopsShown);
    EXPECT_EQ(ui->clientHeight, 2355 - 690);
    EXPECT_FALSE(ui->IsChecked(MenuItem::menupro));
  }

  // Must stay ahead of the references below, which bind to its members while the fixture is being
  // built.
  testing::SettingsFolders folders;
  const fs::path &root = folders.root, &program = folders.program, &user = folders.user,
                 &unwritable = folders.unwritable;
  // Declared before app, which is built on it, so that at the end of a test app is destroyed
  // first.
  std::unique_ptr<FakePlatform> ui;
  std::unique_ptr<App> app;
};

// The result is 1 only if the mode is 0 or 1 and the window accepts the change. Mode 1 on a window
// that refuses gives 0 but still records the call; mode 2 gives 0 without any call.
TEST(SetTopmost, OnlyModesZeroAndOneReachTheWindow) {
  struct Case {
    int mode;
    bool succeeds;
    int result;
    std::vector<bool> calls;
  };
  const Case cases[] = {
      {0, true, 1, {false}}, {1, true, 1, {true}}, {0, false, 0, {false}},
      {1, false, 0, {true}}, {2, true, 0, {}},     {-1, true, 0, {}},
      {-2, true, 0, {}},     {32767, true, 0, {}}, {-32768, true, 0, {}},
  };
  for (const Case& c : cases) {
    // A new fake for each case keeps the calls of one case out of the next one's list.
    FakePlatform ui;
    ui.topmostSucceeds = c.succeeds;
    EXPECT_EQ(SetTopmost(ui, c.mode), c.result) << c.mode << " " << c.succeeds;
    EXPECT_EQ(ui.topmostCalls, c.calls) << c.mode;
  }
}

// An option's number is also its place in the line: option 1 alone gives "0,1,0,0,0".
TEST_F(OptionsTest, AFirstToggleCreatesTheMissingFile) {
  const std::string_view lines[] = {"1,0,0,0,0\r\n", "0,1,0,0,0\r\n", "0,0,1,0,0\r\n",
                                    "0,0,0,1,0\r\n", "0,0,0,0,1\r\n"};
  for (Option option : kAll) {
    int i = static_cast<int>(option);
    SCOPED_TRACE(i);
    // Removing a file that is not there is no error, so the first round needs no special case.
    fs::remove(program / "KUMOMARU.ini");
    Restart();
    Toggle(option);
    EXPECT_EQ(ProgramFile(), lines[i]);
    Marks marks{};
    marks[i] = true;
    ExpectMarks(marks);
    EXPECT_TRUE(ui->messages.empty());
  }
}

// All steps happen in one run, so each line depends on the ones before it, and the order of the
// table matters. Every option is turned on once and off once.
TEST_F(OptionsTest, TheFileHoldsAllFiveFlagsAfterEveryToggle) {
  struct Step {
    Option option;
    std::string_view line;
  };
  const Step steps[] = {
      {Option::settemae, "1,0,0,0,0\r\n"},     {Option::setpro, "1,1,0,0,0\r\n"},
      {Option::setbookmark, "1,1,0,0,1\r\n"},  {Option::settemae, "0,1,0,0,1\r\n"},
      {Option::setkubetu, "0,1,1,0,1\r\n"},    {Option::setkomesarch, "0,1,1,1,1\r\n"},
      {Option::setpro, "0,0,1,1,1\r\n"},       {Option::setkubetu, "0,0,0,1,1\r\n"},
      {Option::setkomesarch, "0,0,0,0,1\r\n"}, {Option::setbookmark, "0,0,0,0,0\r\n"},
  };
  Restart();
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.line));
    Toggle(step.option);
    EXPECT_EQ(ProgramFile(), step.line);
    Marks marks;
    for (int i = 0; i < kOptionCount; ++i) {
      // Each value is one digit followed by one separator, so value i stands at character 2 * i:
      // the fifth is at index 8.
      marks[i] = step.line[2 * i] == '1';
      EXPECT_EQ(options().flags[i], marks[i] ? 1 : 0);
    }
    ExpectMarks(marks);
  }
  // The first false comes from Restart(); the other two come from the two clicks on settemae.
  // Toggling the other options must not touch the z-order.
  EXPECT_EQ(ui->topmostCalls, (std::vector<bool>{false, true, false}));
  // The user folder is not there to begin with, and nothing may create it while the program folder
  // takes the file.
  EXPECT_FALSE(fs::exists(user));
  EXPECT_TRUE(ui->messages.empty());
}

// Commas and line breaks both separate values, so "0\r\n1\r\n0\r\n0\r\n0\r\n" reads like
// "0,1,0,0,0". Only a value of exactly 1 turns an option on; 2 leaves it off.
TEST_F(OptionsTest, StartsFromTheSavedFile) {
  struct Case {
    const char* name;
    std::optional<std::string_view> file;
    Marks marks;
    bool topmost;
    bool toolbarHidden;
  };
  const Case cases[] = {
      {"no file", std::nullopt, {}, false, false},
      {"all off", "0,0,0,0,0\r\n", {}, false, false},
      {"on top", "1,0,0,0,0\r\n", {true, false, false, false, false}, true, false},
      {"no toolbar", "0,1,0,0,0\r\n", {false, true, false, false, false}, false, true},
      {"line breaks", "0\r\n1\r\n0\r\n0\r\n0\r\n", {false, true, false, false, false}, false, true},
      {"search and bookmark", "0,0,1,1,1\r\n", {false, false, true, true, true}, false, false},
      {"all on", "1\n1\n1\n1\n1\n", {true, true, true, true, true}, true, true},
      {"neither 0 nor 1", "2,2,2,2,2\r\n", {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(program / "KUMOMARU.ini");
    if (c.file) {
      WriteBytes(program / "KUMOMARU.ini", *c.file);
    }
    Restart();
    ExpectMarks(c.marks);
    // The window's place in the z-order is set either way.
    EXPECT_EQ(ui->checked.count(MenuItem::menutemae), 1u);
    EXPECT_EQ(ui->topmostCalls, std::vector<bool>{c.topmost});
    if (c.toolbarHidden) {
      ExpectToolbarHidden();
    } else {
      // The window is built with the toolbar shown: nothing is moved.
      EXPECT_TRUE(ui->toolbarVisible);
      EXPECT_TRUE(ui->controlTops.empty());
      EXPECT_EQ(ui->clientHeight, 0);
    }
    EXPECT_TRUE(ui->messages.empty());
    // Starting writes nothing.
    EXPECT_EQ(ProgramFile(), c.file);
    EXPECT_FALSE(fs::exists(user));
  }
}

// Nothing has been loaded when StartUp is called, so the marks, the toolbar and the single topmost
// call must all come from StartUp itself. Loading the settings twice would show as a second
// topmost call.
TEST_F(OptionsTest, StartUpReadsTheSettingsBeforeTheWindowIsShown) {
  WriteBytes(program / "KUMOMARU.ini", "1,1,0,0,1\r\n");
  Restart(false);
  StartUp(*app);
  ExpectMarks({true, true, false, false, true});
  ExpectToolbarHidden();
  EXPECT_EQ(ui->topmostCalls, std::vector<bool>{true});
  EXPECT_EQ(ui->windowShowCalls, std::vector<bool>{true});
}

TEST_F(OptionsTest, ShowingTheToolbarAgainPutsEveryControlBack) {
  // Hidden at start-up, or hidden by a toggle: showing it returns to the built layout.
  WriteBytes(program / "KUMOMARU.ini", "0,1,0,0,0\r\n");
  Restart();
  ExpectToolbarHidden();
  // Applying the same state again must not move anything further.
  ApplyToolbar(options(), *ui);
  ExpectToolbarHidden();
  Toggle(Option::setpro);
  ExpectToolbarShown();
  EXPECT_EQ(ProgramFile(), "0,0,0,0,0\r\n");

  // Second half: the same round trip with the toolbar hidden by a click in this run instead of by
  // the file.
  fs::remove(program / "KUMOMARU.ini");
  Restart();
  Toggle(Option::setpro);
  ExpectToolbarHidden();
  EXPECT_EQ(ProgramFile(), "0,1,0,0,0\r\n");
  Toggle(Option::setpro);
  ExpectToolbarShown();
  EXPECT_EQ(ProgramFile(), "0,0,0,0,0\r\n");
}

// Values from 0 to 255 are kept as read, though only 1 counts as on. A toggle goes by the check
// mark, not by the number, and writes 1 or 0 for its own option alone.
TEST_F(OptionsTest, OtherValuesAreKeptUntilTheirItemIsToggled) {
  WriteBytes(program / "KUMOMARU.ini", "2,3,4,0,255\r\n");
  Restart();
  ExpectMarks({});
  EXPECT_EQ(options().flags, (Flags{2, 3, 4, 0, 255}));
  EXPECT_EQ(ui->topmostCalls, std::vector<bool>{false});
  EXPECT_TRUE(ui->controlTops.empty());

  Toggle(Option::setkomesarch);
  EXPECT_EQ(ProgramFile(), "2,3,4,1,255\r\n");
  Toggle(Option::setbookmark);
  EXPECT_EQ(ProgramFile(), "2,3,4,1,1\r\n");
  // The first toggle of an unchecked item turns it on, whatever the file said.
  Toggle(Option::setpro);
  // The 3 was shown as off, so the click turns the option on and stores 1; the 2 and the 4 beside
  // it stay.
  EXPECT_EQ(ProgramFile(), "2,1,4,1,1\r\n");
  ExpectToolbarHidden();
  Toggle(Option::settemae);
  EXPECT_EQ(ProgramFile(), "1,1,4,1,1\r\n");
  EXPECT_EQ(ui->topmostCalls, (std::vector<bool>{false, true}));
  ExpectMarks({true, true, false, true, true});
}

// Each field is read by itself, so a bad one becomes 0 without spoiling its neighbours, and
// missing fields are 0 too. In the binary case the second and fourth fields are a plain 1 and are
// kept, giving 0,1,0,1,0.
TEST_F(OptionsTest, GarbageFilesStartWithWhatCanBeRead) {
  using namespace std::string_view_literals;
  struct Case {
    const char* name;
    std::string bytes;
    Flags flags;
  };
  // The sv literal keeps the zero byte inside the binary case; a plain C string would end there.
  // In the 8-bit case 256, 300 and the eleven-digit number are dropped to 0 rather than wrapped or
  // capped at 255.
  const Case cases[] = {
      {"empty", "", {}},
      {"binary", std::string("\xff\xfe,1,\0\x01,1,\x80"sv), {0, 1, 0, 1, 0}},
      {"huge after a good line", "1,0,0,0,1\r\n" + std::string(4 << 20, '\x9c'), {1, 0, 0, 0, 1}},
      {"huge without a separator", std::string(4 << 20, '9'), {}},
      {"fewer than five", "1,1", {1, 1, 0, 0, 0}},
      {"too large for 8 bits", "256,1,300,99999999999,1", {0, 1, 0, 0, 1}},
      {"signs", "-1,+1,-0,+0,+1", {0, 1, 0, 0, 1}},
      {"text", "[settings]\r\ntopmost=1\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(program / "KUMOMARU.ini", c.bytes);
    Restart();
    EXPECT_EQ(options().flags, c.flags);
    Marks marks;
    for (int i = 0; i < kOptionCount; ++i) {
      marks[i] = c.flags[i] == 1;
    }
    ExpectMarks(marks);
    // However bad the file is, the z-order is still set once.
    EXPECT_EQ(ui->topmostCalls.size(), 1u);
    EXPECT_TRUE(ui->messages.empty());
  }
}

TEST_F(OptionsTest, AnUnreadableFileStartsWithEverythingOff) {
  // A folder bearing the file's name exists but cannot be read as a file, which provokes a read
  // failure without relying on permissions.
  fs::create_directories(program / "KUMOMARU.ini");
  Restart();
  ExpectMarks({});
  EXPECT_EQ(ui->topmostCalls, std::vector<bool>{false});
  EXPECT_TRUE(ui->messages.empty());
}

// Restart() carries the unwritable folder over, so both the toggles and the second start use it.
// Saving has to create the user folder first.
TEST_F(OptionsTest, AProgramFolderThatCannotBeWrittenSendsTheFileToTheUserFolder) {
  ui->programFolder = unwritable;
  Restart();
  Toggle(Option::setbookmark);
  Toggle(Option::setkubetu);
  EXPECT_EQ(UserFile(), "0,0,1,0,1\r\n");
  EXPECT_TRUE(ui->messages.empty());

  Restart();
  ExpectMarks({false, false, true, false, true});
}

// With a file in both places and the program's one writable, that one is read and updated, and the
// user's stays as it was.
TEST_F(OptionsTest, AWritableProgramFolderWinsOverTheUserFolder) {
  WriteBytes(program / "KUMOMARU.ini", "1,0,0,0,0\r\n");
  fs::create_directories(user);
  WriteBytes(user / "KUMOMARU.ini", "0,0,0,0,1\r\n");
  Restart();
  ExpectMarks({true, false, false, false, false});

  Toggle(Option::setkubetu);
  EXPECT_EQ(ProgramFile(), "1,0,1,0,0\r\n");
  EXPECT_EQ(UserFile(), "0,0,0,0,1\r\n");
  Restart();
  ExpectMarks({true, false, true, false, false});
}

TEST_F(OptionsTest, TheUserFolderIsReadWhenTheProgramFolderHasNoFile) {
  fs::create_directories(user);
  WriteBytes(user / "KUMOMARU.ini", "0,0,1,0,0\r\n");
  Restart();
  ExpectMarks({false, false, true, false, false});

  // Saving moves the settings to the program folder, which is read first from then on.
  Toggle(Option::setbookmark);
  // The new file holds the value read from the user folder as well as the one just toggled.
  EXPECT_EQ(ProgramFile(), "0,0,1,0,1\r\n");
  Restart();
  ExpectMarks({false, false, true, false, true});
}

#ifndef _WIN32
// An installed copy ships a settings file in a folder the user cannot write:
// the toggles go to the user's folder and must still be there at the next start.
TEST_F(OptionsTest, AnInstalledCopyKeepsItsTogglesAcrossStarts) {
  WriteBytes(program / "KUMOMARU.ini", "1,0,0,0,0\r\n");
  fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec);
  {
    // Permission bits do not stop every account, root for one, so the test tries a write and skips
    // itself if it succeeds.
    std::ofstream probe(program / "probe");
    if (probe) {
      probe.close();
      fs::permissions(program, fs::perms::owner_all);
      GTEST_SKIP() << "permissions do not stop this user from writing";
    }
  }
  Restart();
  ExpectMarks({true, false, false, false, false});
  Toggle(Option::setbookmark);
  // The user's file gets all five values, including the 1 that came from the shipped file, so it
  // can stand alone at the next start.
  EXPECT_EQ(UserFile(), "1,0,0,0,1\r\n");
  EXPECT_EQ(ProgramFile(), "1,0,0,0,0\r\n");
  Toggle(Option::settemae);
  Restart();
  // settemae is off here but still on in the shipped file, so this passes only if the user's file
  // was the one read.
  ExpectMarks({false, false, false, false, true});
  EXPECT_EQ(ui->topmostCalls, std::vector<bool>{false});
  EXPECT_TRUE(ui->messages.empty());
}
#endif

// A portable copy whose own folder takes files, beside a settings file it
// may not write (left there by another user, or made read-only): the toggles
// go to the user folder, and the next start reads them from there.
TEST_F(OptionsTest, SettingsAreReadFromTheFileTheTogglesWentTo) {
  WriteBytes(program / "KUMOMARU.ini", "1,0,0,0,0\r\n");
  // Read-only for everyone: no user may write it, root included.
  fs::permissions(program / "KUMOMARU.ini", fs::perms::owner_read | fs::perms::group_read);
  Restart();
  ExpectMarks({true, false, false, false, false});
  Toggle(Option::setbookmark);
  EXPECT_EQ(UserFile(), "1,0,0,0,1\r\n");
  EXPECT_EQ(ProgramFile(), "1,0,0,0,0\r\n");
  Restart();
  ExpectMarks({true, false, false, false, true});
  Toggle(Option::settemae);
  Restart();
  ExpectMarks({false, false, false, false, true});
  EXPECT_TRUE(ui->messages.empty());
}

// Two windows of the program on the same settings file: each toggle changes
// only its own value in the file as it is on disk now, so neither window
// undoes the other's change. The file stays one line of five numbers.
TEST_F(OptionsTest, AToggleChangesOnlyItsOwnValueInTheFileAsItIsNow) {
  WriteBytes(program / "KUMOMARU.ini", "0,0,0,0,0\r\n");
  Restart();
  // The second window is an App with a platform of its own; the two share only the folders on
  // disk.
  FakePlatform otherUi;
  otherUi.programFolder = program;
  otherUi.userConfigFolder = user;
  App other(otherUi);
  LoadSettings(other.options, otherUi);

  Toggle(Option::setkubetu);
  // This window loaded its settings before the other one's click and still holds 0 for setkubetu.
  // Writing all its own values would turn the file's third value back to 0.
  OnMenuClick(other, MenuItem::menubookmark);
  EXPECT_EQ(ProgramFile(), "0,0,1,0,1\r\n");
  OnMenuClick(other, MenuItem::menukubetu);  // this window still has it off: on again
  EXPECT_EQ(ProgramFile(), "0,0,1,0,1\r\n");
  // A value another program wrote meanwhile stays too.
  WriteBytes(program / "KUMOMARU.ini", "0,0,1,7,1\r\n");
  // The first window has 0 in memory for both the fourth and the fifth value, yet the file must
  // keep 7 and 1.
  Toggle(Option::settemae);
  EXPECT_EQ(ProgramFile(), "1,0,1,7,1\r\n");
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_TRUE(otherUi.messages.empty());
}

TEST_F(OptionsTest, TogglesThatCannotBeSavedStayInForceAndAreReportedOnce) {
  ui->programFolder = unwritable;
  // A folder inside the unwritable one cannot be created, so the fallback fails as well.
  ui->userConfigFolder = unwritable / "kumomaru";
  Restart();
  Toggle(Option::settemae);
  Toggle(Option::setpro);
  Toggle(Option::setbookmark);
  Toggle(Option::settemae);
  // Four failed saves give one message. This is an ASSERT because the next lines index the first
  // message.
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, kSaveFailed);
  EXPECT_EQ(ui->messages[0].buttons, Buttons::Ok);
  ExpectMarks({false, true, false, false, true});
  EXPECT_EQ(options().flags, (Flags{0, 1, 0, 0, 1}));
  ExpectToolbarHidden();
  EXPECT_EQ(ui->topmostCalls, (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(fs::is_empty(program));

  // The next run tells the user again, once.
  Restart();
  Toggle(Option::setkubetu);
  Toggle(Option::setkubetu);
  EXPECT_EQ(ui->MessageTexts(), std::vector<std::u16string>{std::u16string(kSaveFailed)});
}

TEST_F(OptionsTest, ATopmostThatFailsIsStillToggledAndSaved) {
  Restart();
  // Set after Restart(), which would otherwise replace the platform and lose it.
  ui->topmostSucceeds = false;
  Toggle(Option::settemae);
  ExpectMarks({true, false, false, false, false});
  EXPECT_EQ(ProgramFile(), "1,0,0,0,0\r\n");
  EXPECT_TRUE(ui->messages.empty());
}

}  // namespace
}  // namespace kumo
