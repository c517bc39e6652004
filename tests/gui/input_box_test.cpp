// The add and modify boxes take every character the user gives them.
#include <QClipboard>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>

#include "entries/edit_commands.h"
#include "tests/gui/gui_support.h"

namespace kumo::gui {

// Both boxes are driven with real keys: a long text is pasted, its last character is cut, and
// Return confirms. The entry, the list and the clipboard must then agree to the last UTF-16 unit.
class InputBoxTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Started> program;

 private slots:
  void init() { program = StartAfresh(); }
  void cleanup() { QCOMPARE(Finish(program), QStringList()); }

  void aLongPasteIsTakenWholeAndACutTakesWholeCharacters_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("add") << int(Qt::Key_I);
    QTest::newRow("modify") << int(Qt::Key_R);
  }
  void aLongPasteIsTakenWholeAndACutTakesWholeCharacters() {
    QFETCH(int, key);
    // Put in directly, without a box, so that the modify run has an entry to change. The add run
    // puts a second one after it.
    AddEntry(program->app.doc, program->platform, u"old");
    // Beyond the edit line's usual limit, with a pair across it, and one at the end.
    // Characters an edit line shows otherwise are kept too.
    QString pasted = QString(32766, u'a') + QString::fromUtf16(u"😀") +
                     QString::fromUtf16(u"日本語 and more ").repeated(500) +
                     QString::fromUtf16(u"\t\u00a0\u2028\u2029\ufdd0\r\n😀");
    // After 32766 letters the pair fills units 32767 and 32768, one on each side of the 32767 that
    // QLineEdit allows by default.
    QGuiApplication::clipboard()->setText(pasted);
    bool answered = false;
    WhenModal([&answered](QWidget* modal) {
      auto* edit = modal->findChild<QLineEdit*>();
      if (qobject_cast<QInputDialog*>(modal) == nullptr || edit == nullptr) {
        QTest::keyClick(modal, Qt::Key_Escape);
        return;
      }
      answered = true;
      QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
      // One step left must select both halves of the final pair, or the cut would leave a lone
      // half in the entry.
      QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
      QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
      QTest::keyClick(edit, Qt::Key_Return);
    });
    QTest::keyClick(program->Activate(), static_cast<Qt::Key>(key), Qt::ControlModifier);
    QVERIFY(WaitForNoModal());
    QVERIFY(answered);
    // The final character takes two UTF-16 units, hence two are chopped.
    QString kept = pasted.chopped(2);
    QCOMPARE(QString::fromStdU16String(SelectedText(program->app.doc)), kept);
    QCOMPARE(program->window.cmb1->currentText(), kept);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf16(u"😀"));
  }
};

}  // namespace kumo::gui

QTEST_MAIN(kumo::gui::InputBoxTest)
#include "input_box_test.moc"
