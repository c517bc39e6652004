// What the window benchmarks share: their clock, letting the window settle,
// and a start of the toolkit offscreen without the offscreen plugin's notes.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <cstdio>
#include <cstring>

#include "window/qt/frmkumomaru.h"

namespace kumo::bench {

inline double Ms(const QElapsedTimer& timer) {
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Lets the events a change posted (layout, paint) run.
inline void Settle() {
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
  }
}

// The offscreen plugin says at every window what it cannot do; nothing else is hidden.
inline void QuietOffscreen(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
  if (!message.startsWith(QStringLiteral("This plugin does not support"))) {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
}

// The main of a window benchmark: run(brief), with --brief as the first argument.
inline int RunWindowBenchmark(int argc, char** argv, int (*run)(bool brief)) {
  bool brief = argc > 1 && std::strcmp(argv[1], "--brief") == 0;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  qInstallMessageHandler(QuietOffscreen);
  QApplication application(argc, argv);
  qt::SetUpApplication();
  return run(brief);
}

}  // namespace kumo::bench
