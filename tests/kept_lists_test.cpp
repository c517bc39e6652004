/*
 * Keeps lists in a real temporary folder and judges the outcome by what is on disk afterwards:
 * names, bytes and, outside Windows, permission bits. The moment of each version is passed in
 * rather than read from a clock, so the tests can call KeptName with the same list and moment to
 * work out which files should remain. What is removed depends on the rule given with each call,
 * and is checked by comparing sorted folder listings.
 */
#include "files/kept_lists.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "tests/test_files.h"

namespace kumo {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using namespace std::chrono_literals;

// 2026-12-21 02:33:05.250 UTC.
const KeptClock::time_point kWhen = KeptClock::time_point(1797820385250ms);

// A name as UTF-8, the same on every system.
std::string Text(const std::filesystem::path& name) {
  std::u8string text = name.u8string();
  return std::string(text.begin(), text.end());
}

// The names in folder as UTF-8, sorted.
std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  // A directory iterator gives its entries in no fixed order, so the names are sorted here and
  // expected lists must be sorted the same way before comparing.
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(Text(entry.path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Named(const std::filesystem::path& list, KeptClock::time_point when) {
  return Text(KeptName(list, when));
}

class KeptLists : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    // The expected names spell out the UTC time, so the zone is fixed before a name is made; tzset
    // makes the C library take up the new value.
    _putenv_s("TZ", "UTC0");
    _tzset();
#else
    setenv("TZ", "UTC0", 1);
    tzset();
#endif
    // Only the path is built. The folder and its parents do not exist yet, so KeepList has to
    // create them.
    folder = temp.path / "data" / "kumomaru" / "versions";
  }

  testing::TempFolder temp;
  fs::path folder;
};

TEST_F(KeptLists, NamesSayWhichListAndWhen) {
  fs::path here = temp.path / fs::path(u8"住所.kum");
  // The offset counts UTF-8 bytes: 住所 takes 6, the date 10, the time 12 and the three spaces 3,
  // which puts the eight-character tag at 31. It is read from the result because only its place is
  // fixed here, not its value.
  std::string tag = Named(here, kWhen).substr(31, 8);
  EXPECT_EQ(Named(here, kWhen), "住所 2026-12-21 02-33-05.250 " + tag + ".kum");
  // The same name in another folder is another list.
  EXPECT_NE(KeptName(temp.path / "other" / "住所.kum", kWhen), KeptName(here, kWhen));
  // The .kum ending is dropped in capitals too, while another ending stays part of the name. A
  // list without a path is called 無題, 6 bytes and a space, hence the 7.
  EXPECT_EQ(Named(temp.path / "LIST.KUM", kWhen).substr(0, 5), "LIST ");
  EXPECT_EQ(Named(temp.path / "notes.txt", kWhen).substr(0, 10), "notes.txt ");
  EXPECT_EQ(Named(fs::path(), kWhen).substr(0, 7), "無題 ");
}

TEST_F(KeptLists, KeptListHoldsTheBytesInAFolderOnlyTheUserMayEnter) {
  fs::path list = temp.path / "list.kum";
  KeptResult kept = KeepList(folder, list, "\"a\",\"\",1\r\n", kWhen, kVersionsRule);
  ASSERT_TRUE(kept.ok) << Text(fs::path(kept.reason));
  EXPECT_EQ(kept.file, folder / std::filesystem::path(KeptName(list, kWhen)));
  EXPECT_EQ(ReadBytes(kept.file), "\"a\",\"\",1\r\n");
#ifndef _WIN32
  // The mask 077 covers all group and other bits. The parent folder is checked as well, since
  // KeepList made it on the way.
  for (const fs::path& path : {folder, folder.parent_path(), kept.file}) {
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << path;
  }
#endif
  // Twice in the same millisecond: two versions still.
  KeptResult again = KeepList(folder, list, "second", kWhen, kVersionsRule);
  ASSERT_TRUE(again.ok);
  EXPECT_NE(again.file, kept.file);
  EXPECT_EQ(ReadBytes(again.file), "second");
  EXPECT_EQ(NamesIn(folder).size(), 2u);
}

TEST_F(KeptLists, OldestGoFirstPerListAndBeyondTheWholeSize) {
  fs::path a = temp.path / "a.kum";
  fs::path b = temp.path / "b.kum";
  // At most three versions for each list, and at most 100 bytes for all lists together.
  const KeepRule rule{3, true, 100};
  // Five of a, ten bytes each, then one of b: a keeps its newest three.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(KeepList(folder, a, "a-" + std::to_string(i) + "-bytes", kWhen + i * 1s, rule).ok);
  }
  ASSERT_TRUE(KeepList(folder, b, std::string(10, 'b'), kWhen + 10s, rule).ok);
  std::vector<std::string> expected = {Named(a, kWhen + 2s), Named(a, kWhen + 3s),
                                       Named(a, kWhen + 4s), Named(b, kWhen + 10s)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(NamesIn(folder), expected);
  // A large one pushes out the oldest of every list, but never itself.
  ASSERT_TRUE(KeepList(folder, b, std::string(75, 'B'), kWhen + 11s, rule).ok);
  // The three of a hold 9 bytes each and the first b 10, so 75 more make 112. Dropping the oldest
  // a leaves 103, still too much; dropping the next leaves 94, and the removal stops there.
  expected = {Named(a, kWhen + 4s), Named(b, kWhen + 10s), Named(b, kWhen + 11s)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(NamesIn(folder), expected);
  ASSERT_TRUE(KeepList(folder, a, std::string(500, 'A'), kWhen + 12s, rule).ok);
  // 500 bytes exceed the limit alone, so everything older goes and the version just written stays.
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{Named(a, kWhen + 12s)});
  // Counted for all lists together, as the unsaved lists are.
  fs::path other = temp.path / "unsaved";
  // Even steps keep b and odd ones a. With false the limit of 2 spans both lists, so the last of
  // each remains, and a size of 0 sets no limit, or these two bytes would already be too many.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(KeepList(other, i % 2 ? a : b, "x", kWhen + i * 1s, {2, false, 0}).ok);
  }
  expected = {Named(b, kWhen + 2s), Named(a, kWhen + 3s)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(NamesIn(other), expected);
}

TEST_F(KeptLists, OtherFilesInTheFolderAreLeftAlone) {
  fs::create_directories(folder);
  testing::WriteBytes(folder / "notes.kum", "mine");
  // Shaped much like a kept name and dated long before the others, so it would be the first to go
  // if it were counted.
  testing::WriteBytes(folder / "x 2000-01-01 00-00-00.000 zzzzzzzz.txt", "mine");
  fs::path list = temp.path / "list.kum";
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(KeepList(folder, list, "v", kWhen + i * 1s, {1, true, 1}).ok);
  }
  // The two foreign files and the newest version. Both limits are 1, so counting the foreign
  // files' bytes would have removed them.
  EXPECT_EQ(NamesIn(folder).size(), 3u);
  EXPECT_EQ(ReadBytes(folder / "notes.kum"), "mine");
}

TEST_F(KeptLists, AFolderThatCannotBeMadeFailsWithTheReason) {
  testing::WriteBytes(temp.path / "file", "");
  // A regular file stands where a parent folder is needed, so no folder can be created below it.
  // The empty folder path further down must fail too.
  KeptResult kept = KeepList(temp.path / "file" / "kumomaru" / "versions", temp.path / "l.kum", "x",
                             kWhen, kVersionsRule);
  EXPECT_FALSE(kept.ok);
  EXPECT_FALSE(kept.reason.empty());
  EXPECT_FALSE(KeepList({}, temp.path / "l.kum", "x", kWhen, kVersionsRule).ok);
}

}  // namespace
}  // namespace kumo
