#include "files/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

#include "files/folders.h"
#include "tests/test_files.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kumo {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<kumo::fs::path>;  // as the core gives them
using testing::FileBytes;
using testing::Names;
using testing::WriteBytes;

// Settings folders of its own under the system's temporary folder, removed afterwards.
class SettingsFile : public ::testing::Test {
 protected:
  testing::SettingsFolders folders;
  const fs::path &root = folders.root, &program = folders.program, &user = folders.user,
                 &unwritable = folders.unwritable;
};

TEST(SettingsLine, FiveDecimalNumbersWithCommasEndedByCrLf) {
  EXPECT_EQ(FormatSettingsLine({0, 1, 0, 0, 1}), "0,1,0,0,1\r\n");
  EXPECT_EQ(FormatSettingsLine({0, 1, 0, 0, 1}).size(), 11u);
  EXPECT_EQ(FormatSettingsLine({0, 0, 0, 0, 0}), "0,0,0,0,0\r\n");
  EXPECT_EQ(FormatSettingsLine({1, 1, 1, 1, 1}), "1,1,1,1,1\r\n");
  // A value the file held is written back as it was.
  EXPECT_EQ(FormatSettingsLine({2, 255, 0, 1, 10}), "2,255,0,1,10\r\n");
}

TEST(SettingsLine, ReadsBackWhatItWrites) {
  for (SettingsFlags flags : {SettingsFlags{0, 1, 0, 0, 1}, SettingsFlags{1, 0, 1, 1, 0},
                              SettingsFlags{255, 2, 0, 9, 1}}) {
    EXPECT_EQ(ParseSettings(FormatSettingsLine(flags)), flags);
  }
}

TEST(SettingsLine, ReadsNumbersByPosition) {
  struct Case {
    std::string_view bytes;
    SettingsFlags flags;
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      {"0,1,0,0,1\r\n", {0, 1, 0, 0, 1}},
      {"1,0,0,0,0\r\n", {1, 0, 0, 0, 0}},
      // Line breaks of any kind in place of the commas.
      {"0\r\n1\r\n0\r\n0\r\n1\r\n", {0, 1, 0, 0, 1}},
      {"1\n0\n1\n1\n0\n", {1, 0, 1, 1, 0}},
      {"1\r0\r1\r1\r0", {1, 0, 1, 1, 0}},
      {"1,0\r\n1\n1,0", {1, 0, 1, 1, 0}},
      // No line break at the end.
      {"1,1,1,1,1", {1, 1, 1, 1, 1}},
      // Spaces and tabs before a number; anything after it up to the separator.
      {"  1,   1,\t1, 0 ,1  ", {1, 1, 1, 0, 1}},
      {"1 0,1.9,1e5,1x,0", {1, 1, 1, 1, 0}},
      {"0001,010,00,0,1", {1, 10, 0, 0, 1}},
      // Fewer than five, or none.
      {"", {0, 0, 0, 0, 0}},
      {"1", {1, 0, 0, 0, 0}},
      {"1,1", {1, 1, 0, 0, 0}},
      {"1,1,", {1, 1, 0, 0, 0}},
      {"\r\n", {0, 0, 0, 0, 0}},
      // Empty positions count as positions.
      {",,,,1", {0, 0, 0, 0, 1}},
      {"1\r\n\r\n1", {1, 0, 1, 0, 0}},
      // Everything after the fifth is ignored.
      {"1,1,1,1,1,0,0\r\n9,9,9", {1, 1, 1, 1, 1}},
      {"0,0,0,0,1garbage\r\nmore", {0, 0, 0, 0, 1}},
      // Values other than 0 and 1 that fit 8 bits are kept.
      {"2,255,3,0,1", {2, 255, 3, 0, 1}},
      // Too large for 8 bits, negative, or a bare sign: 0.
      {"256,1,1000,65537,1", {0, 1, 0, 0, 1}},
      {"99999999999999999999999999999999,1", {0, 1, 0, 0, 0}},
      {"-1,+1,-0,+,-", {0, 1, 0, 0, 0}},
      {"- 1,+ 1,--1,+-1,1", {0, 0, 0, 0, 1}},
      // Not numbers at all.
      {"x,1,y,1,z", {0, 1, 0, 1, 0}},
      {"\0\xff\xfe,1\0,\x80\x81,\x01,\x7f"sv, {0, 1, 0, 0, 0}},
      // A UTF-8 byte-order mark at the start, as some editors write, is no part
      // of the first number; anywhere else it is not a number.
      {"\xef\xbb\xbf"
       "1,1,1,1,1",
       {1, 1, 1, 1, 1}},
      {"\xef\xbb\xbf"
       " 1,0,0,0,1\r\n",
       {1, 0, 0, 0, 1}},
      {"\xef\xbb\xbf", {0, 0, 0, 0, 0}},
      {"\xef\xbb"
       "1,1",
       {0, 1, 0, 0, 0}},
      {"1,\xef\xbb\xbf"
       "1,1",
       {1, 0, 1, 0, 0}},
      {"true,on,yes,1,1", {0, 0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseSettings(c.bytes), c.flags) << ::testing::PrintToString(std::string(c.bytes));
  }
}

TEST(SettingsLine, LongRunsWithoutSeparatorsAreOnePosition) {
  EXPECT_EQ(ParseSettings(std::string(1 << 20, '1')), (SettingsFlags{0, 0, 0, 0, 0}));
  EXPECT_EQ(ParseSettings(std::string(1 << 20, ' ') + "1,1"), (SettingsFlags{1, 1, 0, 0, 0}));
  EXPECT_EQ(ParseSettings(std::string(1 << 20, ',')), (SettingsFlags{0, 0, 0, 0, 0}));
}

TEST_F(SettingsFile, ReadsOnlyTheFirstBytesOfAFile) {
  fs::path file = program / "KUMOMARU.ini";
  std::string huge = "0,1,0,0,1\r\n" + std::string(8 << 20, '7');
  WriteBytes(file, huge);
  std::optional<std::string> bytes = ReadSettingsBytes(file);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, huge.substr(0, kSettingsReadLimit));

  WriteBytes(file, "");
  EXPECT_EQ(ReadSettingsBytes(file), std::string());
  WriteBytes(file, "1,0,0,0,0\r\n");
  EXPECT_EQ(ReadSettingsBytes(file), "1,0,0,0,0\r\n");
}

TEST_F(SettingsFile, GivesNothingForWhatIsNotAReadableFile) {
  EXPECT_EQ(ReadSettingsBytes(program / "KUMOMARU.ini"), std::nullopt);
  EXPECT_EQ(ReadSettingsBytes(unwritable / "KUMOMARU.ini"), std::nullopt);
  fs::create_directory(program / "KUMOMARU.ini");
  EXPECT_EQ(ReadSettingsBytes(program / "KUMOMARU.ini"), std::nullopt);
}

#ifndef _WIN32
TEST_F(SettingsFile, DoesNotWaitOnAFifo) {
  fs::path fifo = program / "KUMOMARU.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadSettingsBytes(fifo), std::nullopt);
}
#endif

TEST(SettingsReadOrder, TheFolderTheSavesGoToComesFirst) {
  struct Case {
    fs::path programFolder, userFolder;
    bool programWritable;
    Paths files;
  };
  const fs::path p = "prog", u = "conf";
  const Case cases[] = {
      {p, u, true, {p / "KUMOMARU.ini", u / "KUMOMARU.ini"}},
      {p, u, false, {u / "KUMOMARU.ini", p / "KUMOMARU.ini"}},
      {p, "", true, {p / "KUMOMARU.ini"}},
      {p, "", false, {p / "KUMOMARU.ini"}},
      {"", u, true, {u / "KUMOMARU.ini"}},
      {"", "", false, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SettingsReadOrder(c.programFolder, c.userFolder, c.programWritable), c.files)
        << c.programFolder << " " << c.userFolder << " " << c.programWritable;
  }
}

TEST_F(SettingsFile, ReadsTheProgramFolderFirstThenTheUserFolder) {
  struct Case {
    const char* name;
    std::optional<std::string_view> programFile, userFile;
    SettingsFlags flags;
  };
  const Case cases[] = {
      {"neither", std::nullopt, std::nullopt, {0, 0, 0, 0, 0}},
      {"program only", "1,0,0,0,1\r\n", std::nullopt, {1, 0, 0, 0, 1}},
      {"user only", std::nullopt, "0,1,1,0,0\r\n", {0, 1, 1, 0, 0}},
      {"both", "1,0,0,0,1\r\n", "0,1,1,0,0\r\n", {1, 0, 0, 0, 1}},
      {"an empty program file still counts", "", "0,1,1,0,0\r\n", {0, 0, 0, 0, 0}},
      {"saved by an editor with a byte-order mark",
       "\xef\xbb\xbf"
       "1,0,0,0,1\r\n",
       std::nullopt,
       {1, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(program);
    fs::remove_all(user);
    fs::create_directories(program);
    fs::create_directories(user);
    if (c.programFile) {
      WriteBytes(program / "KUMOMARU.ini", *c.programFile);
    }
    if (c.userFile) {
      WriteBytes(user / "KUMOMARU.ini", *c.userFile);
    }
    EXPECT_EQ(ReadSavedSettings(program, user), c.flags);
    // Reading never leaves a probe or any other file behind.
    EXPECT_EQ(Names(program).size(), c.programFile ? 1u : 0u);
  }
}

TEST_F(SettingsFile, AProgramFileThatCannotBeReadGivesWayToTheUserFile) {
  fs::create_directories(program / "KUMOMARU.ini");
  fs::create_directories(user);
  WriteBytes(user / "KUMOMARU.ini", "0,0,0,1,1\r\n");
  EXPECT_EQ(ReadSavedSettings(program, user), (SettingsFlags{0, 0, 0, 1, 1}));
  EXPECT_EQ(ReadSavedSettings(unwritable, user), (SettingsFlags{0, 0, 0, 1, 1}));
  EXPECT_EQ(ReadSavedSettings(unwritable, unwritable), (SettingsFlags{0, 0, 0, 0, 0}));
}

#ifndef _WIN32
// An installed copy: its folder holds a file but cannot be written, so the
// saves go to the user's folder, and that file must win at the next start.
TEST_F(SettingsFile, AnUnwritableProgramFolderReadsTheUserFileFirst) {
  WriteBytes(program / "KUMOMARU.ini", "0,0,0,0,0\r\n");
  fs::create_directories(user);
  WriteBytes(user / "KUMOMARU.ini", "1,0,0,0,1\r\n");
  fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec);
  bool writable = FolderAcceptsWrites(program);
  fs::permissions(program, fs::perms::owner_all);
  if (writable) {
    GTEST_SKIP() << "permissions do not stop this user from writing";
  }
  fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec);
  SettingsFlags flags = ReadSavedSettings(program, user);
  fs::permissions(program, fs::perms::owner_all);
  EXPECT_EQ(flags, (SettingsFlags{1, 0, 0, 0, 1}));
}
#endif

TEST_F(SettingsFile, WritesIntoTheProgramFolder) {
  ASSERT_TRUE(WriteSettings(program, user, {0, 1, 0, 0, 1}));
  EXPECT_EQ(FileBytes(program / "KUMOMARU.ini"), "0,1,0,0,1\r\n");
  EXPECT_FALSE(fs::exists(user));
  // Replacing it leaves no temporary file beside it.
  ASSERT_TRUE(WriteSettings(program, user, {1, 0, 0, 0, 0}));
  EXPECT_EQ(FileBytes(program / "KUMOMARU.ini"), "1,0,0,0,0\r\n");
  EXPECT_EQ(Names(program), std::vector<std::string>{"KUMOMARU.ini"});
}

TEST_F(SettingsFile, WritesIntoTheUserFolderWhenTheProgramFolderRefuses) {
  ASSERT_TRUE(WriteSettings(unwritable, user, {0, 0, 1, 0, 0}));
  EXPECT_EQ(FileBytes(user / "KUMOMARU.ini"), "0,0,1,0,0\r\n");
  EXPECT_EQ(ReadSavedSettings(unwritable, user), (SettingsFlags{0, 0, 1, 0, 0}));

  // The program folder's own name is taken by a folder.
  fs::create_directories(program / "KUMOMARU.ini" / "inside");
  ASSERT_TRUE(WriteSettings(program, user, {1, 1, 0, 0, 0}));
  EXPECT_EQ(FileBytes(user / "KUMOMARU.ini"), "1,1,0,0,0\r\n");
  EXPECT_EQ(ReadSavedSettings(program, user), (SettingsFlags{1, 1, 0, 0, 0}));
}

TEST_F(SettingsFile, FailsWhenNeitherFolderCanBeWritten) {
  EXPECT_FALSE(WriteSettings(unwritable, unwritable / "kumomaru", {1, 1, 1, 1, 1}));
  EXPECT_FALSE(WriteSettings(fs::path(), fs::path(), {1, 1, 1, 1, 1}));
  EXPECT_EQ(Names(root), (std::vector<std::string>{"blocker", "program"}));
}

}  // namespace
}  // namespace kumo
