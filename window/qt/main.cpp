#include <QApplication>
#include <iostream>

#include "window/app.h"
#include "window/command_line.h"
#include "window/events.h"
#include "window/qt/frmkumomaru.h"
#include "window/qt/qt_platform.h"

namespace {

// The arguments after the program's name, as the system gave them.
std::vector<std::filesystem::path> Arguments(int argc, char** argv) {
  return {argv + std::min(argc, 1), argv + argc};
}

}  // namespace

int main(int argc, char** argv) {
  // The help and the version need no display. Any other option may be one of
  // the toolkit's own, which it takes away from the arguments as it starts.
  kumo::CommandLine line = kumo::ParseCommandLine(Arguments(argc, argv));
  if (line.action != kumo::CommandLine::Action::Error) {
    if (std::optional<int> status = kumo::AnswerCommandLine(line, std::cout, std::cerr)) {
      return *status;
    }
  }
  QApplication application(argc, argv);
  line = kumo::ParseCommandLine(Arguments(argc, argv));
  if (std::optional<int> status = kumo::AnswerCommandLine(line, std::cout, std::cerr)) {
    return *status;
  }
  QApplication::setApplicationName(QStringLiteral("kumomaru"));
  kumo::qt::SetUpApplication();

  kumo::qt::Frmkumomaru window;
  kumo::qt::QtPlatform platform(window);
  platform.onQuit = [] { QCoreApplication::exit(0); };
  kumo::App app(platform);
  window.Attach(&app);
  kumo::StartUpWith(app, line.listFile);
  return QApplication::exec();
}
