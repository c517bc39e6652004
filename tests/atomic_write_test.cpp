#include "files/atomic_write.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/test_files.h"
#ifdef _WIN32
#include "files/spare_name.h"
#include "platform/win32_api.h"
// After <windows.h>, which they need.
#include <aclapi.h>
#include <sddl.h>
#else
#include "tests/child_process.h"
#endif

namespace kumo {
namespace {

namespace fs = std::filesystem;

class AtomicWrite : public ::testing::Test {
 protected:
  static std::string Read(const fs::path& path) { return testing::ReadBytes(path); }

  int FilesInFolder() const {
    return static_cast<int>(std::distance(fs::directory_iterator(folder), {}));
  }

  std::set<fs::path> NamesInFolder() const {
    std::set<fs::path> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      names.insert(entry.path().filename());
    }
    return names;
  }

#ifndef _WIN32
  // Starts saving bytes to target in a child and kills it as soon as a new
  // file is in the folder; gives back the names that the killed save left.
  std::set<fs::path> KillSaveOnceItsTemporaryIsMade(const fs::path& target,
                                                    const std::string& bytes) {
    std::set<fs::path> before = NamesInFolder();
    testing::TraceChild([&] { return WriteFileAtomically(target, bytes).ok ? "ok" : "failed"; },
                        [&] { return NamesInFolder().size() == before.size(); });
    std::set<fs::path> left;
    for (const fs::path& name : NamesInFolder()) {
      if (!before.contains(name)) {
        left.insert(name);
      }
    }
    return left;
  }

#endif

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

// Windows keeps no POSIX modes or extended attributes, its links need a
// privilege, and a killed save's leftovers are swept without tracing.
#ifndef _WIN32
TEST_F(AtomicWrite, KeepsThePermissionsOfTheFileItReplaces) {
  fs::path target = folder / "private.kum";
  ASSERT_TRUE(WriteFileAtomically(target, "a").ok);
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(WriteFileAtomically(target, "b").ok);
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AtomicWrite, KeepsTheExtendedAttributesOfTheFileItReplaces) {
  fs::path target = folder / "noted.kum";
  testing::WriteBytes(target, "a");
  const std::string note = "kept across saves";
  if (setxattr(target.c_str(), "user.note", note.data(), note.size(), 0) != 0) {
    GTEST_SKIP() << "no extended attributes here: " << strerror(errno);
  }
  ASSERT_TRUE(WriteFileAtomically(target, "b").ok);
  EXPECT_EQ(Read(target), "b");
  std::string value(64, '\0');
  ssize_t size = getxattr(target.c_str(), "user.note", value.data(), value.size());
  ASSERT_GE(size, 0) << strerror(errno);
  EXPECT_EQ(value.substr(0, static_cast<std::size_t>(size)), note);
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

// Watched at every system call of the save, no file but the target ever
// shows its content to others, and the target has its final mode from the
// moment it holds the new content.
TEST_F(AtomicWrite, NewContentIsNeverOpenToOthers) {
  if (!testing::CanTrace()) {
    GTEST_SKIP() << "this system forbids tracing a child";
  }
  struct Case {
    const char* what;
    std::optional<fs::perms> before;  // none: no file yet
    fs::perms after;                  // with the umask 022
  };
  const Case cases[] = {
      {"a private file", fs::perms(0600), fs::perms(0600)},
      {"a shared file", fs::perms(0644), fs::perms(0644)},
      {"a new file", std::nullopt, fs::perms(0644)},
  };
  const std::string bytes(100000, 'x');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path target = folder / "list.kum";
    fs::remove(target);
    if (c.before) {
      testing::WriteBytes(target, "old");
      fs::permissions(target, *c.before);
    }
    std::map<fs::path, fs::perms> firstSeen;  // each other file's mode when it appeared
    std::set<fs::perms> targetModes;
    testing::ChildReport report = testing::TraceChild(
        [&] {
          umask(022);
          return WriteFileAtomically(target, bytes).ok ? "ok" : "failed";
        },
        [&] {
          for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            fs::perms mode = fs::symlink_status(entry.path()).permissions();
            if (entry.path() == target) {
              targetModes.insert(mode);
            } else {
              firstSeen.emplace(entry.path().filename(), mode);
            }
          }
          return true;
        });
    EXPECT_TRUE(report.exited);
    EXPECT_EQ(report.text, "ok");
    EXPECT_EQ(Read(target), bytes);
    EXPECT_FALSE(firstSeen.empty()) << "the save made no temporary to watch";
    for (const auto& [name, mode] : firstSeen) {
      EXPECT_EQ(mode & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
          << name << " was made with mode " << std::oct << static_cast<int>(mode);
    }
    std::set<fs::perms> expected = {c.after};
    if (c.before) {
      expected.insert(*c.before);
    }
    EXPECT_EQ(targetModes, expected);
  }
}

TEST_F(AtomicWrite, TheTemporaryIsOnDiskBeforeItIsRenamed) {
  if (!testing::CanTrace()) {
    GTEST_SKIP() << "this system forbids tracing a child";
  }
  // Without the flush a crash after the rename may leave the name with no content.
  for (bool replacing : {false, true}) {
    SCOPED_TRACE(replacing ? "over an old file" : "a new file");
    fs::path target = folder / "list.kum";
    fs::remove(target);
    if (replacing) {
      testing::WriteBytes(target, "old");
    }
    std::vector<testing::SystemCall> calls;
    testing::ChildReport report = testing::TraceSystemCalls(
        [&] { return WriteFileAtomically(target, std::string(100000, 'x')).ok ? "ok" : "failed"; },
        calls);
    ASSERT_EQ(report.text, "ok");
    if (calls.empty()) {
      GTEST_SKIP() << "this system tells a tracer nothing of the calls";
    }
    auto isRename = [](long n) {
      return n == SYS_renameat || n == SYS_renameat2
#ifdef SYS_rename
             || n == SYS_rename
#endif
          ;
    };
    auto rename = std::find_if(calls.begin(), calls.end(),
                               [&](const testing::SystemCall& c) { return isRename(c.number); });
    ASSERT_NE(rename, calls.end()) << "no rename seen";
    // The content goes to the file written most before the rename (the
    // program's other writes are small); it must be flushed after its last write.
    struct Written {
      unsigned long long bytes = 0;
      bool flushed = false;
    };
    std::map<unsigned long long, Written> files;
    std::string seen;  // the calls before the rename, for the message
    for (auto call = calls.begin(); call != rename; ++call) {
      seen += " " + std::to_string(call->number) + "(" + std::to_string(call->args[0]) + ")";
      if (call->number == SYS_write || call->number == SYS_pwrite64) {
        files[call->args[0]].bytes += call->args[2];
        files[call->args[0]].flushed = false;
      } else if (call->number == SYS_fsync || call->number == SYS_fdatasync) {
        files[call->args[0]].flushed = true;
      } else if (call->number == SYS_close) {
        files.erase(call->args[0]);
      }
    }
    auto content = std::max_element(files.begin(), files.end(), [](const auto& a, const auto& b) {
      return a.second.bytes < b.second.bytes;
    });
    ASSERT_TRUE(content != files.end() && content->second.bytes >= 100000)
        << "the content was not written before the rename; calls:" << seen;
    EXPECT_TRUE(content->second.flushed)
        << "the temporary was renamed before it was flushed; calls:" << seen;
    EXPECT_EQ(Read(target), std::string(100000, 'x'));
  }
}

TEST_F(AtomicWrite, FollowsLinksToTheirFileEvenOneNotMadeYet) {
  struct Case {
    const char* what;
    std::vector<std::pair<fs::path, fs::path>> links;  // name, what it points to
    fs::path file;                                     // where the bytes must land
    bool exists;
  };
  fs::create_directories(folder / "sub");
  const Case cases[] = {
      {"a link to a file", {{"link.kum", "real.kum"}}, "real.kum", true},
      {"a dangling link", {{"link.kum", folder / "made.kum"}}, "made.kum", false},
      {"a dangling link into a subfolder", {{"link.kum", "sub/made.kum"}}, "sub/made.kum", false},
      {"a chain of links, the last one dangling",
       {{"link.kum", "hop.kum"}, {"hop.kum", "sub/../end.kum"}},
       "end.kum",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path file = folder / c.file;
    if (c.exists) {
      testing::WriteBytes(file, "old");
    }
    for (const auto& [name, to] : c.links) {
      fs::create_symlink(to, folder / name);
    }
    WriteResult result = WriteFileAtomically(folder / "link.kum", "new");
    EXPECT_TRUE(result.ok) << fs::path(result.reason);
    for (const auto& [name, to] : c.links) {
      EXPECT_TRUE(fs::is_symlink(folder / name)) << name;
      EXPECT_EQ(fs::read_symlink(folder / name), to);
    }
    EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
    EXPECT_EQ(Read(file), "new");
    for (const auto& [name, to] : c.links) {
      fs::remove(folder / name);
    }
    fs::remove(file);
  }
  fs::create_symlink("loop-b.kum", folder / "loop-a.kum");
  fs::create_symlink("loop-a.kum", folder / "loop-b.kum");
  EXPECT_FALSE(WriteFileAtomically(folder / "loop-a.kum", "new").ok);
  EXPECT_EQ(NamesInFolder(), (std::set<fs::path>{"loop-a.kum", "loop-b.kum", "sub"}));
}

TEST_F(AtomicWrite, NamesUpToTheFileSystemsLimitSave) {
  long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  ASSERT_GT(limit, 20);
  std::size_t most = static_cast<std::size_t>(limit);
  const std::string japanese = "ã";  // one character, three bytes
  std::string wide;
  while (wide.size() + japanese.size() + 4 <= most) {
    wide += japanese;
  }
  const std::string names[] = {
      std::string(most - 14, 'n') + ".kum",
      std::string(most - 5, 'n') + ".kum",
      std::string(most - 4, 'n') + ".kum",
      wide + ".kum",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    fs::path target = folder / name;
    ASSERT_TRUE(WriteFileAtomically(target, "first").ok);
    WriteResult second = WriteFileAtomically(target, "second");
    EXPECT_TRUE(second.ok) << fs::path(second.reason);
    EXPECT_EQ(Read(target), "second");
    EXPECT_EQ(NamesInFolder(), std::set<fs::path>{name});
    fs::remove(target);
  }
}

// What a killed save left is its own business: the next save of that file
// removes it, and leaves alone everything else, even a running save's.
TEST_F(AtomicWrite, TheNextSaveRemovesWhatAKilledSaveOfTheSameFileLeft) {
  if (!testing::CanTrace()) {
    GTEST_SKIP() << "this system forbids tracing a child";
  }
  fs::path target = folder / "list.kum";
  fs::path other = folder / "other.kum";
  testing::WriteBytes(target, "old");
  testing::WriteBytes(other, "other");
  const std::string lookalikes[] = {
      "list.kum~", ".list.kum.123456789", "list.kum.tmp", ".list.kum.tmp", ".kum-list.kum.tmp",
  };
  for (const std::string& name : lookalikes) {
    testing::WriteBytes(folder / name, name);
  }
  const std::string bytes(1 << 20, 'n');
  std::set<fs::path> ownLeftover = KillSaveOnceItsTemporaryIsMade(target, bytes);
  std::set<fs::path> othersLeftover = KillSaveOnceItsTemporaryIsMade(other, bytes);
  ASSERT_EQ(ownLeftover.size(), 1u);
  ASSERT_EQ(othersLeftover.size(), 1u);
  EXPECT_EQ(Read(target), "old");
  std::set<fs::path> expected = NamesInFolder();
  expected.erase(*ownLeftover.begin());

  ASSERT_TRUE(WriteFileAtomically(target, "new").ok);
  EXPECT_EQ(NamesInFolder(), expected);
  EXPECT_EQ(Read(target), "new");
  for (const std::string& name : lookalikes) {
    EXPECT_EQ(Read(folder / name), name);
  }

  // A save of the same file that is still writing keeps its temporary.
  bool tried = false;
  testing::ChildReport running = testing::TraceChild(
      [&] { return WriteFileAtomically(target, bytes).ok ? "ok" : "failed"; },
      [&] {
        std::set<fs::path> now = NamesInFolder();
        if (tried || now.size() == expected.size()) {
          return true;
        }
        for (const fs::path& name : now) {
          if (!expected.contains(name) && fs::file_size(folder / name) != 0) {
            tried = true;
            EXPECT_TRUE(WriteFileAtomically(target, "meanwhile").ok);
            EXPECT_TRUE(fs::exists(folder / name)) << "a running save's temporary was removed";
          }
        }
        return true;
      });
  EXPECT_TRUE(tried);
  EXPECT_EQ(running.text, "ok");
  EXPECT_EQ(Read(target), bytes);
  EXPECT_EQ(NamesInFolder(), expected);
}

// A file rewritten in place (another hard link) has its old content copied
// aside a piece at a time: the save runs with far less memory than the file's
// size, and the copy is removed after success.
TEST_F(AtomicWrite, InPlaceRewriteCopiesTheOldContentInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
#else
  constexpr off_t kOldSize = off_t{96} << 20;
  constexpr std::size_t kHeadroom = std::size_t{32} << 20;
  fs::path target = folder / "list.kum";
  ASSERT_TRUE(WriteFileAtomically(target, "").ok);
  ASSERT_EQ(truncate(target.c_str(), kOldSize), 0) << strerror(errno);
  fs::create_hard_link(target, folder / "other.kum");
  testing::ChildReport child = testing::RunInChild([&]() -> std::string {
    // The address space in use now, and a little more: never the old file's size.
    if (!testing::LimitAddressSpace(kHeadroom)) {
      return std::string("no limit: ") + strerror(errno);
    }
    try {
      WriteResult result = WriteFileAtomically(target, "new");
      return result.ok ? "ok" : fs::path(result.reason).string();
    } catch (const std::bad_alloc&) {
      return "out of memory";
    }
  });
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.text, "ok");
  EXPECT_TRUE(Read(folder / "other.kum") == "new");  // not the old megabytes printed
  EXPECT_EQ(NamesInFolder(), (std::set<fs::path>{"list.kum", "other.kum"}));
#endif
}

#endif

#ifdef _WIN32
// A file with a second hard link is rewritten in place, so that both names
// see the new list; the copy of its old content is gone after.
TEST_F(AtomicWrite, AFileWithAnotherHardLinkIsWrittenInPlace) {
  fs::path target = folder / "list.kum";
  fs::path other = folder / "other name.kum";
  testing::WriteBytes(target, "old list");
  ASSERT_TRUE(CreateHardLinkW(other.c_str(), target.c_str(), nullptr)) << GetLastError();
  WriteResult result = WriteFileAtomically(target, "the new, longer list");
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(Read(target), "the new, longer list");
  EXPECT_EQ(Read(other), "the new, longer list");
  EXPECT_EQ(FilesInFolder(), 2);
  EXPECT_EQ(result.written, IdentityOf(target));
  ASSERT_TRUE(WriteFileAtomically(other, "short").ok);
  EXPECT_EQ(Read(target), "short");
}

// The links a name of the file has, or 0 when it cannot be opened.
DWORD LinksOf(const fs::path& path) {
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  bool known = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
  }
  return known ? info.nNumberOfLinks : 0;
}

// Whether the file's access list is its own, not inherited, with one entry.
bool OwnersAlone(const fs::path& path) {
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &list, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descriptor, &control, &revision);
  bool alone = (control & SE_DACL_PROTECTED) != 0 && list != nullptr && list->AceCount == 1;
  LocalFree(descriptor);
  return alone;
}

// Whether an access list given to an open file reads back: Wine 8 takes the
// call and keeps the file's mode-made list.
bool AccessListsHold(const fs::path& folder) {
  fs::path probe = folder / "probe";
  testing::WriteBytes(probe, "");
  HANDLE file =
      CreateFileW(probe.c_str(), READ_CONTROL | WRITE_DAC, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL list = nullptr;
  if (file != INVALID_HANDLE_VALUE &&
      ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)", SDDL_REVISION_1,
                                                           &descriptor, nullptr) &&
      GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted)) {
    SetSecurityInfo(file, SE_FILE_OBJECT,
                    DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                    nullptr, list, nullptr);
  }
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
  }
  LocalFree(descriptor);
  bool hold = OwnersAlone(probe);
  SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
  fs::remove(probe);
  return hold;
}

// The old content is kept by giving the old file the version's name just
// before the rename: nothing copied, the version one file with one name,
// its owner's alone. A name taken is never written over; a file with another
// link keeps its version by the in-place rewrite's copy, moved.
TEST_F(AtomicWrite, TheOldContentIsKeptAsTheOldFileItself) {
  fs::path target = folder / "list.kum";
  fs::path versions = folder / "versions";
  fs::create_directories(versions);
  fs::path at = versions / "kept.kum";
  KeepReport first;
  ASSERT_TRUE(WriteFileAtomically(target, "first", {at}, first).ok);
  EXPECT_EQ(first.how, OldKept::None);
  EXPECT_TRUE(first.reason.empty());
  EXPECT_FALSE(fs::exists(at));

  std::optional<FileIdentity> old = IdentityOf(target);
  KeepReport linked;
  WriteResult second = WriteFileAtomically(target, "second", {at}, linked);
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(linked.how, OldKept::Linked);
  EXPECT_EQ(Read(at), "first");
  EXPECT_EQ(Read(target), "second");
  ASSERT_TRUE(old && IdentityOf(at));
  EXPECT_EQ(IdentityOf(at)->file, old->file) << "copied, not linked";
  EXPECT_EQ(LinksOf(at), 1u);
  EXPECT_EQ(LinksOf(target), 1u);
  if (AccessListsHold(folder)) {
    EXPECT_TRUE(OwnersAlone(at));
  } else {
    std::fprintf(stderr, "access lists do not read back here: the version's is not checked\n");
  }

  KeepReport taken;
  ASSERT_TRUE(WriteFileAtomically(target, "third", {at}, taken).ok);
  EXPECT_EQ(taken.how, OldKept::None);
  EXPECT_FALSE(taken.reason.empty());
  EXPECT_EQ(Read(at), "first");
  EXPECT_EQ(Read(target), "third");

  fs::path other = folder / "other.kum";
  ASSERT_TRUE(CreateHardLinkW(other.c_str(), target.c_str(), nullptr));
  KeepReport moved;
  ASSERT_TRUE(WriteFileAtomically(target, "fourth", {versions / "moved.kum"}, moved).ok);
  EXPECT_EQ(moved.how, OldKept::Moved);
  EXPECT_EQ(Read(versions / "moved.kum"), "third");
  EXPECT_EQ(Read(other), "fourth");
  EXPECT_EQ(NamesInFolder(), (std::set<fs::path>{"list.kum", "other.kum", "versions"}));
}

// A save killed between its link and its rename leaves the file a second name
// among the versions: the next save removes that name rather than take the
// file for one with other links and rewrite it, and the version with it.
TEST_F(AtomicWrite, ALinkThatAKilledSaveLeftIsRemovedByTheNextSave) {
  fs::path target = folder / "list.kum";
  fs::path versions = folder / "versions";
  fs::create_directories(versions);
  testing::WriteBytes(target, "old");
  fs::path left = versions / "list 2026-12-21 10-00-00.000 0badc0de.kum";
  ASSERT_TRUE(CreateHardLinkW(left.c_str(), target.c_str(), nullptr));
  std::optional<FileIdentity> old = IdentityOf(target);
  fs::path at = versions / "list 2026-12-21 10-00-01.000 0badc0de.kum";
  KeepReport kept;
  ASSERT_TRUE(WriteFileAtomically(target, "new", {at}, kept).ok);
  EXPECT_EQ(kept.how, OldKept::Linked);
  EXPECT_FALSE(fs::exists(left));
  EXPECT_EQ(Read(at), "old");
  EXPECT_EQ(Read(target), "new");
  ASSERT_TRUE(old && IdentityOf(target));
  EXPECT_NE(IdentityOf(target)->file, old->file) << "rewritten in place";
}

// A temporary a killed save left is removed by the next save of the same
// file, whatever its attributes; a look-alike of another file's is kept.
TEST_F(AtomicWrite, TheNextSaveRemovesAStaleTemporaryWhateverItsAttributes) {
  fs::path target = folder / "list.kum";
  fs::path other = folder / "other.kum";
  testing::WriteBytes(target, "old");
  struct Case {
    DWORD attributes;
    const char* what;
  };
  for (Case c : {Case{FILE_ATTRIBUTE_NORMAL, "plain"}, Case{FILE_ATTRIBUTE_READONLY, "read-only"},
                 Case{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, "read-only and hidden"}}) {
    SCOPED_TRACE(c.what);
    std::string own = SpareName(target, 0x1234abcd, kTemporaryKind);
    std::string others = SpareName(other, 0x1234abcd, kTemporaryKind);
    for (const std::string& name : {own, others}) {
      fs::path path = folder / name;
      testing::WriteBytes(path, "partial");
      ASSERT_TRUE(SetFileAttributesW(path.c_str(), c.attributes));
    }
    ASSERT_TRUE(WriteFileAtomically(target, "new").ok);
    EXPECT_FALSE(fs::exists(folder / own));
    EXPECT_TRUE(fs::exists(folder / others));
    EXPECT_EQ(Read(target), "new");
    SetFileAttributesW((folder / others).c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove(folder / others);
  }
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
