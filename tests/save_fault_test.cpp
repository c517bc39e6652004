// Saves that fail or are killed partway must leave the previous file as it was.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#ifdef _WIN32
#include "platform/win32_api.h"
#else
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "entries/entry_list.h"
#include "files/atomic_write.h"
#include "files/codepage.h"
#include "files/file_commands.h"
#include "files/list_file.h"
#include "files/spare_name.h"
#include "tests/fake_platform.h"
#include "tests/test_files.h"
#ifndef _WIN32
#include "tests/child_process.h"
#include "tests/save_in_child.h"
#endif

namespace kumo {
namespace {

using testing::FakePlatform;
using testing::ReadBytes;
using testing::WriteBytes;
namespace fs = std::filesystem;

[[maybe_unused]] std::u16string Widen(const std::string& ascii) {
  return {ascii.begin(), ascii.end()};
}

// count entries of about width characters each, with a comment each.
Document MakeList(int count, int width, char16_t fill) {
  Document doc;
  for (int i = 0; i < count; ++i) {
    doc.items.push_back(std::u16string(static_cast<std::size_t>(width), fill));
    doc.komento.push_back(u"comment\r\nline 2");
  }
  doc.selection = count > 0 ? 0 : -1;
  return doc;
}

std::string FileOf(const Document& doc) {
  std::vector<ListRecord> records;
  for (std::size_t i = 0; i < doc.items.size(); ++i) {
    records.push_back({doc.items[i], doc.komento[i]});
  }
  return Joined(EncodeList(records));
}

#ifndef _WIN32
// In a child: a file-size limit that stands in for a full disk.
std::string LimitFileSize() {
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{4096, 4096};
  return setrlimit(RLIMIT_FSIZE, &limit) == 0 ? "" : "no file-size limit";
}

#endif

class SaveFault : public ::testing::Test {
 protected:
  void SetUp() override {
    root = temp.path;
    file = root / "list.kum";
    old = FileOf(MakeList(3, 10, u'o'));
    WriteBytes(file, old);
  }

  // Only the list file itself is in the folder: no temporary was left behind.
  void ExpectNoTemporary() {
    std::vector<fs::path> names;
    for (const fs::directory_entry& e : fs::directory_iterator(root)) {
      names.push_back(e.path().filename());
    }
    EXPECT_EQ(names, std::vector<fs::path>{"list.kum"});
  }

  // The one message of a failed save of file: its first line, the name, then details.
  std::vector<std::u16string> SaveFailed(const std::vector<std::u16string>& details) const {
    std::u16string text = u"保存できませんでした。\r\n" + file.u16string();
    for (const std::u16string& line : details) {
      text += u"\r\n" + line;
    }
    return {text};
  }

  testing::TempFolder temp;
  fs::path root;
  fs::path file;
  std::string old;
};

// Windows has no per-process file-size limit, no permission bits that stop a
// folder's owner, and no second names that make a save write in place.
#ifndef _WIN32
// A file-size limit stands in for a full disk: the write stops partway.
TEST_F(SaveFault, WriteCutOffPartwayLeavesTheOldFile) {
  testing::SaveReport report = testing::SaveInChild(file, MakeList(2000, 100, u'n'), LimitFileSize);
  EXPECT_EQ(report.hasfile, 1) << "hasfile as it was";
  EXPECT_EQ(report.messages, SaveFailed({Widen(strerror(EFBIG))}));
  EXPECT_EQ(ReadBytes(file), old);
  ExpectNoTemporary();
}

TEST_F(SaveFault, FolderThatTakesNoFilesLeavesTheOldFile) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "root writes into read-only folders; the size-limit case covers the fault";
  }
  fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec);
  FakePlatform ui;
  Document doc = MakeList(5, 10, u'n');
  doc.hasfile = 1;
  FileDialogState dialog{file};
  Save(doc, dialog, ui);
  EXPECT_EQ(ui.MessageTexts(), SaveFailed({Widen(strerror(EACCES))}));
  EXPECT_EQ(doc.hasfile, 1);
  fs::permissions(root, fs::perms::owner_all);
  EXPECT_EQ(ReadBytes(file), old);
  ExpectNoTemporary();
}

// A second name for the file makes Save rewrite it in place, behind a copy
// of the old content.
class InPlaceFault : public SaveFault {
 protected:
  void SetUp() override {
    SaveFault::SetUp();
    fs::create_directories(root / "elsewhere");
    link = root / "elsewhere" / "list.kum";
    fs::create_hard_link(file, link);
  }

  // Names in the file's folder other than the file and the second link's folder.
  std::vector<fs::path> Others() {
    std::vector<fs::path> names;
    for (const fs::directory_entry& e : fs::directory_iterator(root)) {
      if (e.path() != file && e.path() != root / "elsewhere") {
        names.push_back(e.path());
      }
    }
    return names;
  }

  fs::path link;
};

// The write stops partway at a size limit: the old content is put back, and
// the copy is gone again.
TEST_F(InPlaceFault, WriteCutOffPartwayPutsTheOldContentBack) {
  testing::SaveReport report = testing::SaveInChild(file, MakeList(2000, 100, u'n'), LimitFileSize);
  EXPECT_EQ(report.hasfile, 1);
  EXPECT_EQ(report.messages, SaveFailed({Widen(strerror(EFBIG))}));
  EXPECT_EQ(ReadBytes(file), old);
  EXPECT_EQ(fs::hard_link_count(file), 2u);
  EXPECT_EQ(Others(), std::vector<fs::path>{});
}

// Every write into the file fails, so the old content cannot be put back
// either: the message says where its copy is, and the copy holds it whole.
TEST_F(InPlaceFault, WriteThatCannotBeUndoneNamesTheCopy) {
  // The file is rewritten with pwrite; the copy is made with write.
  testing::SaveReport report = testing::SaveInChild(file, MakeList(2000, 100, u'n'), [] {
    return testing::FailSystemCall(SYS_pwrite64, EIO) ? "" : "no system call filter";
  });
  std::vector<fs::path> copies = Others();
  ASSERT_EQ(copies.size(), 1u) << "the copy of the old content";
  EXPECT_EQ(report.hasfile, 1);
  EXPECT_EQ(report.messages,
            SaveFailed({Widen(strerror(EIO)), u"元の内容は次のファイルに残してあります。",
                        copies[0].u16string()}));
  EXPECT_EQ(ReadBytes(copies[0]), old);
  EXPECT_EQ(fs::status(copies[0]).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// Killed as soon as the file's content is no longer the old one (its size
// tells, the new content being longer), the old content is whole beside it.
TEST_F(InPlaceFault, KillDuringTheWriteLeavesTheOldContentBeside) {
  if (!testing::CanTrace()) {
    GTEST_SKIP() << "this system forbids tracing a child";
  }
  old = std::string(1 << 20, 'o');
  WriteBytes(file, old);
  bool killed = false;
  testing::TraceChild(
      [&] { return WriteFileAtomically(file, std::string(2 << 20, 'n')).ok ? "ok" : "failed"; },
      [&] {
        killed = fs::file_size(file) != old.size();
        return !killed;
      });
  ASSERT_TRUE(killed);
  std::vector<fs::path> copies = Others();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ReadBytes(copies[0]), old);
}

// Open of a file that a killed in-place save cut names the whole old copy it
// left, beside the file or in the user's cache folder.
TEST_F(InPlaceFault, OpenOfAFileCutByAKilledSaveNamesTheOldCopy) {
  if (!testing::CanTrace()) {
    GTEST_SKIP() << "this system forbids tracing a child";
  }
  old = FileOf(MakeList(3000, 100, u'o'));
  WriteBytes(file, old);
  std::string shorter = FileOf(MakeList(2000, 77, u'n'));
  bool killed = false;
  testing::TraceChild([&] { return WriteFileAtomically(file, shorter).ok ? "ok" : "failed"; },
                      [&] {
                        // Killed once the new content is written over the old but
                        // the file is not cut to it yet: the old records' tail,
                        // cut in the middle of one, follows the new ones.
                        killed =
                            fs::file_size(file) == old.size() && ReadBytes(file).starts_with("\"n");
                        return !killed;
                      });
  ASSERT_TRUE(killed);
  std::vector<fs::path> copies = Others();
  ASSERT_EQ(copies.size(), 1u);
  // A copy a killed save left in the cache folder is named too, the newer first.
  fs::path cache = root / "cache";
  fs::create_directories(cache / "kumomaru");
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  fs::path cached = cache / "kumomaru" / SpareName(file, 0x1234abcd, kCopyKind);
  WriteBytes(cached, old);

  const std::u16string notice =
      u"このファイルの保存が途中で止まったことがあります。元の内容は次のファイルに残っています"
      u"（不要になったら削除してください）。";
  const std::u16string names = cached.u16string() + u"\r\n" + copies[0].u16string();

  // The new records and the old ones' tail read as a list: told all the same.
  FakePlatform ui;
  Document doc;
  FileDialogState dialog;
  OpenListFile(doc, dialog, ui, file);
  EXPECT_EQ(ui.MessageTexts(),
            std::vector<std::u16string>{notice + u"\r\n" + file.u16string() + u"\r\n" + names});
  // Cut inside a record, the file fails to read, and the message ends with them.
  fs::resize_file(file, ReadBytes(file).rfind("\"ooooo") + 10);
  FakePlatform cut;
  OpenListFile(doc, dialog, cut, file);
  unsetenv("XDG_CACHE_HOME");
  ASSERT_EQ(cut.messages.size(), 1u);
  std::u16string text = cut.messages[0].text;
  EXPECT_TRUE(text.starts_with(u"ファイルを読み込めませんでした。\r\n" + file.u16string()));
  EXPECT_TRUE(text.ends_with(u"\r\n" + notice + u"\r\n" + names)) << ::testing::PrintToString(text);
  EXPECT_EQ(doc.hasfile, 0);
}

#endif

// The two versions a killed saver alternates between.
std::string FirstVersion() {
  return std::string(8u << 20, 'a');
}

std::string SecondVersion() {
  return std::string(4u << 20, 'b') + "\r\n";
}

[[noreturn]] void SaveBothVersionsForever(const fs::path& file) {
  const std::string first = FirstVersion();
  const std::string second = SecondVersion();
  for (;;) {
    WriteFileAtomically(file, second);
    WriteFileAtomically(file, first);
  }
}

#ifdef _WIN32
// This test program run again as the saver to kill: the argument, the file
// and the name of the event it sets once it runs.
constexpr std::string_view kSaverArgument = "--save-until-killed";

// A saver process started from this program's own file.
struct Saver {
  Saver(const fs::path& file, int round) {
    std::wstring event =
        L"kumomaru-saver-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(round);
    started = CreateEventW(nullptr, TRUE, FALSE, event.c_str());
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring argument(kSaverArgument.begin(), kSaverArgument.end());
    std::wstring command =
        L"\"" + std::wstring(self) + L"\" " + argument + L" \"" + file.wstring() + L"\" " + event;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    running = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process) != 0;
  }
  ~Saver() {
    if (running) {
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
    CloseHandle(started);
  }
  Saver(const Saver&) = delete;
  Saver& operator=(const Saver&) = delete;

  HANDLE started = nullptr;
  PROCESS_INFORMATION process{};
  bool running = false;
};
#endif

// Killed at any moment while replacing the file again and again, the file
// holds one version whole: never a mixture, a truncation or nothing; and the
// next save removes the temporary a killed one left.
TEST_F(SaveFault, KillDuringWriteLeavesOneWholeFile) {
  const std::string first = FirstVersion();
  const std::string second = SecondVersion();
  WriteBytes(file, first);
  int secondSeen = 0;
  const int rounds = 20;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
#ifdef _WIN32
    Saver saver(file, round);
    ASSERT_TRUE(saver.running) << GetLastError();
    // Starting a process takes long and varies, so the clock starts once it runs.
    ASSERT_EQ(WaitForSingleObject(saver.started, 30000), WAIT_OBJECT_0);
    Sleep(static_cast<DWORD>(2 + 3 * round));
    ASSERT_TRUE(TerminateProcess(saver.process.hProcess, 9));
    ASSERT_EQ(WaitForSingleObject(saver.process.hProcess, 30000), WAIT_OBJECT_0);
#else
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SaveBothVersionsForever(file);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2 + 3 * round));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
#endif
    std::string now = ReadBytes(file);
    EXPECT_TRUE(now == first || now == second) << now.size() << " bytes";
    secondSeen += now == second;
    ASSERT_TRUE(WriteFileAtomically(file, now).ok);
    ExpectNoTemporary();
  }
  std::cout << "killed " << rounds << " times; the file held the second version " << secondSeen
            << " times\n";
}

}  // namespace
}  // namespace kumo

#ifdef _WIN32
// The saver's side of the kill test, else the tests.
int main(int argc, char** argv) {
  if (argc == 4 && argv[1] == kumo::kSaverArgument) {
    HANDLE started = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[3]);
    SetEvent(started);
    kumo::SaveBothVersionsForever(argv[2]);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
#endif
