#include <QApplication>

#include "window/app.h"
#include "window/events.h"
#include "window/qt/frmkumomaru.h"
#include "window/qt/qt_platform.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kumomaru"));
  kumo::qt::SetUpApplication();

  kumo::qt::Frmkumomaru window;
  kumo::qt::QtPlatform platform(window);
  platform.onQuit = [] { QCoreApplication::exit(0); };
  kumo::App app(platform);
  window.Attach(&app);
  kumo::StartUp(app);
  return QApplication::exec();
}
