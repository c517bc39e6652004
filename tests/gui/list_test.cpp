// The list cmb1 in the real window: a plain drop-down list that shows the
// document's own entries and follows every change of them.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTest>

#include "entries/edit_commands.h"
#include "tests/gui/gui_support.h"

namespace kumo::gui {

// The tests change the document through keys, menu items or the edit commands and compare the list
// widget with it afterwards. Position, comment and the index label are checked along with the
// texts, since they have to move together.
class ListTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Started> program;

  // Reads the texts from the widget and not from the document, so that a list left behind by a
  // change is noticed.
  QStringList Shown() const {
    QStringList texts;
    for (int i = 0; i < program->window.cmb1->count(); ++i) {
      texts << program->window.cmb1->itemText(i);
    }
    return texts;
  }

  // Entries with comments, put in as Open does once the file is read.
  void Load(int count) {
    // An entry and its comment share an index, so both vectors grow together. Filling them
    // directly does not reach the widget: ShowItems must follow, and then SelectPosition picks the
    // first entry.
    Document& doc = program->app.doc;
    for (int i = 0; i < count; ++i) {
      doc.items.push_back(u"entry " + QString::number(i).toStdU16String());
      doc.komento.push_back(u"comment " + QString::number(i).toStdU16String());
    }
    program->platform.ShowItems(doc.items);
    SelectPosition(doc, program->platform, 0);
  }

 private slots:
  void init() { program = StartAfresh(); }
  void cleanup() { QCOMPARE(Finish(program), QStringList()); }

  void theListFollowsEveryChangeOfTheDocument() {
    Document& doc = program->app.doc;
    for (const char16_t* text : {u"one", u"two", u"three"}) {
      AddEntry(doc, program->platform, text);
    }
    QCOMPARE(Shown(), (QStringList{"one", "two", "three"}));
    QCOMPARE(program->window.cmb1->currentText(), QStringLiteral("three"));

    SeenInput seen;
    // The last entry added is the selected one, so this changes "three" and leaves the other two.
    AnswerInputBox(seen, "THREE", Qt::Key_Return);
    QTest::keyClick(program->Activate(), Qt::Key_R, Qt::ControlModifier);
    QVERIFY(WaitForNoModal());
    QCOMPARE(Shown(), (QStringList{"one", "two", "THREE"}));

    program->window.cmb1->setFocus();
    // Moves the selection from the third entry to the second, which is then deleted once the
    // message box is answered with Return.
    QTest::keyClick(program->window.cmb1, Qt::Key_Up);
    SeenBox box;
    AnswerMessageBox(box, Qt::Key_Return);
    QTest::keyClick(program->window.cmb1, Qt::Key_Delete);
    QVERIFY(WaitForNoModal());
    QCOMPARE(Shown(), (QStringList{"one", "THREE"}));
    // With the entry at index 1 gone, the selection goes to the one before it, not to the one that
    // moved up.
    QCOMPARE(program->window.cmb1->currentIndex(), 0);
    QCOMPARE(program->window.cmb1->currentText(), QStringLiteral("one"));

    // No answer is queued, so a box coming up here would be noted by the guard and fail the test
    // in cleanup.
    program->window.menuItems.at(MenuItem::menunew)->trigger();
    QCOMPARE(program->window.cmb1->count(), 0);
    // An empty list has no selection, which the combo box gives as -1.
    QCOMPARE(program->window.cmb1->currentIndex(), -1);
  }

  void theLargestListIsShownWhole() {
    Load(kMaxEntries);
    QCOMPARE(program->window.cmb1->count(), kMaxEntries);
    QCOMPARE(program->window.cmb1->currentText(), QStringLiteral("entry 0"));
    program->window.cmb1->setFocus();
    QTest::keyClick(program->window.cmb1, Qt::Key_End);
    // Positions count from 0 and the label from 1: the last of 32767 entries has index 32766 and
    // shows as 32767.
    QCOMPARE(program->app.doc.selection, kMaxEntries - 1);
    QCOMPARE(program->window.cmb1->currentText(), QStringLiteral("entry 32766"));
    QCOMPARE(program->window.txtkomento->toPlainText(), QStringLiteral("comment 32766"));
    QCOMPARE(program->window.lblindex->text(), QStringLiteral(" 32767 / 32767"));
  }

  void thePopupIsAListUnderTheBoxToChooseFrom() {
    // Thirty entries are more than the popup shows at once, so it has to scroll.
    Load(30);
    QComboBox* list = program->window.cmb1;
    // Zero tells the combo box to drop a list below itself; otherwise the style would lay a menu
    // over the box.
    QCOMPARE(list->style()->styleHint(QStyle::SH_ComboBox_Popup, nullptr, list), 0);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F4);
    QAbstractItemView* view = list->view();
    // The geometry below means something only once the popup is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    // Below the box from its bottom edge on, as wide as the box.
    QCOMPARE(view->window()->geometry().top(), list->mapToGlobal(list->rect().bottomLeft()).y());
    QCOMPARE(view->window()->width(), list->width());
    // At most ten items at a time, of one height; the rest scroll.
    QCOMPARE(view->visualRect(list->model()->index(0, 0)).height(),
             view->visualRect(list->model()->index(29, 0)).height());
    QVERIFY(view->viewport()->height() <=
            10 * view->visualRect(list->model()->index(0, 0)).height());

    // Two steps down from index 0 lead to index 2, shown as 3 of 30. The keys go to the popup's
    // view, and Return both chooses and closes.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(!view->isVisible());
    QCOMPARE(program->app.doc.selection, 2);
    QCOMPARE(program->window.txtkomento->toPlainText(), QStringLiteral("comment 2"));
    QCOMPARE(program->window.lblindex->text(), QStringLiteral(" 3 / 30"));
  }
};

}  // namespace kumo::gui

QTEST_MAIN(kumo::gui::ListTest)
#include "list_test.moc"
