// The window offscreen with large lists: filling the list, opening its popup,
// moving through it with keys, the memory a loaded list adds, and showing
// very long one-line comments. Prints its figures; asserts nothing.
//   window_bench [--brief]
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
#include <fstream>
#include <functional>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "bench/window_sample.h"
#include "entries/edit_commands.h"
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

double Ms(const QElapsedTimer& timer) {
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void Settle() {
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
  }
}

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

double Mb(double bytes) {
  return bytes / (1024.0 * 1024.0);
}

// Puts a list into the window the way Open does once the file is read.
void Load(Program& program, WindowSample sample) {
  Document& doc = program.app.doc;
  doc.items = std::move(sample.items);
  doc.komento = std::move(sample.komento);
  doc.selection = -1;
  program.platform.SetCommentText(u"");
  program.platform.ShowItems(doc.items);
  SelectPosition(doc, program.platform, 0);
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

// Shows an entry whose comment is one line of characters characters.
double TimeLongComment(Program& program, std::size_t characters) {
  New(program);
  std::u16string comment = OneLineComment(characters);
  AddEntry(program.app.doc, program.platform, u"long");
  program.app.doc.komento[0] = std::move(comment);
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
void QuietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (!message.startsWith(QStringLiteral("This plugin does not support"))) {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
}

int Run(bool brief) {
  Program program;
  int runs = brief ? 3 : 9;
  int keyRuns = brief ? 5 : 21;

  // The floor: the same combo with ten items; its very first opening builds the popup.
  Load(program, MakeWindowSample(10));
  PopupTimes built = TimePopup(program, runs);
  std::printf("popup with 10 items, its very first opening: %.2f ms\n", built.first);
  New(program);
  Load(program, MakeWindowSample(10));
  PopupTimes ten = TimePopup(program, runs);
  std::printf("popup with 10 items: first after a fill %.2f ms, again %.2f ms\n", ten.first,
              ten.again);
  New(program);

  Memory empty = MemoryNow();
  std::printf("empty program: RSS %.1f MB, malloc in use %.1f MB\n", Mb(empty.rss),
              Mb(empty.inUse));

  Load(program, MakeWindowSample(100));
  KeyTimes keys100 = TimeKeys(program, keyRuns);
  KeyTimes popupKeys100 = TimePopupKeys(program, keyRuns);
  PrintKeys("list", 100, keys100);
  PrintKeys("popup", 100, popupKeys100);
  New(program);

  for (int count : {1000, 8000, kMaxEntries}) {
    std::printf("%d entries:\n", count);
    Memory before = MemoryNow();
    WindowSample sample = MakeWindowSample(count);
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
    Memory after = MemoryNow();
    std::printf("  after New: RSS %+.1f MB, malloc %+.1f MB over the empty program\n",
                Mb(after.rss - empty.rss), Mb(after.inUse - empty.inUse));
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
  bool brief = argc > 1 && std::strcmp(argv[1], "--brief") == 0;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  qInstallMessageHandler(kumo::bench::QuietOffscreen);
  QApplication application(argc, argv);
  kumo::qt::SetUpApplication();
  return kumo::bench::Run(brief);
}
