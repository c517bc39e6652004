// The session ending on Linux: SIGTERM and SIGHUP, and the session manager
// asking the program to save its data before it logs out.
#pragma once

#include <QGuiApplication>
#include <functional>

#include "window/app.h"

namespace kumo::qt {

// From now on SIGTERM and SIGHUP no longer end the program at once: the core's
// end handling runs in the event loop, then quit. The session manager's
// request to commit data runs the same handling, and the session goes on.
// Once per process.
void WatchSessionEnd(QGuiApplication& application, App& app, std::function<void()> quit);

}  // namespace kumo::qt
