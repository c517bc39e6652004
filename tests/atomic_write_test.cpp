#include "files/atomic_write.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/test_files.h"

namespace kumo {
namespace {

namespace fs = std::filesystem;

class AtomicWrite : public ::testing::Test {
 protected:
  static std::string Read(const fs::path& path) { return testing::ReadBytes(path); }

  int FilesInFolder() const {
    return static_cast<int>(std::distance(fs::directory_iterator(folder), {}));
  }

  testing::TempFolder temp;
  fs::path folder = temp.path;
};

TEST_F(AtomicWrite, CreatesAndReplacesLeavingNoTemporary) {
  fs::path target = folder / "list.kum";
  ASSERT_TRUE(WriteFileAtomically(target, "first").ok);
  EXPECT_EQ(Read(target), "first");
  ASSERT_TRUE(WriteFileAtomically(target, std::string("se\0cond", 7)).ok);
  EXPECT_EQ(Read(target), std::string("se\0cond", 7));
  ASSERT_TRUE(WriteFileAtomically(target, "").ok);
  EXPECT_EQ(fs::file_size(target), 0u);
  EXPECT_EQ(FilesInFolder(), 1);
}

// Windows keeps no POSIX permissions, and its links need a privilege.
#ifndef _WIN32
TEST_F(AtomicWrite, KeepsThePermissionsOfTheFileItReplaces) {
  fs::path target = folder / "private.kum";
  ASSERT_TRUE(WriteFileAtomically(target, "a").ok);
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(WriteFileAtomically(target, "b").ok);
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AtomicWrite, WritesThroughALinkAndKeepsTheLink) {
  fs::path real = folder / "real.kum";
  fs::path link = folder / "link.kum";
  ASSERT_TRUE(WriteFileAtomically(real, "old").ok);
  fs::create_symlink(real, link);
  ASSERT_TRUE(WriteFileAtomically(link, "new").ok);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(real), "new");
}

#endif

TEST_F(AtomicWrite, FailureSaysWhyAndTouchesNothing) {
  struct Case {
    const char* what;
    fs::path target;
  };
  fs::path directory = folder / "a-folder";
  fs::create_directories(directory);
  fs::path plain = folder / "plain";
  ASSERT_TRUE(WriteFileAtomically(plain, "plain").ok);
  std::vector<Case> cases = {
      {"missing folder", folder / "missing" / "list.kum"},
      {"beneath a file", plain / "list.kum"},
      {"a folder in the way", directory},
  };
#ifndef _WIN32
  cases.push_back({"beneath a device", fs::path("/dev/null") / "list.kum"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteResult result = WriteFileAtomically(c.target, "bytes");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.empty());
  }
  EXPECT_TRUE(fs::is_directory(directory));
  EXPECT_EQ(Read(plain), "plain");
  EXPECT_EQ(FilesInFolder(), 2);
}

}  // namespace
}  // namespace kumo
