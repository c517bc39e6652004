// The Windows file names of our own against std::filesystem's, which the
// program leaves out for its size but the tests can still ask.
#include "platform/win32_file_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/test_files.h"

namespace kumo {
namespace {

namespace stdfs = std::filesystem;
using testing::WriteBytes;

// Makes a name printable in a failure trace, whatever script it is in. The quotes let an empty
// name show as "". u8string yields char8_t, which has to be copied over into a plain string.
std::string Shown(const wchar_t* text) {
  std::u8string utf8 = stdfs::path(text).u8string();
  std::string shown = "\"";
  shown.append(utf8.begin(), utf8.end());
  shown += '"';
  return shown;
}

// Names without a network root, for which std::filesystem can serve as the reference. The joining
// test pairs each of the 26 with six tails, 156 joins in all, so a name added here is tested there
// too.
const wchar_t* const kNames[] = {
    L"",
    L"a",
    L"a\\b",
    L"a/b",
    L"a\\b\\",
    L"a\\\\b",
    L"\\",
    L"\\a",
    L"C:",
    L"C:a",
    L"C:\\",
    L"C:\\a",
    L"C:\\a\\b",
    L"C:\\a\\b\\",
    L"C:/a/b",
    L"C:\\a\\.\\b",
    L"C:\\a\\..\\b",
    L"C:\\..\\a",
    L"a\\..",
    L"a\\..\\..",
    L"..\\a",
    L".",
    L".\\",
    L"a\\.",
    L"a\\b\\..\\",
    L"C:\\フォルダ\\クモ丸.kum",
};

// fs is the implementation under test and stdfs the reference. The strings are compared through
// native() because path equality takes a/b and a\b as the same and would hide a wrong separator.
TEST(Win32FilePath, TakesNamesApartAsStdFilesystemDoes) {
  for (const wchar_t* name : kNames) {
    fs::path ours = name;
    stdfs::path theirs = name;
    SCOPED_TRACE(Shown(name));
    EXPECT_EQ(ours.filename().native(), theirs.filename().native());
    EXPECT_EQ(ours.parent_path().native(), theirs.parent_path().native());
    EXPECT_EQ(ours.has_filename(), theirs.has_filename());
    EXPECT_EQ(ours.has_relative_path(), theirs.has_relative_path());
    EXPECT_EQ(ours.lexically_normal().native(), theirs.lexically_normal().native());
  }
}

// GCC's std::filesystem reads "\\server" as two separators and a file name;
// Windows and the standard take it for a root name, as ours does.
TEST(Win32FilePath, KeepsANetworkNamesRoot) {
  // The expected strings are written out, since the standard library at hand may not be a valid
  // reference for these names.
  struct Case {
    const wchar_t* name;
    const wchar_t* filename;
    const wchar_t* parent;
    const wchar_t* normal;
    const wchar_t* joined;  // with x
  };
  // The second row shows the separators' rules: a trailing slash means an empty file name, the
  // parent only loses that slash, normalizing turns every slash and keeps the last, and joining
  // adds no second one.
  const Case cases[] = {
      {L"\\\\server\\share", L"share", L"\\\\server\\", L"\\\\server\\share",
       L"\\\\server\\share\\x"},
      {L"//server/share/", L"", L"//server/share", L"\\\\server\\share\\", L"//server/share/x"},
      {L"\\\\server\\share\\a\\..\\b", L"b", L"\\\\server\\share\\a\\..", L"\\\\server\\share\\b",
       L"\\\\server\\share\\a\\..\\b\\x"},
      {L"\\\\?\\C:\\a\\b", L"b", L"\\\\?\\C:\\a", L"\\\\?\\C:\\a\\b", L"\\\\?\\C:\\a\\b\\x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.name));
    fs::path name = c.name;
    EXPECT_EQ(name.filename().native(), c.filename);
    EXPECT_EQ(name.parent_path().native(), c.parent);
    EXPECT_EQ(name.lexically_normal().native(), c.normal);
    // Joining only appends: the third row keeps its a\.. in the result.
    EXPECT_EQ((name / L"x").native(), c.joined);
  }
}

TEST(Win32FilePath, JoinsAsStdFilesystemDoes) {
  // The tails take each branch of joining. After C:\a, "x" gives C:\a\x, the empty tail C:\a\,
  // "\x" keeps the drive and gives C:\x, and both names on D: replace the whole.
  const wchar_t* const appended[] = {L"x", L"x\\y", L"", L"\\x", L"D:\\x", L"D:x"};
  for (const wchar_t* name : kNames) {
    for (const wchar_t* tail : appended) {
      SCOPED_TRACE(Shown(name) + " / " + Shown(tail));
      EXPECT_EQ((fs::path(name) / tail).native(), (stdfs::path(name) / tail).native());
    }
  }
}

TEST(Win32FilePath, ReadsAndWritesUtf8AndUtf16) {
  fs::path name = "C:\\フォルダ\\クモ丸.kum";
  EXPECT_EQ(name.native(), L"C:\\フォルダ\\クモ丸.kum");
  EXPECT_EQ(name.u16string(), u"C:\\フォルダ\\クモ丸.kum");
  EXPECT_EQ(name.u8string(), u8"C:\\フォルダ\\クモ丸.kum");
  // Four UTF-8 bytes become one surrogate pair, two units of UTF-16.
  EXPECT_EQ(fs::path(std::string("\xF0\x9F\x98\x80")).native(), L"\U0001F600");
  EXPECT_TRUE(fs::path("a/b") == fs::path("a\\b"));
  EXPECT_FALSE(fs::path("a\\b") == fs::path("a\\c"));
}

TEST(Win32FilePath, AsksTheFileSystemAsStdFilesystemDoes) {
  testing::TempFolder temp;
  stdfs::path root = temp.path;
  WriteBytes(root / "file.kum", "12345");
  stdfs::create_directory(root / "folder");
  // Besides a file and a folder, three ways of not being there: a missing name, a name under a
  // missing folder, and a name under a file.
  const stdfs::path names[] = {root / "file.kum", root / "folder", root / "missing",
                               root / "missing" / "deeper", root / "file.kum" / "below"};
  for (const stdfs::path& name : names) {
    SCOPED_TRACE(Shown(name.c_str()));
    std::error_code ours, theirs;
    EXPECT_EQ(fs::status(name, ours).type() == fs::file_type::regular,
              stdfs::status(name, theirs).type() == stdfs::file_type::regular);
    EXPECT_EQ(fs::is_directory(name, ours), stdfs::is_directory(name, theirs));
    EXPECT_EQ(fs::exists(name, ours), stdfs::exists(name, theirs));
    // Compares whether exists, the last call, reported an error; the codes themselves may differ.
    EXPECT_EQ(static_cast<bool>(ours), static_cast<bool>(theirs));
    EXPECT_EQ(fs::file_size(name, ours), stdfs::file_size(name, theirs));
    EXPECT_EQ(fs::absolute(name, ours).native(), stdfs::absolute(name, theirs).native());
  }
  std::error_code error;
  // A missing name is an answer for status, not an error, whereas equivalent below fails on it.
  EXPECT_EQ(fs::status(root / "missing", error).type(), fs::file_type::not_found);
  EXPECT_FALSE(error);
  EXPECT_TRUE(fs::equivalent(root / "folder", root / "folder" / ".." / "folder", error));
  EXPECT_FALSE(fs::equivalent(root / "folder", root / "file.kum", error));
  EXPECT_FALSE(fs::equivalent(root / "folder", root / "missing", error));
  EXPECT_TRUE(error);
}

TEST(Win32FilePath, MakesEveryMissingFolderOnTheWay) {
  testing::TempFolder temp;
  stdfs::path deep = temp.path / "a" / "b" / "c";
  std::error_code error;
  EXPECT_TRUE(fs::create_directories(deep, error));
  EXPECT_FALSE(error);
  EXPECT_TRUE(stdfs::is_directory(deep));
  // False without an error means that nothing had to be made; false with one, as below a file,
  // means that it could not be made.
  EXPECT_FALSE(fs::create_directories(deep, error));
  EXPECT_FALSE(error);
  WriteBytes(temp.path / "file", "");
  EXPECT_FALSE(fs::create_directories(temp.path / "file" / "below", error));
  EXPECT_TRUE(error);
}

}  // namespace
}  // namespace kumo
