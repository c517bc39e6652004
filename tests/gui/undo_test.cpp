// Undo and Redo in the real window, with the keys the user presses: Ctrl+Z,
// Ctrl+Y and Ctrl+Shift+Z in the list; the comment box keeps its own undo.
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include "tests/gui/gui_support.h"

namespace kumo::gui {

class UndoTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Started> program;

  QComboBox* List() { return program->window.cmb1; }

  QStringList Shown() {
    QStringList texts;
    for (int i = 0; i < List()->count(); ++i) {
      texts << List()->itemText(i);
    }
    return texts;
  }

  // A key pressed in the list, as the user presses it there.
  void InTheList(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    program->Activate();
    List()->setFocus();
    QTest::keyClick(List(), key, modifiers);
  }

  void Delete() {
    SeenBox box;
    AnswerMessageBox(box, Qt::Key_Return);
    InTheList(Qt::Key_Delete);
    QVERIFY(WaitForNoModal());
    QVERIFY(box.seen);
  }

  // The comment box and the label show the document's selection.
  void ExpectShown(int selection, const QString& comment, const QString& label) {
    QCOMPARE(List()->currentIndex(), selection);
    QCOMPARE(program->app.doc.selection, selection);
    QCOMPARE(program->window.txtkomento->toPlainText(), comment);
    QCOMPARE(program->window.lblindex->text(), label);
  }

 private slots:
  void init() { program = StartAfresh(); }
  void cleanup() { QCOMPARE(Finish(program), QStringList()); }

  void threeDeletesUndoneComeBackInPlace() {
    for (const char* text : {"one", "two", "three", "four", "five"}) {
      program->Add(text);
      program->TypeComment(QStringLiteral("about ") + text);
    }
    InTheList(Qt::Key_Up);  // "four"
    Delete();
    Delete();
    Delete();
    QCOMPARE(Shown(), (QStringList{"one", "five"}));

    for (int i = 0; i < 3; ++i) {
      InTheList(Qt::Key_Z, Qt::ControlModifier);
    }
    QCOMPARE(Shown(), (QStringList{"one", "two", "three", "four", "five"}));
    ExpectShown(3, "about four", " 4 / 5");

    InTheList(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(Shown(), (QStringList{"one", "two", "three", "five"}));
    ExpectShown(2, "about three", " 3 / 4");
    InTheList(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Shown(), (QStringList{"one", "two", "five"}));
  }

  void newUndoneBringsTheListBack() {
    program->Add("kept");
    program->TypeComment("its comment");
    program->Add("also kept");
    InTheList(Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(List()->count(), 0);
    InTheList(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Shown(), (QStringList{"kept", "also kept"}));
    ExpectShown(1, "", " 2 / 2");
    InTheList(Qt::Key_Up);
    ExpectShown(0, "its comment", " 1 / 2");
  }

  void theCommentsEditsAreOneStepAndTheBoxKeepsItsOwnUndo() {
    program->Add("entry");
    program->TypeComment("first");
    InTheList(Qt::Key_Home);
    // Back in the box, whose text the focus selected: typed on at its end.
    program->window.txtkomento->setFocus();
    QTest::keyClick(program->window.txtkomento, Qt::Key_End);
    QTest::keyClicks(program->window.txtkomento, " and more");
    QCOMPARE(program->app.doc.komento[0], u"first and more");
    // Ctrl+Z in the box is the box's own undo of its text: the list is not touched.
    QTest::keyClick(program->window.txtkomento, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(program->window.txtkomento->toPlainText() != QStringLiteral("first and more"));
    QCOMPARE(List()->count(), 1);
    QTest::keyClicks(program->window.txtkomento, "!");
    std::u16string typed = program->app.doc.komento[0];

    // In the list, one Ctrl+Z takes back everything typed since the box got the focus.
    InTheList(Qt::Key_Z, Qt::ControlModifier);
    ExpectShown(0, "first", " 1 / 1");
    InTheList(Qt::Key_Z, Qt::ControlModifier);
    ExpectShown(0, "", " 1 / 1");
    InTheList(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(List()->count(), 0);
    ExpectShown(-1, "", " 0 / 0");
    InTheList(Qt::Key_Y, Qt::ControlModifier);
    InTheList(Qt::Key_Y, Qt::ControlModifier);
    InTheList(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(program->app.doc.komento[0], typed);
    QCOMPARE(program->window.txtkomento->toPlainText(), QString::fromStdU16String(typed));
  }
};

}  // namespace kumo::gui

QTEST_MAIN(kumo::gui::UndoTest)
#include "undo_test.moc"
