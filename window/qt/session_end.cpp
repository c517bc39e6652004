#include "window/qt/session_end.h"

#include <errno.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSessionManager>
#include <QSocketNotifier>

#include "window/events.h"

namespace kumo::qt {

namespace {

// The handler's end of a socket pair: it writes one byte and does nothing
// else, since nothing but a few system calls is safe inside a handler; the
// event loop reads the other end.
int signalWriter = -1;

void OnSignal(int) {
  int saved = errno;
  char byte = 1;
  [[maybe_unused]] ssize_t written = write(signalWriter, &byte, 1);
  errno = saved;
}

}  // namespace

void WatchSessionEnd(QGuiApplication& application, App& app, std::function<void()> quit) {
  QObject::connect(&application, &QGuiApplication::commitDataRequest, &application,
                   [&app](QSessionManager&) { OnProgramEnding(app); });
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0) {
    return;
  }
  signalWriter = pair[0];
  auto* notifier = new QSocketNotifier(pair[1], QSocketNotifier::Read, &application);
  QObject::connect(notifier, &QSocketNotifier::activated, &application,
                   [&app, quit, reader = pair[1]] {
                     char bytes[16];
                     while (read(reader, bytes, sizeof bytes) > 0) {
                     }
                     OnProgramEnding(app);
                     quit();
                   });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

}  // namespace kumo::qt
