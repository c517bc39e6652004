// The quick pick in the real window, offscreen, with the lists of
// sample_list.h: from the hotkey to the quick pick painted, and from one more
// character typed to the narrowed list painted, each timed until the list's
// paint is done, against the same with 10 entries. Prints its figures;
// asserts nothing. Targets at 32,767 entries: 50 ms to open, 16 ms a key.
//   quick_pick_bench [--brief]
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "bench/offscreen_window.h"
#include "bench/sample_list.h"
#include "window/events.h"
#include "window/qt/frmkumomaru.h"
#include "window/qt/qt_platform.h"
#include "window/quick_pick.h"

namespace kumo::bench {
namespace {

// Counts the paints of a widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
    }
    return QObject::eventFilter(watched, event);
  }
};

struct Program {
  Program() {
    platform.onQuit = [] {};
    window.Attach(&app);
    StartUp(app);
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
      std::fprintf(stderr, "the window did not come up\n");
    }
    window.quickPick.list->viewport()->installEventFilter(&counter);
  }
  ~Program() { window.Attach(nullptr); }

  qt::Frmkumomaru window;
  qt::QtPlatform platform{window};
  App app{platform};
  PaintCounter counter;
};

// Runs act and the events it posts until the list has painted once more.
double UntilPainted(Program& program, const std::function<void()>& act) {
  int before = program.counter.paints;
  QElapsedTimer timer;
  timer.start();
  act();
  while (program.counter.paints == before && timer.elapsed() < 2000) {
    QApplication::processEvents();
  }
  return Ms(timer);
}

void Type(QWidget* widget, QChar c) {
  QKeyEvent press(QEvent::KeyPress, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier,
                  QString(c));
  QCoreApplication::sendEvent(widget, &press);
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

struct Times {
  double open = 0;     // median of the openings
  double key = 0;      // median of every key of every typing
  double slowest = 0;  // the slowest key's median over the runs
};

// Typed a character at a time into the filter box.
const QString kTyped = QStringLiteral("github no.12 id");

Times Measure(Program& program, int records, int runs) {
  Document sample = SampleList(records);
  program.app.doc.items = std::move(sample.items);
  program.app.doc.komento = std::move(sample.komento);
  program.platform.ShowItems(program.app.doc.items);
  Settle();
  std::vector<double> opens;
  std::vector<std::vector<double>> keys(static_cast<std::size_t>(kTyped.size()));
  for (int run = 0; run < runs; ++run) {
    opens.push_back(UntilPainted(program, [&] { OnQuickPickHotkey(program.app); }));
    Settle();
    for (qsizetype i = 0; i < kTyped.size(); ++i) {
      keys[static_cast<std::size_t>(i)].push_back(
          UntilPainted(program, [&] { Type(program.window.quickPick.filter, kTyped[i]); }));
    }
    OnQuickPickKey(program.app, QuickPickKey::Escape, 1);
    Settle();
  }
  Times times;
  times.open = Median(opens);
  std::vector<double> all;
  for (const std::vector<double>& key : keys) {
    all.insert(all.end(), key.begin(), key.end());
    times.slowest = std::max(times.slowest, Median(key));
  }
  times.key = Median(all);
  return times;
}

int Run(bool brief) {
  Program program;
  int runs = brief ? 3 : 9;
  // The search's shared tables and the window's first showing are no keystroke's.
  Measure(program, 10, 1);
  Times floor = Measure(program, 10, runs);
  std::printf("quick pick (median of %d runs), against 10 entries:\n", runs);
  std::printf("  10 entries: open %.2f ms, a key %.2f ms (slowest key %.2f ms)\n", floor.open,
              floor.key, floor.slowest);
  for (int records : {1000, 8000, kMaxEntries}) {
    Times times = Measure(program, records, runs);
    std::printf(
        "  %d entries: open %.2f ms (%.1fx), a key %.2f ms (%.1fx), slowest key %.2f ms (%.1fx)\n",
        records, times.open, times.open / floor.open, times.key, times.key / floor.key,
        times.slowest, times.slowest / floor.slowest);
    if (records == kMaxEntries) {
      std::printf("  at 32,767: open %s 50 ms, slowest key %s 16 ms\n",
                  times.open <= 50 ? "within" : "OVER", times.slowest <= 16 ? "within" : "OVER");
    }
  }
  return 0;
}

}  // namespace
}  // namespace kumo::bench

int main(int argc, char** argv) {
  return kumo::bench::RunWindowBenchmark(argc, argv, kumo::bench::Run);
}
