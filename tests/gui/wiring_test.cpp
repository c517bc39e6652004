// The window's wiring as the user meets it: the menus and the toolbar built
// from the command table, and the clicks and keys of the real widgets
// reaching the core.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "tests/gui/gui_support.h"
#include "window/commands.h"

namespace kumo::gui {

namespace {

// The two links differ so that a recorded URL tells which widget asked for it, the list or the
// comment box.
const QString kEntryUrl = QStringLiteral("http://example.com/entry");
const QString kCommentUrl = QStringLiteral("http://example.com/comment");

// One line a menu row: depth, kind, name, caption, shortcut, check mark.
QString Line(int depth, MenuRowKind kind, const QString& name, const QString& caption,
             const QString& shortcut, bool checkable, bool checked) {
  // Indexed by the enum's own value, so the strings must stand in the order of MenuRowKind; a kind
  // past the last string would read outside the array.
  const char* kinds[] = {"menu", "item", "separator"};
  // A checked item at depth 1 without a shortcut gives: 1 item name "caption", two spaces, then
  // [on]. The three texts go in through one arg call, so a percent sign and digit inside one of
  // them is not taken as the place for the next.
  return QStringLiteral("%1 %2 %3 \"%4\" %5%6")
      .arg(depth)
      .arg(kinds[static_cast<int>(kind)])
      .arg(name, caption, shortcut)
      .arg(checkable ? (checked ? " [on]" : " [off]") : "");
}

// The menus as the window shows them, in order.
void Walk(const QList<QAction*>& actions, int depth, QStringList& lines) {
  for (QAction* action : actions) {
    // A submenu hangs on an action of its own, so it is looked for first and its name and title
    // are read from the QMenu. Its line is written before its children, which makes the tree come
    // out flat in the same order and with the same depths as the table.
    if (QMenu* menu = action->menu()) {
      lines << Line(depth, MenuRowKind::Menu, menu->objectName(), menu->title(), "", false, false);
      Walk(menu->actions(), depth + 1, lines);
    } else if (action->isSeparator()) {
      lines << Line(depth, MenuRowKind::Separator, action->objectName(), "", "", false, false);
    } else {
      lines << Line(depth, MenuRowKind::Item, action->objectName(), action->text(),
                    action->shortcut().toString(), action->isCheckable(), action->isChecked());
    }
  }
}

// The menus as the table says, with the item of on checked.
QStringList TableLines(const MenuRow* on) {
  QStringList lines;
  // The rows are taken by reference because the check mark is found by address: on must point into
  // kMenuRows itself, as a copy would match no row. With null, no row is marked.
  for (const MenuRow& row : kMenuRows) {
    lines << Line(row.depth, row.kind, row.name, QString::fromUtf16(row.caption),
                  QString::fromStdU16String(ShortcutText(row.shortcut)), IsCheckable(row),
                  &row == on);
  }
  return lines;
}

}  // namespace

// Qt Test runs init before and cleanup after each test function, and around each row of a
// data-driven one, so a row never sees the entries or check marks of the row before. The object
// itself stays the same throughout.
class WiringTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Started> program;
  QStringList opened;  // the links OpenUrl was given
  QStringList seen;    // the modal boxes, one line each

  QStringList ShownMenus() {
    QStringList lines;
    Walk(program->window.menuBar()->actions(), 0, lines);
    return lines;
  }

  void Toggle(MenuItem item) { program->window.menuItems.at(item)->trigger(); }

  // An entry and a comment that are both links, with the list's focus.
  void AddLinks() {
    program->Add(kEntryUrl);
    program->TypeComment(kCommentUrl);
    program->Activate();
    // Focus is set last, since a widget receives the keyboard only in an active window and typing
    // the comment works on another widget.
    program->window.cmb1->setFocus();
  }

  // Records the next modal box and closes it without an answer.
  void SeeModal() {
    // Must be called before the click that opens the box: a modal box may hold up the click until
    // it is closed. Escape leaves the question unanswered, so the command behind it changes
    // nothing.
    WhenModal([this](QWidget* modal) {
      if (auto* input = qobject_cast<QInputDialog*>(modal)) {
        seen << "input " + input->labelText();
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        seen << "ask " + box->text();
      } else {
        seen << modal->objectName();
      }
      QTest::keyClick(modal, Qt::Key_Escape);
    });
  }

 private slots:
  void init() {
    program = StartAfresh();
    opened.clear();
    seen.clear();
    // Links are recorded instead of being passed on, and true reports each one as opened.
    program->platform.openUrlWith = [this](const QUrl& url) {
      opened << url.toString();
      return true;
    };
  }
  void cleanup() {
    // The result is kept and compared only at the end, because a failing QCOMPARE returns at once
    // and would leave the settings file behind for the next test to load.
    QStringList unanswered = Finish(program);
    QFile::remove(QCoreApplication::applicationDirPath() + "/KUMOMARU.ini");
    QCOMPARE(unanswered, QStringList());
  }

  void theMenusFollowTheTable() { QCOMPARE(ShownMenus(), TableLines(nullptr)); }

  void eachCheckMarkShowsOnItsOwnRow() {
    for (const MenuRow& row : kMenuRows) {
      if (!IsCheckable(row)) {
        continue;
      }
      // Switched on, compared and switched off again, so exactly one mark is expected each time;
      // an action tied to the wrong row shows up as two differing lines.
      Toggle(row.item);
      QCOMPARE(ShownMenus(), TableLines(&row));
      Toggle(row.item);
    }
    QCOMPARE(ShownMenus(), TableLines(nullptr));
  }

  void linksOpenFromTheWidgets_data() {
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("url");
    QTest::newRow("a click in the comment box") << "click" << kCommentUrl;
    QTest::newRow("Enter in the list") << "Return" << kEntryUrl;
    QTest::newRow("the keypad's Enter in the list") << "keypad Enter" << kEntryUrl;
  }
  void linksOpenFromTheWidgets() {
    QFETCH(QString, event);
    QFETCH(QString, url);
    AddLinks();
    auto raise = [&] {
      if (event == "click") {
        // The click goes to the viewport, the child widget through which a QPlainTextEdit gets its
        // mouse events; (5, 5) lies near its top left corner, where the text starts.
        QTest::mouseClick(program->window.txtkomento->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
      } else if (event == "Return") {
        QTest::keyClick(program->window.cmb1, Qt::Key_Return);
      } else {
        QTest::keyClick(program->window.cmb1, Qt::Key_Enter, Qt::KeypadModifier);
      }
    };
    // Nothing opens with the bookmark feature off.
    raise();
    QCOMPARE(opened, QStringList());
    Toggle(MenuItem::menubookmark);
    program->Activate();
    program->window.cmb1->setFocus();
    raise();
    // The list was empty before the second try, so a single URL also shows that one key or click
    // does not open the link twice.
    QCOMPARE(opened, QStringList{url});
  }

  void eachToolbarButtonRunsItsCommand_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("effects");
    // The index is the place in toolbarButtons. Effects are listed in the order the test gathers
    // them: modal boxes, then a changed entry count, then changed clipboard text.
    QTest::newRow("2 New") << 2 << QStringList{"entries 0"};
    QTest::newRow("3 Open") << 3 << QStringList{"opendialog"};
    QTest::newRow("4 Save") << 4 << QStringList{"savedialog"};
    QTest::newRow("6 Add") << 6 << QStringList{"input 追加する文字列を入力して下さい。"};
    QTest::newRow("7 Modify") << 7
                              << QStringList{"input 文字列を入力して下さい。\n\n現在の文字列 \n\"" +
                                             kEntryUrl + "\""};
    QTest::newRow("8 Delete") << 8
                              << QStringList{"ask リストから\n\"" + kEntryUrl +
                                             "\"を削除しますか？"};
    QTest::newRow("9 Copy") << 9 << QStringList{"clipboard " + kEntryUrl};
    QTest::newRow("10 Search") << 10 << QStringList{"input 検索する文字列を入力して下さい。"};
  }
  void eachToolbarButtonRunsItsCommand() {
    QFETCH(int, index);
    QFETCH(QStringList, effects);
    AddLinks();
    QApplication::clipboard()->setText("before");
    auto* button = qobject_cast<QToolButton*>(
        program->window.toolber1->widgetForAction(program->window.toolbarButtons.at(index)));
    QVERIFY(button != nullptr);
    SeeModal();
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(WaitForNoModal());
    // New and Copy open no box, so the handler set by SeeModal may still be waiting and is
    // withdrawn here.
    CancelPendingModals();
    QStringList got = seen;
    // Only departures from the starting state count. AddLinks left one entry, so New adds "entries
    // 0", while Delete, closed with Escape, leaves the count at 1 and adds nothing beyond its
    // question.
    if (program->window.cmb1->count() != 1) {
      got << QStringLiteral("entries %1").arg(program->window.cmb1->count());
    }
    if (QApplication::clipboard()->text() != "before") {
      got << "clipboard " + QApplication::clipboard()->text();
    }
    QCOMPARE(got, effects);
  }
};

}  // namespace kumo::gui

QTEST_MAIN(kumo::gui::WiringTest)
#include "wiring_test.moc"
