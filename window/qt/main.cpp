#include <QApplication>
#include <cstring>
#include <iostream>

#include "window/app.h"
#include "window/command_line.h"
#include "window/events.h"
#include "window/qt/clipboard_keeper.h"
#include "window/qt/frmkumomaru.h"
#include "window/qt/qt_platform.h"
#include "window/qt/session_end.h"

namespace {

// The options QApplication takes away from the arguments as it starts.
constexpr kumo::ToolkitOption kQtOptions[] = {
    {"-platform", true},    {"-platformpluginpath", true}, {"-platformtheme", true},
    {"-plugin", true},      {"-qmljsdebugger", true},      {"-qwindowgeometry", true},
    {"-qwindowicon", true}, {"-qwindowtitle", true},       {"-session", true},
    {"-display", true},     {"-geometry", true},           {"-style", true},
    {"-stylesheet", true},  {"-reverse", false},           {"-widgetcount", false},
};

// The arguments after the program's name, as the system gave them.
std::vector<std::filesystem::path> Arguments(int argc, char** argv) {
  return {argv + std::min(argc, 1), argv + argc};
}

}  // namespace

int main(int argc, char** argv) {
  // Started again by itself to keep the copied text on the clipboard.
  if (argc == 2 && std::strcmp(argv[1], kumo::qt::kKeepClipboardArgument) == 0) {
    return kumo::qt::KeepClipboard(argc, argv);
  }
  // Read before the toolkit starts: the help, the version and a wrong command
  // line need no display.
  kumo::CommandLine line = kumo::ParseCommandLine(Arguments(argc, argv), kQtOptions);
  if (std::optional<int> status = kumo::AnswerCommandLine(line, std::cout, std::cerr)) {
    return *status;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kumomaru"));
  kumo::qt::SetUpApplication();

  kumo::qt::Frmkumomaru window;
  kumo::qt::QtPlatform platform(window);
  platform.onQuit = [] { QCoreApplication::exit(0); };
  kumo::App app(platform);
  window.Attach(&app);
  kumo::qt::WatchSessionEnd(application, app, [] { QCoreApplication::exit(0); });
  kumo::StartUpWith(app, line.listFile);
  kumo::StartQuickPick(app);
  int status = QApplication::exec();
  // However the loop ended (Exit, the close box, the session), a changed list is kept.
  kumo::OnProgramEnding(app);
  kumo::qt::HandOverClipboard();
  return status;
}
