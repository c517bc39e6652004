/*
 * Covers the quick pick's own settings: turning a hotkey's text into a key combination, parsing
 * and formatting the settings text, and choosing the folder for the file. In the settings the
 * hotkey stays text, and ParseHotkey is the separate step that accepts or refuses it. Saving and
 * loading run on real temporary folders through a fake platform.
 */
#include "files/quick_pick_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fake_platform.h"
#include "tests/test_files.h"

namespace kumo {
namespace {

using testing::FileBytes;
using testing::Names;
using testing::WriteBytes;

// Case and spaces around the parts are ignored, Control means Ctrl and Super means Win. A letter
// or digit needs a modifier other than Shift, while F1 to F24 may stand alone.
TEST(ParseHotkey, ModifiersAndOneKey) {
  struct Case {
    const char* text;
    std::optional<Hotkey> hotkey;
  };
  // A Hotkey holds the modifiers, then a character or 0, then a function key's number or 0:
  // Super+F12 is Win, 0, 12.
  const Case cases[] = {
      {"Ctrl+Alt+K", Hotkey{kHotkeyCtrl | kHotkeyAlt, 'K', 0}},
      {" alt + ctrl + k ", Hotkey{kHotkeyCtrl | kHotkeyAlt, 'K', 0}},
      {"Control+Shift+7", Hotkey{kHotkeyCtrl | kHotkeyShift, '7', 0}},
      {"Win+Space", std::nullopt},
      {"Super+F12", Hotkey{kHotkeyWin, 0, 12}},
      {"F24", Hotkey{0, 0, 24}},
      {"Shift+F1", Hotkey{kHotkeyShift, 0, 1}},
      {"F25", std::nullopt},
      {"F0", std::nullopt},
      {"F1x", std::nullopt},
      {"K", std::nullopt},            // would take the letter from all typing
      {"Shift+K", std::nullopt},      // so would this
      {"Ctrl+Ctrl+K", std::nullopt},  // a modifier twice
      {"Ctrl+Alt", std::nullopt},     // no key
      {"Ctrl+K+L", std::nullopt},
      {"Ctrl+", std::nullopt},
      {"", std::nullopt},
      {"Ctrl+Alt+Kanji", std::nullopt},
      {"Ctrl+Alt+Ｋ", std::nullopt},  // a full-width letter names no key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseHotkey(c.text), c.hotkey);
  }
}

TEST(QuickPickSettingsFile, ReadsItsLinesAndKeepsDefaultsForTheRest) {
  EXPECT_EQ(ParseQuickPickSettings(""), QuickPickSettings{});
  EXPECT_EQ(QuickPickSettings{}.hotkey, "Ctrl+Alt+K");
  EXPECT_FALSE(QuickPickSettings{}.paste);
  // A byte order mark before the first name is skipped, and the hotkey, having no line, keeps its
  // default.
  EXPECT_EQ(ParseQuickPickSettings("\xEF\xBB\xBFpaste=1\r\n"),
            (QuickPickSettings{"Ctrl+Alt+K", true}));
  // Names match in any case and with spaces around them, unknown lines are passed over, and "yes"
  // does not turn paste on.
  EXPECT_EQ(ParseQuickPickSettings(" HotKey = Win+F9 \nsomething=else\npaste=yes"),
            (QuickPickSettings{"Win+F9", false}));
  // Whatever is formatted must parse back to the same settings.
  for (const QuickPickSettings& settings :
       {QuickPickSettings{}, QuickPickSettings{"Shift+F2", true}}) {
    EXPECT_EQ(ParseQuickPickSettings(FormatQuickPickSettings(settings)), settings);
  }
  EXPECT_EQ(FormatQuickPickSettings({}), "hotkey=Ctrl+Alt+K\r\npaste=0\r\n");
}

TEST(QuickPickSettingsFile, BesideKumomaruIniWhichItLeavesAlone) {
  testing::SettingsFolders folders;
  testing::FakePlatform ui;
  ui.programFolder = folders.program;
  ui.userConfigFolder = folders.user;
  WriteBytes(folders.program / "KUMOMARU.ini", "1,0,0,0,0\r\n");

  EXPECT_EQ(LoadQuickPickSettings(ui), QuickPickSettings{});
  EXPECT_TRUE(SaveQuickPickSettings({"Ctrl+Shift+Q", true}, ui));
  // The exact list also shows that saving left no temporary file behind. In byte order '-' comes
  // before '.', hence the order of the names.
  EXPECT_EQ(Names(folders.program),
            (std::vector<std::string>{"KUMOMARU-quickpick.ini", "KUMOMARU.ini"}));
  EXPECT_EQ(FileBytes(folders.program / "KUMOMARU.ini"), "1,0,0,0,0\r\n");
  EXPECT_EQ(LoadQuickPickSettings(ui), (QuickPickSettings{"Ctrl+Shift+Q", true}));
}

// Either reason is enough to use the user's folder: the program's folder refuses files, or the
// copy is an installed one. The second case would be able to write beside the program and must
// not.
TEST(QuickPickSettingsFile, TheUsersFolderWhenTheProgramsTakesNoFile) {
  struct Case {
    const char* name;
    bool installed;
    bool programWritable;
  };
  const Case cases[] = {
      {"portable, read-only folder", false, false},
      {"installed, even into a writable folder", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::SettingsFolders folders;
    testing::FakePlatform ui;
    ui.installed = c.installed;
    ui.programFolder = c.programWritable ? folders.program : folders.unwritable;
    ui.userConfigFolder = folders.user;
    EXPECT_TRUE(SaveQuickPickSettings({"F8", false}, ui));
    EXPECT_EQ(FileBytes(folders.user / "KUMOMARU-quickpick.ini"), "hotkey=F8\r\npaste=0\r\n");
    EXPECT_EQ(Names(folders.program), std::vector<std::string>{});
    EXPECT_EQ(LoadQuickPickSettings(ui).hotkey, "F8");
  }
}

}  // namespace
}  // namespace kumo
