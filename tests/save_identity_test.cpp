// Saving keeps the file the same file: who owns it, who may read it, the
// other names it has, the place it is mounted. Several cases need a user
// other than root; they run in a child that takes on the user nobody.
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "entries/edit_commands.h"
#include "entries/entry_list.h"
#include "files/atomic_write.h"
#include "files/codepage.h"
#include "files/file_commands.h"
#include "tests/child_process.h"
#include "tests/fake_platform.h"
#include "tests/save_in_child.h"
#include "tests/test_files.h"

namespace kumo {
namespace {

using testing::ReadBytes;
using testing::SaveReport;
using testing::User;
using testing::WriteBytes;
namespace fs = std::filesystem;

constexpr gid_t kSharedGroup = 4242;  // any number serves: no name is needed to own a file
const std::string kOld = "\"old\",\"\",1\r\n";
const std::string kNew = "\"new\",\"\",1\r\n";

// The one-entry list "new".
Document NewList() {
  testing::FakePlatform ui;
  Document doc;
  AddEntry(doc, ui, u"new");
  return doc;
}

// Saves the new list over file, as user when given, after before.
SaveReport SaveNew(const fs::path& file, const std::optional<User>& user,
                   const std::function<void()>& before = {}) {
  return testing::SaveInChild(file, NewList(), [&]() -> std::string {
    if (before) {
      before();
    }
    if (user && !testing::Become(*user)) {
      return std::string("cannot become another user: ") + strerror(errno);
    }
    return {};
  });
}

struct Owner {
  uid_t uid;
  gid_t gid;
};

// Who saves, and the folder and the list file it finds.
struct Layout {
  const char* what;
  std::optional<User> saver;  // none: root
  Owner folderOwner;
  mode_t folderMode;
  Owner fileOwner;
  mode_t fileMode;
};

void SetOwner(const fs::path& path, Owner owner, mode_t mode) {
  ASSERT_EQ(chown(path.c_str(), owner.uid, owner.gid), 0) << strerror(errno);
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << strerror(errno);
}

struct stat StatOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

std::set<fs::path> NamesIn(const fs::path& folder) {
  std::set<fs::path> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename());
  }
  return names;
}

class SaveIdentity : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) {
      GTEST_SKIP() << "making files of other users needs root";
    }
    fs::permissions(temp.path, fs::perms(0755));
  }

  // A fresh folder as layout says, holding list.kum with the old list; gives the file.
  fs::path ListFile(const Layout& layout) {
    fs::path folder = temp.path / ("case" + std::to_string(folders++));
    fs::create_directories(folder);
    fs::path file = folder / "list.kum";
    WriteBytes(file, kOld);
    SetOwner(file, layout.fileOwner, layout.fileMode);
    SetOwner(folder, layout.folderOwner, layout.folderMode);
    return file;
  }

  testing::TempFolder temp;
  int folders = 0;
  User nobody = testing::Nobody();
  Owner root{0, 0};
  Owner nobodys{nobody.uid, nobody.gid};
};

// Owner, group and mode stay whoever saves and whichever way the file is written.
TEST_F(SaveIdentity, FileKeepsItsModeOwnerAndGroup) {
  User member = testing::Nobody({kSharedGroup});
  const Layout cases[] = {
      {"another user's file saved by root", std::nullopt, root, 0755, nobodys, 0640},
      {"an unusual mode", std::nullopt, root, 0755, root, 0604},
      {"a group-shared file saved by a member of the group",
       member,
       {0, kSharedGroup},
       0770,
       {0, kSharedGroup},
       0660},
      {"the saver's own file in another of its groups",
       member,
       {0, kSharedGroup},
       0770,
       {nobody.uid, kSharedGroup},
       0640},
      {"the saver's file in a folder it cannot write", nobody, root, 0755, nobodys, 0644},
  };
  for (const Layout& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path file = ListFile(c);
    fs::path folder = file.parent_path();
    // The user's own cache folder, for a copy that cannot go beside the file.
    fs::path cache = folder.string() + "-cache";
    fs::create_directories(cache);
    Owner saverOwner = c.saver ? Owner{c.saver->uid, c.saver->gid} : root;
    SetOwner(cache, saverOwner, 0700);
    SaveReport report = SaveNew(file, c.saver, [&] { setenv("XDG_CACHE_HOME", cache.c_str(), 1); });
    EXPECT_EQ(report.messages, std::vector<std::u16string>{});
    EXPECT_EQ(report.hasfile, 1);
    EXPECT_EQ(ReadBytes(file), kNew);
    struct stat st = StatOf(file);
    EXPECT_EQ(st.st_uid, c.fileOwner.uid);
    EXPECT_EQ(st.st_gid, c.fileOwner.gid);
    EXPECT_EQ(st.st_mode & 07777, c.fileMode) << std::oct << (st.st_mode & 07777);
    EXPECT_EQ(NamesIn(folder), std::set<fs::path>{"list.kum"});
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(cache)) {
      EXPECT_FALSE(entry.is_regular_file()) << "a copy stayed: " << entry.path();
    }
  }
}

TEST_F(SaveIdentity, OtherHardLinksSeeTheSavedList) {
  fs::path file = ListFile({"links", std::nullopt, root, 0755, root, 0644});
  fs::path folder = file.parent_path();
  fs::create_directories(folder / "elsewhere");
  fs::create_hard_link(file, folder / "same.kum");
  fs::create_hard_link(file, folder / "elsewhere" / "list.kum");
  ino_t inode = StatOf(file).st_ino;
  SaveReport report = SaveNew(file, std::nullopt);
  EXPECT_TRUE(report.messages.empty());
  for (const fs::path& name : {file, folder / "same.kum", folder / "elsewhere" / "list.kum"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadBytes(name), kNew);
    EXPECT_EQ(StatOf(name).st_ino, inode);
    EXPECT_EQ(StatOf(name).st_nlink, 3u);
  }
  EXPECT_EQ(NamesIn(folder), (std::set<fs::path>{"elsewhere", "list.kum", "same.kum"}));
}

// Killed after it gave its temporary to the owner of the file it saves, a
// save by root leaves a file that is not root's: the next save removes it still.
TEST_F(SaveIdentity, NextSaveRemovesTheTemporaryOfAKilledSaveOfAnotherUsersFile) {
  if (!testing::CanTrace()) {
    GTEST_SKIP() << "this system forbids tracing a child";
  }
  fs::path file = ListFile({"leftover", std::nullopt, root, 0755, nobodys, 0644});
  fs::path folder = file.parent_path();
  bool killed = false;
  testing::TraceChild([&] { return WriteFileAtomically(file, kNew).ok ? "ok" : "failed"; },
                      [&] {
                        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
                          struct stat st {};
                          killed |= entry.path() != file && lstat(entry.path().c_str(), &st) == 0 &&
                                    st.st_uid == nobody.uid;
                        }
                        return !killed;
                      });
  ASSERT_TRUE(killed);
  EXPECT_EQ(NamesIn(folder).size(), 2u);
  EXPECT_EQ(ReadBytes(file), kOld);
  SaveReport report = SaveNew(file, std::nullopt);
  EXPECT_TRUE(report.messages.empty());
  EXPECT_EQ(ReadBytes(file), kNew);
  EXPECT_EQ(StatOf(file).st_uid, nobody.uid);
  EXPECT_EQ(NamesIn(folder), std::set<fs::path>{"list.kum"});
}

// A file the saver may not write is refused with the failure message, even
// where the folder would let it be replaced, and even for root when nobody
// has the right to write it.
TEST_F(SaveIdentity, FileTheSaverMayNotWriteIsRefused) {
  const Layout cases[] = {
      {"a read-only file of root's own", std::nullopt, root, 0755, root, 0444},
      {"another user's file no one may write, saved by root", std::nullopt, root, 0755, nobodys,
       0400},
      {"root's file in a folder anyone may write", nobody, root, 0777, root, 0644},
  };
  for (const Layout& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path file = ListFile(c);
    ino_t inode = StatOf(file).st_ino;
    SaveReport report = SaveNew(file, c.saver);
    EXPECT_EQ(report.messages,
              std::vector<std::u16string>{u"保存できませんでした。\r\n" + file.u16string() +
                                          u"\r\n" + fs::path(strerror(EACCES)).u16string()});
    EXPECT_EQ(report.hasfile, 1);
    EXPECT_EQ(ReadBytes(file), kOld);
    EXPECT_EQ(StatOf(file).st_ino, inode);
    EXPECT_EQ(StatOf(file).st_mode & 07777, c.fileMode);
    EXPECT_EQ(NamesIn(file.parent_path()), std::set<fs::path>{"list.kum"});
  }
}

// A link in a sticky folder that anyone may write (such as /tmp) is followed
// only where the kernel's protected_symlinks rule would follow it: when the
// saver owns the link, or the folder's owner does. Elsewhere links are
// followed. Root is held to the rule too, and the rule holds whether or not
// the kernel applies it itself.
TEST_F(SaveIdentity, LinksAreFollowedOnlyWhereTheKernelsRuleWouldFollowThem) {
  constexpr uid_t kThirdUser = 4243;
  struct Case {
    const char* what;
    std::optional<User> saver;  // none: root
    Owner folderOwner;
    mode_t folderMode;
    uid_t linkOwner;
    bool followed;
  };
  const Case cases[] = {
      {"another user's link in a sticky folder anyone may write, saved by root", std::nullopt, root,
       01777, nobody.uid, false},
      {"a third user's link there, saved by a user", nobody, root, 01777, kThirdUser, false},
      {"the saver's own link there", nobody, root, 01777, nobody.uid, true},
      {"root's own link there, saved by root", std::nullopt, root, 01777, 0, true},
      {"a link of the folder's owner", std::nullopt, nobodys, 01777, nobody.uid, true},
      {"another user's link in a folder anyone may write, not sticky", std::nullopt, root, 0777,
       nobody.uid, true},
      {"another user's link in a sticky folder only its group may write", std::nullopt, root, 01775,
       nobody.uid, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path folder = temp.path / ("case" + std::to_string(folders++));
    fs::path theirs = folder.string() + "-theirs";
    fs::create_directories(folder);
    fs::create_directories(theirs);
    fs::path target = theirs / "their.kum";
    WriteBytes(target, kOld);
    SetOwner(target, nobodys, 0666);
    fs::path file = folder / "list.kum";
    fs::create_symlink(target, file);
    ASSERT_EQ(lchown(file.c_str(), c.linkOwner, 0), 0) << strerror(errno);
    SetOwner(folder, c.folderOwner, c.folderMode);
    SaveReport report = SaveNew(file, c.saver);
    if (c.followed) {
      EXPECT_EQ(report.messages, std::vector<std::u16string>{});
      EXPECT_EQ(ReadBytes(target), kNew);
    } else {
      EXPECT_EQ(report.messages,
                std::vector<std::u16string>{u"保存できませんでした。\r\n" + file.u16string() +
                                            u"\r\n" + fs::path(strerror(EACCES)).u16string()});
      EXPECT_EQ(ReadBytes(target), kOld);
    }
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(NamesIn(folder), std::set<fs::path>{"list.kum"});
    EXPECT_EQ(NamesIn(theirs), std::set<fs::path>{"their.kum"});
  }
}

// The saver's file in a folder it cannot write is rewritten in place, its old
// content copied into a private folder first. When every write into the file
// fails, the old content stays in that copy and the message says where.
TEST_F(SaveIdentity, CopyThatCannotGoBesideTheFileGoesToAPrivateFolder) {
  struct Case {
    const char* what;
    bool withCache;  // else neither a cache folder nor a home: the system's temporary folder
  };
  const Case cases[] = {{"the user's cache folder", true}, {"a fresh temporary folder", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path file = ListFile({c.what, nobody, root, 0755, nobodys, 0644});
    fs::path privateRoot = file.parent_path().string() + "-private";
    fs::create_directories(privateRoot);
    SetOwner(privateRoot, nobodys, 0700);
    SaveReport report = SaveNew(file, nobody, [&] {
      if (c.withCache) {
        setenv("XDG_CACHE_HOME", privateRoot.c_str(), 1);
      } else {
        unsetenv("XDG_CACHE_HOME");
        setenv("HOME", "/nonexistent", 1);
        setenv("TMPDIR", privateRoot.c_str(), 1);
      }
      // The file is rewritten with pwrite; the copy is made with write.
      testing::FailSystemCall(SYS_pwrite64, EIO);
    });
    std::vector<fs::path> copies;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(privateRoot)) {
      if (entry.is_regular_file()) {
        copies.push_back(entry.path());
      }
    }
    ASSERT_EQ(copies.size(), 1u);
    const fs::path& copy = copies[0];
    EXPECT_EQ(report.messages,
              std::vector<std::u16string>{u"保存できませんでした。\r\n" + file.u16string() +
                                          u"\r\n" + fs::path(strerror(EIO)).u16string() +
                                          u"\r\n元の内容は次のファイルに残してあります。\r\n" +
                                          copy.u16string()});
    EXPECT_EQ(ReadBytes(copy), kOld);
    EXPECT_EQ(StatOf(copy).st_uid, nobody.uid);
    EXPECT_EQ(StatOf(copy).st_mode & 0777, 0600u);
    EXPECT_EQ(StatOf(copy.parent_path()).st_mode & 0077, 0u) << "the copy's folder is private";
    EXPECT_EQ(ReadBytes(file), kOld);
    EXPECT_EQ(NamesIn(file.parent_path()), std::set<fs::path>{"list.kum"});
  }
}

// A file mounted over list.kum cannot be renamed over: its own content is rewritten.
TEST_F(SaveIdentity, BindMountedFileIsWrittenWhereItIsMounted) {
  fs::path file = ListFile({"mounted", std::nullopt, root, 0755, root, 0644});
  fs::path folder = file.parent_path();
  fs::path source = temp.path / "source.kum";
  WriteBytes(source, kOld);
  WriteBytes(file, "under the mount");
  std::string skip;
  testing::ChildReport child = testing::RunInChild([&]() -> std::string {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr)) {
      return std::string("skip: no private mount namespace here: ") + strerror(errno);
    }
    if (mount(source.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      return std::string("skip: cannot bind-mount a file: ") + strerror(errno);
    }
    SaveReport report = SaveNew(file, std::nullopt);
    std::string seen = ReadBytes(file);
    return std::string(report.ran ? "" : "not run ") + std::to_string(report.messages.size()) +
           " " + (seen == kNew ? "new" : "old");
  });
  ASSERT_TRUE(child.exited);
  if (child.text.starts_with("skip")) {
    GTEST_SKIP() << child.text;
  }
  EXPECT_EQ(child.text, "0 new") << "messages, and what the mounted name shows";
  EXPECT_EQ(ReadBytes(source), kNew);
  EXPECT_EQ(ReadBytes(file), "under the mount");
  EXPECT_EQ(NamesIn(folder), std::set<fs::path>{"list.kum"});
}

}  // namespace
}  // namespace kumo
