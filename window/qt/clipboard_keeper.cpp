#include "window/qt/clipboard_keeper.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

extern char** environ;

namespace kumo::qt {

namespace {

constexpr int kTakeOverMs = 3000;

// Whether a clipboard manager holds its selection on this display.
bool ClipboardManagerRuns() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) {
    return false;
  }
  constexpr char kName[] = "CLIPBOARD_MANAGER";
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName),
                            nullptr),
      &std::free);
  if (!atom || atom->atom == XCB_NONE) {
    return false;
  }
  std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                    nullptr),
      &std::free);
  return owner && owner->owner != XCB_NONE;
}

// Starts this program's file as the keeper, in a session of its own so that
// the terminal's hang-up does not end it, with text on its standard input.
bool StartKeeper(const QByteArray& text) {
  std::string program = QCoreApplication::applicationFilePath().toStdString();
  int pipe[2];
  if (pipe2(pipe, O_CLOEXEC) != 0) {
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  char argument[sizeof kKeepClipboardArgument];
  std::memcpy(argument, kKeepClipboardArgument, sizeof argument);
  char* argv[] = {program.data(), argument, nullptr};
  pid_t pid = 0;
  int failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(pipe[0]);
  // A keeper that died early must not end this program with SIGPIPE.
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &before);
  const char* at = text.constData();
  qsizetype left = failed == 0 ? text.size() : 0;
  while (left > 0) {
    ssize_t written = write(pipe[1], at, static_cast<std::size_t>(left));
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      break;
    }
    at += written;
    left -= written;
  }
  close(pipe[1]);
  sigaction(SIGPIPE, &before, nullptr);
  return failed == 0 && left == 0;
}

}  // namespace

void HandOverClipboard() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !clipboard->ownsClipboard() ||
      ClipboardManagerRuns()) {
    return;
  }
  if (!StartKeeper(clipboard->text(QClipboard::Clipboard).toUtf8())) {
    return;
  }
  // Until the keeper owns the clipboard, this program still serves it.
  QElapsedTimer waited;
  waited.start();
  while (clipboard->ownsClipboard() && waited.elapsed() < kTakeOverMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    usleep(10000);
  }
}

int KeepClipboard(int argc, char** argv) {
  // Only ever fed by the program itself, never by a terminal.
  if (isatty(0)) {
    return 2;
  }
  // Not a client of the session manager, and always on X11: the keeper
  // exists for the X11 clipboard alone.
  unsetenv("SESSION_MANAGER");
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QByteArray text;
  char buffer[1 << 16];
  for (ssize_t n; (n = read(0, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return 1;
    }
    text.append(buffer, n);
  }
  QGuiApplication application(argc, argv);
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(QString::fromUtf8(text), QClipboard::Clipboard);
  if (!clipboard->ownsClipboard()) {
    return 1;
  }
  QObject::connect(clipboard, &QClipboard::changed, &application,
                   [clipboard](QClipboard::Mode mode) {
                     if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard()) {
                       QCoreApplication::quit();
                     }
                   });
  return QGuiApplication::exec();
}

}  // namespace kumo::qt
