// The earlier version a save keeps: the old file itself given a name among the
// versions where the system allows, the in-place rewrite's copy moved there,
// else a copy made a piece at a time; never the old content read into memory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "entries/edit_commands.h"
#include "files/atomic_write.h"
#include "files/file_commands.h"
#include "tests/child_process.h"
#include "tests/fake_platform.h"
#include "tests/test_files.h"

namespace kumo {
namespace {

using testing::FakePlatform;
using testing::ReadBytes;
using testing::WriteBytes;
namespace fs = std::filesystem;

const std::string kOld = "\"old\",\"a comment\",1\r\n\"older\",\"\",1\r\n";

struct stat StatOf(const fs::path& file) {
  struct stat st {};
  EXPECT_EQ(stat(file.c_str(), &st), 0) << file << ": " << strerror(errno);
  return st;
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  if (fs::is_directory(folder)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      files.push_back(entry.path());
    }
  }
  return files;
}

// A link made in a child fails as it does across file systems.
bool LinksFailAcrossFileSystems() {
#ifdef SYS_link
  if (!testing::FailSystemCall(SYS_link, EXDEV)) {
    return false;
  }
#endif
  return testing::FailSystemCall(SYS_linkat, EXDEV);
}

// A folder for versions on another file system than folder, or empty.
fs::path OtherFileSystemThan(const fs::path& folder) {
  struct stat here {};
  struct stat shm {};
  if (stat(folder.c_str(), &here) != 0 || stat("/dev/shm", &shm) != 0 ||
      here.st_dev == shm.st_dev || access("/dev/shm", W_OK) != 0) {
    return {};
  }
  std::string made = "/dev/shm/kumomaru-versions-XXXXXX";
  return mkdtemp(made.data()) != nullptr ? fs::path(made) : fs::path();
}

class KeptVersion : public ::testing::Test {
 protected:
  void SetUp() override {
    root = temp.path;
    versions = root / "data" / "kumomaru" / "versions";
    fs::create_directories(versions);
    fs::permissions(versions, fs::perms::owner_all);
    file = root / "list.kum";
  }
  void TearDown() override {
    if (!otherVersions.empty()) {
      fs::remove_all(otherVersions);
    }
  }

  // Saves a new list over file through Save, with versions kept in folder,
  // in a child where setUp runs first (a system call made to fail).
  testing::ChildReport SaveNewList(
      const fs::path& folder, const std::function<bool()>& setUp = [] { return true; }) {
    return testing::RunInChild([&]() -> std::string {
      if (!setUp()) {
        return "not set up";
      }
      FakePlatform ui;
      ui.versionsFolder = folder;
      Document doc;
      AddEntry(doc, ui, u"new");
      FileDialogState dialog{file};
      doc.hasfile = 1;
      Save(doc, dialog, ui);
      std::string told;
      for (const auto& message : ui.messages) {
        told += fs::path(message.text).string() + "\n";
      }
      return (doc.hasfile == 1 ? "saved\n" : "not saved\n") + told;
    });
  }

  testing::TempFolder temp;
  fs::path root;
  fs::path versions;
  fs::path otherVersions;
  fs::path file;
};

// Each way of saving keeps exactly the old bytes, readable by the user alone,
// and leaves the live file its own mode and the new content: a rename links
// the old file itself, an in-place rewrite moves its copy, and where no link
// can be made the old content is copied.
TEST_F(KeptVersion, HoldsTheOldBytesWhicheverWayTheSaveWent) {
  struct Case {
    const char* name;
    bool hardLinked;   // the file has another name: written in place
    bool throughLink;  // saved through a symbolic link to the file
    bool linksFail;    // links fail as across file systems
    bool otherFs;      // the versions folder on another file system
    bool sameInode;    // the version is the old file itself
  };
  const Case cases[] = {
      {"rename", false, false, false, false, true},
      {"in place", true, false, false, false, false},
      {"through a symbolic link", false, true, false, false, true},
      {"no link possible", false, false, true, false, false},
      {"in place, no link possible", true, false, true, false, false},
      {"versions on another file system", false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder place;
    root = place.path;
    versions = root / "versions";
    fs::path real = root / "lists" / "list.kum";
    fs::create_directories(real.parent_path());
    file = c.throughLink ? root / "link.kum" : real;
    if (c.throughLink) {
      fs::create_symlink(real, file);
    }
    WriteBytes(real, kOld);
    chmod(real.c_str(), 0644);
    if (c.hardLinked) {
      fs::create_hard_link(real, root / "lists" / "other.kum");
    }
    fs::path folder = versions;
    if (c.otherFs) {
      otherVersions = OtherFileSystemThan(root);
      if (otherVersions.empty()) {
        std::fprintf(stderr, "no second file system at hand: case skipped\n");
        continue;
      }
      folder = otherVersions / "versions";
    }
    struct stat old = StatOf(real);

    testing::ChildReport child = SaveNewList(
        folder, c.linksFail ? LinksFailAcrossFileSystems : +[] { return true; });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.text, "saved\n");

    std::vector<fs::path> kept = FilesIn(folder);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(kept[0]), kOld);
    struct stat version = StatOf(kept[0]);
    EXPECT_EQ(version.st_mode & 07777, 0600u);
    EXPECT_EQ(version.st_nlink, 1u);
    EXPECT_EQ(version.st_uid, geteuid());
    EXPECT_EQ(version.st_ino == old.st_ino && version.st_dev == old.st_dev, c.sameInode);

    struct stat live = StatOf(real);
    EXPECT_EQ(ReadBytes(real), "\"new\",\"\",1\r\n");
    EXPECT_EQ(live.st_mode & 07777, 0644u);
    EXPECT_EQ(live.st_uid, old.st_uid);
    EXPECT_EQ(live.st_gid, old.st_gid);
    EXPECT_EQ(live.st_ino == old.st_ino, c.hardLinked);
    EXPECT_TRUE(!c.throughLink || fs::is_symlink(file));
    if (c.hardLinked) {
      EXPECT_EQ(ReadBytes(root / "lists" / "other.kum"), "\"new\",\"\",1\r\n");
    }
    // Nothing left beside the file: no temporary, no copy of the in-place rewrite.
    EXPECT_EQ(FilesIn(real.parent_path()).size(), c.hardLinked ? 2u : 1u);
    if (!otherVersions.empty()) {
      fs::remove_all(otherVersions);
      otherVersions.clear();
    }
  }
}

// The writer says how it kept the old content; a new file has none to keep.
TEST_F(KeptVersion, TheWriterSaysHowItKeptTheOldContent) {
  fs::path at = versions / "kept.kum";
  KeepReport report;
  ASSERT_TRUE(WriteFileAtomically(file, "first", {at}, report).ok);
  EXPECT_EQ(report.how, OldKept::None);
  EXPECT_TRUE(report.reason.empty());
  EXPECT_FALSE(fs::exists(at));

  ASSERT_TRUE(WriteFileAtomically(file, "second", {at}, report).ok);
  EXPECT_EQ(report.how, OldKept::Linked);
  EXPECT_EQ(ReadBytes(at), "first");

  // A name already taken is never written over; the save goes on.
  KeepReport taken;
  ASSERT_TRUE(WriteFileAtomically(file, "third", {at}, taken).ok);
  EXPECT_EQ(taken.how, OldKept::None);
  EXPECT_EQ(taken.reason, fs::path(strerror(EEXIST)).u16string());
  EXPECT_EQ(ReadBytes(at), "first");
  EXPECT_EQ(ReadBytes(file), "third");

  fs::create_hard_link(file, root / "other.kum");
  KeepReport moved;
  ASSERT_TRUE(WriteFileAtomically(file, "fourth", {versions / "moved.kum"}, moved).ok);
  EXPECT_EQ(moved.how, OldKept::Moved);
  EXPECT_EQ(ReadBytes(versions / "moved.kum"), "third");
  EXPECT_EQ(ReadBytes(root / "other.kum"), "fourth");
}

// A save killed between its link and its rename leaves the file a second name
// among the versions: the next save removes that name rather than take the
// file for one with other links and rewrite it, and the version with it.
TEST_F(KeptVersion, ALinkThatAKilledSaveLeftIsRemovedByTheNextSave) {
  WriteBytes(file, kOld);
  fs::path left = versions / "list 2026-12-21 10-00-00.000 0badc0de.kum";
  fs::create_hard_link(file, left);
  ino_t old = StatOf(file).st_ino;
  testing::ChildReport child = SaveNewList(versions);
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.text, "saved\n");
  EXPECT_NE(StatOf(file).st_ino, old) << "rewritten in place";
  EXPECT_FALSE(fs::exists(left));
  std::vector<fs::path> kept = FilesIn(versions);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadBytes(kept[0]), kOld);
  EXPECT_EQ(StatOf(kept[0]).st_ino, old);
}

// Where neither a link nor a copy can be made, the save goes on and says so once.
TEST_F(KeptVersion, AVersionThatFailsNeverStopsTheSave) {
  WriteBytes(file, kOld);
  testing::ChildReport child = SaveNewList(versions, [] {
    return LinksFailAcrossFileSystems() && testing::FailSystemCall(SYS_copy_file_range, EIO);
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(
      child.text,
      "saved\n" +
          fs::path(u"保存する前の内容を以前の版として残せませんでした。保存はそのまま続けます。"
                   u"\r\n")
              .string() +
          versions.string() + "\r\n" + strerror(EIO) + "\n");
  EXPECT_EQ(ReadBytes(file), "\"new\",\"\",1\r\n");
  EXPECT_TRUE(FilesIn(versions).empty());
}

// A large old file is kept, copied where it cannot be linked, without its
// content ever in memory: the save runs under an address-space limit far
// below the file's size.
TEST_F(KeptVersion, ALargeOldFileIsKeptInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
#else
  constexpr off_t kOldSize = off_t{96} << 20;
  constexpr std::size_t kHeadroom = std::size_t{32} << 20;
  WriteBytes(file, "\"large\",\"");
  ASSERT_EQ(truncate(file.c_str(), kOldSize), 0) << strerror(errno);
  testing::ChildReport child = SaveNewList(versions, [] {
    return testing::LimitAddressSpace(kHeadroom) && LinksFailAcrossFileSystems();
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.text, "saved\n");
  std::vector<fs::path> kept = FilesIn(versions);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(fs::file_size(kept[0]), static_cast<std::uintmax_t>(kOldSize));
  EXPECT_EQ(ReadBytes(file), "\"new\",\"\",1\r\n");
#endif
}

}  // namespace
}  // namespace kumo
