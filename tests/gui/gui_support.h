// What the GUI tests share: the started program, and answering real modal
// boxes from a timer aimed at the active modal widget.
#pragma once

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "window/app.h"
#include "window/qt/frmkumomaru.h"
#include "window/qt/qt_platform.h"

namespace kumo::gui {

// What an input box showed.
struct SeenInput {
  QString title;
  QString prompt;
};

// The program as main starts it, with Quit recorded instead of ending the process.
struct Started {
  Started();
  ~Started();

  // Makes the window active again, as a desktop does when a modal box closes,
  // so that keys and shortcuts reach it; returns the widget with the focus.
  QWidget* Activate();

  // Adds an entry through Ctrl+I and the real input box; returns what the box showed.
  SeenInput Add(const QString& text);

  // Types comment into the comment box, lines split at '\n' typed with Return.
  void TypeComment(const QString& comment);

  qt::Frmkumomaru window;
  qt::QtPlatform platform{window};
  App app{platform};
  bool quit = false;
};

// The program started afresh, with no settings file beside it.
std::unique_ptr<Started> StartAfresh();
// Ends program and whatever still waits for a modal box; returns the texts of
// the modal boxes that came up unanswered, which a test expects to be none.
QStringList Finish(std::unique_ptr<Started>& program);

// A test's program and a fresh temporary folder of its own for its files.
struct InFolder {
  std::unique_ptr<Started> program;
  std::unique_ptr<QTemporaryDir> folder;

  // For a test's init: a fresh folder, then the program afresh; false when
  // no folder could be made.
  bool Start();
  // For its cleanup: Finish, then the folder removed; returns what Finish does.
  QStringList End();
};

// Runs act on the next modal widget to come up (within a few seconds).
void WhenModal(std::function<void(QWidget* modal)> act);
// Drops every WhenModal still waiting: a test's records must not outlive it.
void CancelPendingModals();

// What a modal message box showed, and the button used to close it.
struct SeenBox {
  QString title;
  QString text;
  QStringList buttons;
  QString defaultButton;
  bool hasIcon = false;
  bool seen = false;
};

// Closes the next message box with a key (Enter, Escape) and records it.
void AnswerMessageBox(SeenBox& seen, int key);
// The same as a keyboard does it: the press goes to the box, the release to
// whatever has the focus once the press is handled.
void AnswerMessageBoxFromTheKeyboard(SeenBox& seen, int key);

// Types text into the next input box and closes it with a key, recording what it showed.
void AnswerInputBox(SeenInput& seen, const QString& text, int key);

// The texts of modal boxes that came up with nothing to answer them; the
// guard closed each after a few seconds so that the test goes on.
QStringList UnexpectedModals();

// Waits until no modal widget is up, processing events.
bool WaitForNoModal();

// An input method's text being composed in widget, shown with the caret after it.
void Compose(QWidget* widget, const QString& preedit);
// The composition ends: text takes its place for good.
void Commit(QWidget* widget, const QString& text);

}  // namespace kumo::gui
