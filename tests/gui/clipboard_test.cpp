// Copy in the real window: the menu's Ctrl+C wins over the comment box's own copy.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include "tests/gui/gui_support.h"

namespace kumo::gui {

class ClipboardTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Started> program;

  void Add(const QString& text, const QString& comment) {
    program->Add(text);
    program->TypeComment(comment);
  }

 private slots:
  void init() {
    // Removed before the program starts, so that settings beside the test binary cannot carry over
    // from an earlier run.
    QFile::remove(QCoreApplication::applicationDirPath() + "/KUMOMARU.ini");
    // Emptied so that a copy that does nothing cannot pass on text left by the test before.
    QGuiApplication::clipboard()->clear();
    program = std::make_unique<Started>();
  }
  void cleanup() {
    CancelPendingModals();
    // The unexpected dialogs are read only after the program is gone, so one opened while it
    // closes counts too.
    program.reset();
    QCOMPARE(UnexpectedModals(), QStringList());
  }

  void ctrlCInTheListCopiesTheEntry() {
    Add("entry text", "its comment");
    program->window.cmb1->setFocus();
    QTest::keyClick(program->window.cmb1, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("entry text"));
  }

  void ctrlCInTheCommentCopiesAllOfItWithTheSystemsLineBreaks() {
    Add("entry", "first line\nsecond line");
    // Only part of the comment is selected; the whole of it is copied.
    QTextCursor cursor = program->window.txtkomento->textCursor();
    cursor.setPosition(0);
    // Selects the five characters of "first"; a copy by the box itself would give just those.
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    program->window.txtkomento->setTextCursor(cursor);
    QTest::keyClick(program->window.txtkomento, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("first line\nsecond line"));
    // The document holds the break as CR LF, while the clipboard text has a bare LF.
    QCOMPARE(program->app.doc.komento[0], std::u16string(u"first line\r\nsecond line"));
  }

  void copyButtonFollowsTheBoxThatHadTheFocusLast() {
    Add("entry", "comment");
    // Add typed the comment last, so the comment box had the focus last. Triggering the action
    // moves no focus, so the second trigger copies the entry only because of setFocus.
    program->window.toolbarButtons.at(9)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("comment"));
    program->window.cmb1->setFocus();
    program->window.toolbarButtons.at(9)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("entry"));
  }
};

}  // namespace kumo::gui

QTEST_MAIN(kumo::gui::ClipboardTest)
#include "clipboard_test.moc"
