// The window offscreen with large lists: filling the list, opening its popup,
// moving through it with keys, Open and Save through the window against their
// floors, Undo of New against Open and the memory of a thousand undo steps,
// the memory a loaded list adds, and showing very long one-line comments.
// Prints its figures; asserts nothing.
//   window_bench [--brief]
#include <fcntl.h>
#include <unicode/ucnv.h>
#include <unistd.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "bench/offscreen_window.h"
#include "bench/sample_list.h"
#include "entries/edit_commands.h"
#include "files/file_commands.h"
#include "files/list_file.h"
#include "window/events.h"
#include "window/qt/frmkumomaru.h"
#include "window/qt/qt_platform.h"

namespace kumo::bench {
namespace {

struct Program {
  Program() {
    platform.onQuit = [] {};
    window.Attach(&app);
    StartUp(app);
    window.activateWindow();
    if (!QTest::qWaitForWindowExposed(&window) || !QTest::qWaitForWindowActive(&window)) {
      std::fprintf(stderr, "the window did not come up\n");
    }
  }
  ~Program() { window.Attach(nullptr); }

  qt::Frmkumomaru window;
  qt::QtPlatform platform{window};
  App app{platform};
};

// The median of runs of act, in milliseconds, each run followed by after (untimed).
double MedianMs(int runs, const std::function<void()>& act, const std::function<void()>& after) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    act();
    Settle();
    times.push_back(Ms(timer));
    after();
    Settle();
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Resident memory, and what malloc holds in use, in bytes.
struct Memory {
  double rss = 0;
  double inUse = 0;
};

Memory MemoryNow() {
  Memory memory;
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  if (statm >> pages >> resident) {
    memory.rss = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
  }
#ifdef __GLIBC__
  struct mallinfo2 info = mallinfo2();
  memory.inUse = static_cast<double>(info.uordblks + info.hblkhd);
#endif
  return memory;
}

// Hands freed pages back, as New does when it empties the list.
void ReleaseMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

std::u16string Digits(unsigned n) {
  std::string digits = std::to_string(n);
  return {digits.begin(), digits.end()};
}

double Mb(double bytes) {
  return bytes / (1024.0 * 1024.0);
}

// Puts a list into the window the way Open does once the file is read.
void Load(Program& program, Document sample) {
  Document& doc = program.app.doc;
  ReplaceAll(doc, program.platform, std::move(sample.items), std::move(sample.komento));
  SelectPosition(doc, program.platform, 0);
}

// ICU decoding the list file's bytes into a buffer made beforehand: Open's floor.
double IcuDecodeMs(const std::string& bytes) {
  UErrorCode error = U_ZERO_ERROR;
  UConverter* converter = ucnv_open("windows-31j", &error);
  std::u16string text(bytes.size(), u'\0');
  QElapsedTimer timer;
  timer.start();
  char16_t* target = text.data();
  const char* source = bytes.data();
  ucnv_toUnicode(converter, &target, text.data() + text.size(), &source,
                 bytes.data() + bytes.size(), nullptr, true, &error);
  double ms = Ms(timer);
  ucnv_close(converter);
  return U_SUCCESS(error) ? ms : 0;
}

// Writing the same bytes to a file and fsync: Save's floor.
double WriteAndFsyncMs(const std::filesystem::path& file, const std::string& bytes) {
  QElapsedTimer timer;
  timer.start();
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string_view rest = bytes;
  while (fd >= 0 && !rest.empty()) {
    ssize_t written = write(fd, rest.data(), rest.size());
    if (written <= 0) {
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  fsync(fd);
  close(fd);
  return Ms(timer);
}

struct FileTimes {
  double open = 0;
  double decode = 0;
  double save = 0;
  double write = 0;
  double saveBytes = 0;  // the file Save writes
  double savePeak = 0;   // the most resident memory one Save added
};

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM"); 0 where there is none.
double StatusBytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) {
      return std::stod(line.substr(key.size() + 1)) * 1024;
    }
  }
  return 0;
}

// The growth of the resident set's peak while act runs, the peak started
// again from now; memory freed earlier and used again does not show.
double PeakExtraBytes(const std::function<void()>& act) {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
  std::ofstream("/proc/self/clear_refs") << "5";
  double before = StatusBytes("VmRSS");
  act();
  return StatusBytes("VmHWM") - before;
}

// Open of the list's file into the window, as Open does once its dialog has
// named it, and Save of it back to the file in force, each beside its floor.
FileTimes TimeOpenAndSave(Program& program, const Document& sample, int runs) {
  namespace fs = std::filesystem;
  fs::path folder =
      fs::temp_directory_path() / ("kumomaru-window-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  // Save keeps the file's earlier version, here and not among the user's own.
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder / "data").string()));
  std::string bytes = Joined(EncodeList(sample.items, sample.komento));
  fs::path file = folder / "list.kum";
  auto median = [runs](const std::function<double()>& once) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
      times.push_back(once());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  };
  FileTimes times;
  times.write = median([&] { return WriteAndFsyncMs(file, bytes); });
  times.decode = median([&] { return IcuDecodeMs(bytes); });
  times.open = median([&] {
    QElapsedTimer timer;
    timer.start();
    OpenListFile(program.app.doc, program.app.dialog, program.platform, file);
    Settle();
    return Ms(timer);
  });
  times.save = median([&] {
    QElapsedTimer timer;
    timer.start();
    OnMenuClick(program.app, MenuItem::menuuesave);
    Settle();
    return Ms(timer);
  });
  times.saveBytes = static_cast<double>(bytes.size());
  times.savePeak = PeakExtraBytes([&] {
    OnMenuClick(program.app, MenuItem::menuuesave);
    Settle();
  });
  if (std::distance(fs::directory_iterator(folder / "data" / "kumomaru" / "versions"),
                    fs::directory_iterator()) == 0) {
    std::printf("  !! Save kept no earlier version\n");
  }
  fs::remove_all(folder);
  return times;
}

void New(Program& program) {
  OnMenuClick(program.app, MenuItem::menunew);
  Settle();
}

struct PopupTimes {
  double first = 0;
  double again = 0;
};

// Opens the list's popup with F4 and closes it, the first time after a fill and again.
PopupTimes TimePopup(Program& program, int runs) {
  QComboBox* list = program.window.cmb1;
  list->setFocus();
  auto open = [list] { QTest::keyClick(list, Qt::Key_F4); };
  auto close = [list] { list->hidePopup(); };
  PopupTimes times;
  QElapsedTimer timer;
  timer.start();
  open();
  Settle();
  times.first = Ms(timer);
  close();
  Settle();
  times.again = MedianMs(runs, open, close);
  return times;
}

struct KeyTimes {
  double end = 0;
  double home = 0;
  double pageDown = 0;
};

// End, Home and Page Down in the closed list, each as the median of runs.
KeyTimes TimeKeys(Program& program, int runs) {
  QComboBox* list = program.window.cmb1;
  list->setFocus();
  auto key = [list](Qt::Key k) { return [list, k] { QTest::keyClick(list, k); }; };
  KeyTimes times;
  times.end = MedianMs(runs, key(Qt::Key_End), key(Qt::Key_Home));
  times.home = MedianMs(runs, key(Qt::Key_Home), key(Qt::Key_End));
  times.pageDown = MedianMs(runs, key(Qt::Key_PageDown), key(Qt::Key_Home));
  return times;
}

// The same keys inside the open popup.
KeyTimes TimePopupKeys(Program& program, int runs) {
  QComboBox* list = program.window.cmb1;
  list->setFocus();
  QTest::keyClick(list, Qt::Key_F4);
  Settle();
  QAbstractItemView* view = list->view();
  auto key = [view](Qt::Key k) { return [view, k] { QTest::keyClick(view, k); }; };
  KeyTimes times;
  times.end = MedianMs(runs, key(Qt::Key_End), key(Qt::Key_Home));
  times.home = MedianMs(runs, key(Qt::Key_Home), key(Qt::Key_End));
  times.pageDown = MedianMs(runs, key(Qt::Key_PageDown), key(Qt::Key_Home));
  list->hidePopup();
  Settle();
  return times;
}

void PrintKeys(const char* where, int count, const KeyTimes& times) {
  std::printf("  keys %-6s at %5d items: End %.3f ms, Home %.3f ms, Page Down %.3f ms\n", where,
              count, times.end, times.home, times.pageDown);
}

void Ratio(const char* what, double value, double floor) {
  std::printf("  %-44s %8.2f ms vs %8.2f ms: %6.2fx\n", what, value, floor,
              floor > 0 ? value / floor : 0.0);
}

// Undo of New of the list loaded, as Ctrl+Z in the list, each run followed by its Redo.
double TimeUndoOfNew(Program& program, int runs) {
  New(program);
  auto key = [&program](Key letter) {
    return [&program, letter] { OnListKeyDown(program.app, Ctrl(letter)); };
  };
  double ms = MedianMs(runs, key(Key::Z), key(Key::Y));
  key(Key::Z)();
  Settle();
  return ms;
}

// A thousand steps of every kind on the list loaded: what the steps hold
// against what they took out of the list, and what malloc gave for them.
void PrintThousandSteps(Program& program) {
  Document& doc = program.app.doc;
  doc.history = {};
  Memory before = MemoryNow();
  double taken = 0;
  auto bytesOf = [](const std::u16string& text) {
    return static_cast<double>(text.size() * sizeof(char16_t));
  };
  constexpr int kSteps = 1000;
  for (int i = 0; i < kSteps; ++i) {
    auto pos = static_cast<Position>((i * 31) % (Count(doc) - 1));
    std::u16string n = Digits(static_cast<unsigned>(i));
    switch (i % 4) {
      case 0:
        taken += bytesOf(doc.items[pos]);
        ReplaceEntry(doc, program.platform, pos, u"修正した文字列 No." + n);
        break;
      case 1:
        taken += bytesOf(doc.komento[pos]);
        EndCommentStep(doc);
        SetComment(doc, pos, doc.komento[pos] + u"\r\n追記 " + n);
        break;
      case 2:
        AppendEntry(doc, program.platform, u"追加した文字列 No." + n);
        break;
      case 3:
        taken += bytesOf(doc.items[pos]) + bytesOf(doc.komento[pos]);
        EraseEntry(doc, program.platform, pos);
        break;
    }
  }
  SelectPosition(doc, program.platform, 0);
  Settle();
  Memory after = MemoryNow();
  const History& history = doc.history;
  std::printf(
      "  %zu steps (modify, comment, add, delete in turn): they hold %.2f MB, %.0f bytes a step,\n"
      "    for %.2f MB of texts taken out of the list (%.2fx); malloc grew %.2f MB\n",
      history.undo.size(), Mb(static_cast<double>(history.bytes)),
      static_cast<double>(history.bytes) / static_cast<double>(history.undo.size()), Mb(taken),
      static_cast<double>(history.bytes) / taken, Mb(after.inUse - before.inUse));
}

// Shows an entry whose comment is one line of characters characters.
double TimeLongComment(Program& program, std::size_t characters) {
  New(program);
  std::u16string comment = OneLineComment(characters);
  AddEntry(program.app.doc, program.platform, u"long");
  SetComment(program.app.doc, 0, std::move(comment));
  AddEntry(program.app.doc, program.platform, u"short");
  Settle();
  QElapsedTimer timer;
  timer.start();
  SelectPosition(program.app.doc, program.platform, 0);
  program.window.txtkomento->viewport()->repaint();
  Settle();
  double ms = Ms(timer);
  New(program);
  return ms;
}

// The offscreen platform's notes about what it cannot do say nothing here.
int Run(bool brief) {
  Program program;
  int runs = brief ? 3 : 9;
  int keyRuns = brief ? 5 : 21;

  // The floor: the same combo with ten items; its very first opening builds the popup.
  Load(program, SampleList(10));
  PopupTimes built = TimePopup(program, runs);
  std::printf("popup with 10 items, its very first opening: %.2f ms\n", built.first);
  New(program);
  Load(program, SampleList(10));
  PopupTimes ten = TimePopup(program, runs);
  std::printf("popup with 10 items: first after a fill %.2f ms, again %.2f ms\n", ten.first,
              ten.again);
  New(program);

  Memory empty = MemoryNow();
  std::printf("empty program: RSS %.1f MB, malloc in use %.1f MB\n", Mb(empty.rss),
              Mb(empty.inUse));

  Load(program, SampleList(100));
  KeyTimes keys100 = TimeKeys(program, keyRuns);
  KeyTimes popupKeys100 = TimePopupKeys(program, keyRuns);
  PrintKeys("list", 100, keys100);
  PrintKeys("popup", 100, popupKeys100);
  New(program);

  for (int count : {1000, 8000, kMaxEntries}) {
    std::printf("%d entries:\n", count);
    Memory before = MemoryNow();
    Document sample = SampleList(count);
    double texts = static_cast<double>(Utf16Bytes(sample));
    QElapsedTimer timer;
    timer.start();
    Load(program, std::move(sample));
    Settle();
    std::printf("  fill the list and show the first entry: %.2f ms\n", Ms(timer));
    PopupTimes popup = TimePopup(program, runs);
    Ratio("popup, first time vs 10 items' first:", popup.first, ten.first);
    Ratio("popup, again vs 10 items' again:", popup.again, ten.again);
    KeyTimes keys = TimeKeys(program, keyRuns);
    KeyTimes popupKeys = TimePopupKeys(program, keyRuns);
    PrintKeys("list", count, keys);
    PrintKeys("popup", count, popupKeys);
    if (count == kMaxEntries) {
      Ratio("End in the list vs at 100 items:", keys.end, keys100.end);
      Ratio("Home in the list vs at 100 items:", keys.home, keys100.home);
      Ratio("Page Down in the list vs at 100 items:", keys.pageDown, keys100.pageDown);
      Ratio("End in the popup vs at 100 items:", popupKeys.end, popupKeys100.end);
      Ratio("Home in the popup vs at 100 items:", popupKeys.home, popupKeys100.home);
      Ratio("Page Down in the popup vs at 100 items:", popupKeys.pageDown, popupKeys100.pageDown);
    }
    Memory loaded = MemoryNow();
    std::printf("  texts in UTF-16 %.1f MB; added RSS %.1f MB (%.2fx), malloc %.1f MB (%.2fx)\n",
                Mb(texts), Mb(loaded.rss - before.rss), (loaded.rss - before.rss) / texts,
                Mb(loaded.inUse - before.inUse), (loaded.inUse - before.inUse) / texts);
    New(program);
    // What New leaves once nothing is kept for Undo.
    program.app.doc.history = {};
    ReleaseMemory();
    Memory after = MemoryNow();
    std::printf("  after New: RSS %+.1f MB, malloc %+.1f MB over the empty program\n",
                Mb(after.rss - empty.rss), Mb(after.inUse - empty.inUse));
    FileTimes files = TimeOpenAndSave(program, SampleList(count), runs);
    Ratio("Open into the window vs ICU decoding:", files.open, files.decode);
    Ratio("Save from the window vs write and fsync:", files.save, files.write);
    std::printf("  Save's peak extra RSS %.1f MB for a %.1f MB file (%.2fx)\n", Mb(files.savePeak),
                Mb(files.saveBytes), files.savePeak / files.saveBytes);

    // The steps the Opens left go; then New is undone, and held once meanwhile.
    program.app.doc.history = {};
    Memory opened = MemoryNow();
    double undo = TimeUndoOfNew(program, runs);
    Ratio("Undo of New vs Open of the same list:", undo, files.open);
    New(program);
    Memory held = MemoryNow();
    std::printf(
        "  New kept for Undo: its step holds %.1f MB, malloc %+.1f MB, for %.1f MB of texts\n",
        Mb(static_cast<double>(program.app.doc.history.bytes)), Mb(held.inUse - opened.inUse),
        Mb(texts));
    if (count == kMaxEntries) {
      OnListKeyDown(program.app, Ctrl(Key::Z));
      PrintThousandSteps(program);
    }
    program.app.doc.history = {};
    New(program);
    program.app.doc.history = {};
  }

  std::printf("one-line comments (characters of mixed Japanese and ASCII):\n");
  for (std::size_t kib : {256, 1024, 10240}) {
    std::printf("  %5zu Ki characters shown in %.1f ms\n", kib,
                TimeLongComment(program, kib * 1024));
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace
}  // namespace kumo::bench

int main(int argc, char** argv) {
  return kumo::bench::RunWindowBenchmark(argc, argv, kumo::bench::Run);
}
