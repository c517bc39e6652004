// Save and Open through the real file dialog, answered from a timer.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "tests/gui/gui_support.h"

namespace kumo::gui {

// Each test queues the answer to a file dialog first and then gives the command, because the
// dialog may hold up the call that opens it. Once no modal box is left, the test compares the
// bytes on disk and what the window shows. init and cleanup give each test its own program and
// folder and fail it on an unanswered box.
class FilesTest : public QObject {
  Q_OBJECT

 private:
  InFolder test;
  std::unique_ptr<Started>& program = test.program;
  std::unique_ptr<QTemporaryDir>& folder = test.folder;

  // The defaults are the opposite of what the tests look for: seen stays false if no file dialog
  // comes, and windowShown turns false only if the window was really hidden while the dialog was
  // up.
  struct SeenDialog {
    bool seen = false;
    bool windowShown = true;
    QString title;
    QStringList filters;
  };

  // Types name into the next file dialog and confirms it, or cancels it when name is
  // empty; then runs after, to answer what comes next.
  void AnswerFileDialog(SeenDialog& seen, const QString& name, std::function<void()> after = {}) {
    // The plain pointer stays good while the answer waits, because Finish cancels waiting answers
    // before it destroys the program.
    Started* started = program.get();
    WhenModal([&seen, name, started, after](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      // Another kind of box is closed with Escape and leaves seen false, so the test fails on its
      // own check instead of hanging.
      if (dialog == nullptr) {
        QTest::keyClick(modal, Qt::Key_Escape);
        return;
      }
      seen.seen = true;
      seen.windowShown = started->window.isVisible();
      seen.title = dialog->windowTitle();
      seen.filters = dialog->nameFilters();
      if (name.isEmpty()) {
        dialog->reject();
        return;
      }
      // This is the object name of the name field in Qt's own dialog. Without that field the
      // dialog is cancelled, so the test can go on to its checks.
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      if (edit == nullptr) {
        dialog->reject();
        return;
      }
      edit->setText(name);
      QTest::keyClick(edit, Qt::Key_Return);
      // Runs once the Return has been handled, and not after a cancel. An answer queued here is
      // therefore aimed at the box that follows the file dialog.
      if (after) {
        after();
      }
    });
  }

  // Typing the comment moves the focus to the comment box, so it is put back into the list at the
  // end.
  void Add(const QString& text, const QString& comment) {
    program->Add(text);
    program->TypeComment(comment);
    program->window.cmb1->setFocus();
  }

  // A file that cannot be opened gives "(missing)", which a comparison can tell from an empty
  // file.
  QByteArray Read(const QString& name) {
    QFile file(folder->filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
  }

  // The file is opened without text mode, so "\r\n" reaches the disk unchanged on any platform.
  void Write(const QString& name, const QByteArray& bytes) {
    QFile file(folder->filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  void Press(Qt::Key key) { QTest::keyClick(program->Activate(), key, Qt::ControlModifier); }

 private slots:
  void init() { QVERIFY(test.Start()); }
  void cleanup() { QCOMPARE(test.End(), QStringList()); }

  // The first save asks for a name and the second must write to the same file unasked, now with
  // two records numbered 1 and 2.
  void saveAsksOnceThenWritesWithoutAsking() {
    Add("abc", "note");
    SeenDialog seen;
    AnswerFileDialog(seen, folder->filePath("list"));
    Press(Qt::Key_S);
    QVERIFY(WaitForNoModal());
    QVERIFY(seen.seen);
    QCOMPARE(seen.filters, QStringList{"文字列ﾌｧｲﾙ(*.kum)"});
    // The dialog appended the extension.
    QCOMPARE(Read("list.kum"), QByteArray("\"abc\",\"note\",1\r\n"));

    Add("def", "");
    SeenDialog none;
    // This answer is a trap: if a dialog did come up, it would set none.seen.
    AnswerFileDialog(none, folder->filePath("other"));
    Press(Qt::Key_S);
    // The answer looks for a box every 10 ms, so 300 ms is ample to catch a dialog. It is then
    // cancelled, because it refers to the local none.
    QTest::qWait(300);
    CancelPendingModals();
    QVERIFY(!none.seen);
    QCOMPARE(Read("list.kum"), QByteArray("\"abc\",\"note\",1\r\n\"def\",\"\",2\r\n"));
  }

  void saveAsHidesTheWindowDuringTheDialog() {
    Add("abc", "");
    SeenDialog seen;
    AnswerFileDialog(seen, folder->filePath("as.kum"));
    program->window.menuItems.at(MenuItem::menusave)->trigger();
    QVERIFY(WaitForNoModal());
    QVERIFY(seen.seen);
    // windowShown was read while the dialog was up; the next line reads the window again after it
    // has closed.
    QVERIFY(!seen.windowShown);
    QVERIFY(program->window.isVisible());
    QCOMPARE(Read("as.kum"), QByteArray("\"abc\",\"\",1\r\n"));
  }

  void openShowsTheFirstOfItsRecords() {
    // The first comment has a line break inside its quotes, so four lines of text make three
    // records. The break must come back as a single "\n" in the comment box.
    Write("three.kum", "\"one\",\"first\r\nsecond\",1\r\n\"two\",\"\",2\r\n\"three\",\"c\",3\r\n");
    SeenDialog seen;
    AnswerFileDialog(seen, folder->filePath("three.kum"));
    Press(Qt::Key_O);
    QVERIFY(WaitForNoModal());
    QVERIFY(seen.seen);
    QCOMPARE(seen.filters, QStringList{"*.kum (*.kum)"});
    QCOMPARE(program->window.cmb1->count(), 3);
    QCOMPARE(program->window.cmb1->currentText(), QStringLiteral("one"));
    QCOMPARE(program->window.txtkomento->toPlainText(), QStringLiteral("first\nsecond"));
    QCOMPARE(program->window.lblindex->text(), QStringLiteral(" 1 / 3"));
    QVERIFY(program->window.isVisible());
    // The window's focus is in the list (offscreen, nothing makes the window active again).
    QCOMPARE(program->window.focusWidget(), program->window.cmb1);
  }

  void cancelledOpenChangesNothing() {
    Add("kept", "comment kept");
    SeenDialog seen;
    // An empty name makes the answer cancel the dialog.
    AnswerFileDialog(seen, QString());
    Press(Qt::Key_O);
    QVERIFY(WaitForNoModal());
    QVERIFY(seen.seen);
    QCOMPARE(program->window.cmb1->count(), 1);
    QCOMPARE(program->window.cmb1->currentText(), QStringLiteral("kept"));
    QCOMPARE(program->window.txtkomento->toPlainText(), QStringLiteral("comment kept"));
    QVERIFY(program->window.isVisible());
  }

  void aDamagedFileIsReportedAndNotOverwritten() {
    // The second record breaks off inside its quotes. The complete first one is kept, which is why
    // one entry is expected below beside the error message.
    Write("bad.kum", "\"one\",\"\",1\r\n\"two");
    SeenDialog seen;
    SeenBox message;
    // The error box comes after the file dialog, so its answer is queued from after; queued now,
    // it would be aimed at the file dialog too.
    AnswerFileDialog(seen, folder->filePath("bad.kum"),
                     [&message] { AnswerMessageBox(message, Qt::Key_Return); });
    Press(Qt::Key_O);
    QVERIFY(WaitForNoModal());
    QVERIFY(message.seen);
    QVERIFY(message.text.startsWith(QStringLiteral("ファイルを読み込めませんでした。")));
    QCOMPARE(program->window.cmb1->count(), 1);
    // The next Save asks for a name instead of overwriting the damaged file.
    SeenDialog save;
    // Cancelling is enough here: that a dialog came up shows that Save asked, and the bytes
    // compared below must be the damaged ones still.
    AnswerFileDialog(save, QString());
    Press(Qt::Key_S);
    QVERIFY(WaitForNoModal());
    QVERIFY(save.seen);
    QCOMPARE(Read("bad.kum"), QByteArray("\"one\",\"\",1\r\n\"two"));
  }
};

}  // namespace kumo::gui

QTEST_MAIN(kumo::gui::FilesTest)
#include "files_test.moc"
