// An installed copy never writes into its program folder, even where it could
// (as root): its settings live in the user's folder, its dialogs start at home.
#include <gtest/gtest.h>

#include "files/file_commands.h"
#include "files/options.h"
#include "tests/fake_platform.h"
#include "tests/test_files.h"
#include "window/events.h"

namespace kumo {
namespace {

namespace fs = std::filesystem;
using testing::FakePlatform;
using testing::FileBytes;
using testing::WriteBytes;

class InstalledCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    ui.programFolder = folders.program;
    ui.userConfigFolder = folders.user;
    ui.homeFolder = folders.root / "home";
    fs::create_directories(ui.homeFolder);
    ui.installed = true;
  }

  testing::SettingsFolders folders;
  FakePlatform ui;
};

TEST_F(InstalledCopy, KeepsItsSettingsInTheUserFolderOnly) {
  // A file beside the program, from a portable run before, is neither read nor written.
  WriteBytes(folders.program / "KUMOMARU.ini", "1,1,1,1,1\r\n");
  {
    App app(ui);
    StartUp(app);
    EXPECT_EQ(app.options.flags, (Options().flags));
    OnMenuClick(app, MenuItem::menubookmark);
    EXPECT_TRUE(ui.messages.empty());
  }
  EXPECT_EQ(FileBytes(folders.user / "KUMOMARU.ini"), "0,0,0,0,1\r\n");
  EXPECT_EQ(FileBytes(folders.program / "KUMOMARU.ini"), "1,1,1,1,1\r\n");

  FakePlatform next;
  next.programFolder = ui.programFolder;
  next.userConfigFolder = ui.userConfigFolder;
  next.installed = true;
  App again(next);
  StartUp(again);
  EXPECT_TRUE(next.IsChecked(MenuItem::menubookmark));
  EXPECT_FALSE(next.IsChecked(MenuItem::menukubetu));
}

TEST_F(InstalledCopy, LeavesItsProgramFolderEmpty) {
  App app(ui);
  StartUp(app);
  OnMenuClick(app, MenuItem::menukubetu);
  FileDialogState dialog;
  SaveDialogSettings(dialog, ui);
  OpenDialogSettings(dialog, ui);
  EXPECT_TRUE(fs::is_empty(folders.program));
  EXPECT_TRUE(fs::exists(folders.user / "KUMOMARU.ini"));
}

TEST_F(InstalledCopy, StartsItsDialogsAtHomeWhileAPortableOneStartsBesideItself) {
  FileDialogState dialog;
  EXPECT_EQ(SaveDialogSettings(dialog, ui).initDir, ui.homeFolder);
  EXPECT_EQ(OpenDialogSettings(dialog, ui).initDir, ui.homeFolder);
  ui.installed = false;
  EXPECT_EQ(SaveDialogSettings(dialog, ui).initDir, ui.programFolder);
  EXPECT_EQ(OpenDialogSettings(dialog, ui).initDir, ui.programFolder);
}

}  // namespace
}  // namespace kumo
