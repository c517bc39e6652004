/*
 * Checks whether a folder accepts writes, whether a folder counts as an installation, and which
 * folder a portable copy uses. The probing tests work on real folders and compare listings and
 * file contents around the call, so a probe that gives the right answer but leaves or alters
 * something still fails. The tests for links and permissions are built only off Windows. The last
 * test touches no disk: a fake platform supplies its values.
 */
#include "files/folders.h"

#include <gtest/gtest.h>

#include "tests/fake_platform.h"
#include "tests/test_files.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kumo {
namespace {

namespace fs = std::filesystem;
using testing::Names;
using testing::ReadBytes;
using testing::WriteBytes;

class Folders : public ::testing::Test {
 protected:
  testing::SettingsFolders folders;
  // Bound to members of folders, which must stay declared above them, since members are
  // initialized in declaration order.
  const fs::path &root = folders.root, &program = folders.program, &unwritable = folders.unwritable;
};

TEST_F(Folders, ProbingAFolderLeavesNothingBehind) {
  EXPECT_TRUE(FolderAcceptsWrites(program));
  EXPECT_TRUE(Names(program).empty());
  EXPECT_FALSE(FolderAcceptsWrites(unwritable));
  EXPECT_FALSE(FolderAcceptsWrites(root / "missing"));
  EXPECT_FALSE(fs::exists(root / "missing"));
  EXPECT_FALSE(FolderAcceptsWrites(root / "blocker"));
  // An empty path has to be refused, not taken for the current directory.
  EXPECT_FALSE(FolderAcceptsWrites(fs::path()));
}

// Whatever sits in the folder under any name is someone's: the probe neither
// destroys it nor writes through it, and is not stopped by it.
TEST_F(Folders, ProbingTouchesNoFileThatWasThere) {
  const char* names[] = {".kumomaru-probe", ".kumomaru-probe.tmp", "KUMOMARU.ini"};
  for (const char* name : names) {
    WriteBytes(program / name, "kept");
  }
  fs::create_directory(program / ".kumomaru-probe-0");
  std::vector<std::string> before = Names(program);
  // Repeated, so that a file left by one round would show in the listing or get in the way of a
  // later round.
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(FolderAcceptsWrites(program));
  }
  EXPECT_EQ(Names(program), before);
  for (const char* name : names) {
    EXPECT_EQ(ReadBytes(program / name), "kept") << name;
  }
}

#ifndef _WIN32
TEST_F(Folders, ProbingWritesThroughNoLink) {
  WriteBytes(root / "target", "the target's content");
  fs::create_symlink(root / "target", program / ".kumomaru-probe");
  // Opening a dangling link with creation allowed would create its target, so a probe that follows
  // this one makes root / "nowhere" appear.
  fs::create_symlink(root / "nowhere", program / ".kumomaru-probe-dangling");
  ASSERT_TRUE(FolderAcceptsWrites(program));
  EXPECT_EQ(ReadBytes(root / "target"), "the target's content");
  EXPECT_TRUE(fs::is_symlink(program / ".kumomaru-probe"));
  EXPECT_FALSE(fs::exists(root / "nowhere"));
  EXPECT_EQ(Names(program),
            (std::vector<std::string>{".kumomaru-probe", ".kumomaru-probe-dangling"}));
}

TEST_F(Folders, AFolderWithoutWritePermissionRefuses) {
  fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec);
  bool accepts = FolderAcceptsWrites(program);
  // Root passes permission checks, so for that user the expected answer is true. The name hides
  // the fixture's root path within this test.
  bool root = geteuid() == 0;
  fs::permissions(program, fs::perms::owner_all);
  EXPECT_EQ(accepts, root);
  EXPECT_TRUE(Names(program).empty());
}
#endif

// prefix has no desktop entry, so only a match with the install folder makes its bin count. other
// has the entry, so its bin counts even when the install folder is unknown or elsewhere, but its
// build folder does not.
TEST_F(Folders, AnInstallationIsTheInstalledBinFolderOrABinBesideTheDesktopEntry) {
  fs::path prefix = root / "prefix";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share" / "applications");
  fs::path other = root / "other";
  fs::create_directories(other / "bin");
  fs::create_directories(other / "share" / "applications");
  WriteBytes(other / "share" / "applications" / "kumomaru.desktop", "[Desktop Entry]\n");
  fs::create_directories(other / "build");
  struct Case {
    const char* name;
    fs::path programFolder, installedBinFolder;
    bool installed;
  };
  const Case cases[] = {
      {"the folder the build installs into", prefix / "bin", prefix / "bin", true},
      {"the same folder spelt otherwise", prefix / "share" / ".." / "bin" / "", prefix / "bin",
       true},
      {"a bin folder without the desktop entry", prefix / "bin", root / "elsewhere" / "bin", false},
      {"the install folder not known", prefix / "bin", {}, false},
      {"a bin folder beside the desktop entry", other / "bin", {}, true},
      {"that folder with a trailing separator", other / "bin" / "", prefix / "bin", true},
      {"a build folder of its own", other / "build", prefix / "bin", false},
      {"a build folder beside the entry but not named bin", program, {}, false},
      {"no program folder", {}, {}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsInstallationFolder(c.programFolder, c.installedBinFolder), c.installed) << c.name;
  }
}

TEST(PortableFolder, IsTheProgramFolderOfAPortableCopyOnly) {
  testing::FakePlatform ui;
  ui.programFolder = "/opt/program";
  EXPECT_EQ(PortableFolder(ui), fs::path("/opt/program"));
  ui.installed = true;
  EXPECT_EQ(PortableFolder(ui), fs::path());
}

}  // namespace
}  // namespace kumo
