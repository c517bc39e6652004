/*
 * Runs the real window for the GUI tests and answers its modal boxes from timers, which keep
 * firing while a box runs its own event loop. The answering functions all pass an action to
 * WhenModal, which puts a timer into the shared list pending and runs the action when a modal
 * widget appears, so they must be called before the step that opens the box. While pending is
 * empty, a guard timer closes boxes left standing and notes them in unexpected. Finish ties this
 * together: it cancels what waits, destroys the program and hands over the noted texts.
 */
#include "tests/gui/gui_support.h"

#include <QAbstractButton>
#include <QFile>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "window/events.h"

namespace kumo::gui {

namespace {

// Timers of WhenModal that have not yet acted or given up. The guard holds back as long as there
// is one.
QList<QTimer*> pending;
QStringList unexpected;

// Closes a modal box that nothing answers, so that a wrong box fails the test
// instead of hanging it.
void StartModalGuard() {
  // One guard serves the whole process, however many programs the tests start one after another.
  static QTimer* guard = nullptr;
  if (guard != nullptr) {
    return;
  }
  guard = new QTimer;
  guard->setInterval(100);
  auto idle = std::make_shared<int>(0);
  QObject::connect(guard, &QTimer::timeout, [idle] {
    QWidget* modal = QApplication::activeModalWidget();
    // The count starts again whenever no box is up or an answer is waiting, so just an unbroken
    // stretch without an answer leads to closing.
    if (modal == nullptr || !pending.isEmpty()) {
      *idle = 0;
      return;
    }
    // At 100 ms a tick, the thirtieth tick in a row closes the box, after about three seconds.
    if (++*idle < 30) {
      return;
    }
    *idle = 0;
    auto* box = qobject_cast<QMessageBox*>(modal);
    // A modal widget that is no message box is noted by its object name. Even an empty name adds
    // an item, so the list is no longer empty and the test fails.
    unexpected << (box ? box->text() : modal->objectName());
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  guard->start();
}

}  // namespace

// Reading the list also clears it, so one test's boxes are not counted against the next.
QStringList UnexpectedModals() {
  QStringList seen = unexpected;
  unexpected.clear();
  return seen;
}

Started::Started() {
  qt::SetUpApplication();
  StartModalGuard();
  // Set before StartUp so that a quit during the start is recorded as well.
  platform.onQuit = [this] { quit = true; };
  window.Attach(&app);
  StartUp(app);
  if (!QTest::qWaitForWindowExposed(&window)) {
    qWarning("the window was not exposed");
  }
  Activate();
}

// The result is never null: with no focused widget the window itself takes the keys. A window that
// does not become active gives a warning and the test goes on.
QWidget* Started::Activate() {
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) {
    qWarning("the window did not become active");
  }
  QWidget* focus = QApplication::focusWidget();
  return focus != nullptr ? focus : &window;
}

// Members are destroyed in reverse order, app before window, so the window must let go of app
// first.
Started::~Started() {
  window.Attach(nullptr);
}

SeenInput Started::Add(const QString& text) {
  SeenInput seen;
  AnswerInputBox(seen, text, Qt::Key_Return);
  QTest::keyClick(Activate(), Qt::Key_I, Qt::ControlModifier);
  // The answer writes into the local seen, so the box has to be gone before seen is returned.
  if (!WaitForNoModal()) {
    qWarning("the input box stayed up");
  }
  return seen;
}

// "a\nb" is typed as a, Return, b. Return comes before each line but the first, so an empty line
// adds just its break.
void Started::TypeComment(const QString& comment) {
  Activate();
  window.txtkomento->setFocus();
  QStringList lines = comment.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      QTest::keyClick(window.txtkomento, Qt::Key_Return);
    }
    QTest::keyClicks(window.txtkomento, lines[i]);
  }
}

std::unique_ptr<Started> StartAfresh() {
  QFile::remove(QCoreApplication::applicationDirPath() + "/KUMOMARU.ini");
  return std::make_unique<Started>();
}

// The order matters: a waiting action could otherwise run against a destroyed program, and the
// texts are read last so that they include all boxes closed until then.
QStringList Finish(std::unique_ptr<Started>& program) {
  CancelPendingModals();
  program.reset();
  return UnexpectedModals();
}

bool InFolder::Start() {
  folder = std::make_unique<QTemporaryDir>();
  program = StartAfresh();
  return folder->isValid();
}

QStringList InFolder::End() {
  // The program ends before its folder is removed, so the files do not vanish under it.
  QStringList unanswered = Finish(program);
  folder.reset();
  return unanswered;
}

void CancelPendingModals() {
  for (QTimer* timer : pending) {
    // deleteLater acts once the event loop runs again, so the timer is stopped now to keep it from
    // firing before that.
    timer->stop();
    timer->deleteLater();
  }
  pending.clear();
}

void WhenModal(std::function<void(QWidget* modal)> act) {
  auto* timer = new QTimer;
  pending << timer;
  auto tries = std::make_shared<int>(0);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
    QWidget* modal = QApplication::activeModalWidget();
    // Ticks without a modal widget are counted; at 10 ms each, the wait ends after about five
    // seconds. The action is then not run, and the test's record keeps its defaults.
    if (modal == nullptr && ++*tries < 500) {
      return;
    }
    // The timer retires before the action runs, because the action may process events, which would
    // fire it again, or queue the next answer.
    timer->stop();
    timer->deleteLater();
    pending.removeOne(timer);
    if (modal != nullptr) {
      act(modal);
    }
  });
  timer->start();
}

namespace {

// Any other modal widget leaves the record untouched, with seen still false.
void Record(SeenBox& seen, QWidget* modal) {
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    seen.seen = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    for (QAbstractButton* button : box->buttons()) {
      seen.buttons << button->text();
    }
    seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
    seen.hasIcon = box->icon() != QMessageBox::NoIcon;
  }
}

}  // namespace

void AnswerMessageBox(SeenBox& seen, int key) {
  WhenModal([&seen, key](QWidget* modal) {
    Record(seen, modal);
    QTest::keyClick(modal, static_cast<Qt::Key>(key));
  });
}

void AnswerMessageBoxFromTheKeyboard(SeenBox& seen, int key) {
  WhenModal([&seen, key](QWidget* modal) {
    Record(seen, modal);
    // Becomes null if the key press deletes the box, so the code below can ask safely. The owner
    // is looked up now because the box may be gone later.
    QPointer<QWidget> box = modal;
    QWidget* owner = modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
    // Once the box is gone the desktop gives its window back the focus.
    auto giveBack = [&box, owner] {
      if (owner != nullptr && (box == nullptr || !box->isVisible())) {
        owner->activateWindow();
        if (!QTest::qWaitForWindowActive(owner)) {
          qWarning("the window did not become active again");
        }
        return true;
      }
      return false;
    };
    QWidget* pressed = modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
    // Press and release are sent apart since a button reacts to Return on the press but to Space
    // on the release.
    QTest::keyPress(pressed, static_cast<Qt::Key>(key));
    // A key whose press closed the box is let go over the window behind it.
    QWidget* released = giveBack() ? QApplication::focusWidget() : pressed;
    if (released != nullptr) {
      QTest::keyRelease(released, static_cast<Qt::Key>(key));
    }
    // Covers a box that closed on the release; if the press already closed it, this activates the
    // owner once more.
    giveBack();
  });
}

// A modal widget that is no input dialog, or one without a line edit, is closed with Escape and
// leaves seen empty.
void AnswerInputBox(SeenInput& seen, const QString& text, int key) {
  WhenModal([&seen, text, key](QWidget* modal) {
    if (auto* dialog = qobject_cast<QInputDialog*>(modal)) {
      seen.title = dialog->windowTitle();
      seen.prompt = dialog->labelText();
      QLineEdit* edit = dialog->findChild<QLineEdit*>();
      if (edit != nullptr) {
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, static_cast<Qt::Key>(key));
        return;
      }
    }
    QTest::keyClick(modal, Qt::Key_Escape);
  });
}

// False means that a box was still up after five seconds.
bool WaitForNoModal() {
  return QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 5000);
}

void Compose(QWidget* widget, const QString& preedit) {
  QList<QInputMethodEvent::Attribute> attributes{
      {QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1, QVariant()}};
  QInputMethodEvent event(preedit, attributes);
  QCoreApplication::sendEvent(widget, &event);
}

void Commit(QWidget* widget, const QString& text) {
  // The event has no preedit text, so it ends the composition as it inserts the committed string.
  QInputMethodEvent event;
  event.setCommitString(text);
  QCoreApplication::sendEvent(widget, &event);
}

}  // namespace kumo::gui
