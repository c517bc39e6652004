// The real window, offscreen: what only the window shows.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "tests/gui/gui_support.h"
#include "window/events.h"

namespace kumo::gui {

// Operates the real window with keys, clicks and menu items and checks what it shows against the
// document behind it. Every test gets a newly started program without a settings file, so an empty
// list, a visible toolbar and unchecked options are the common starting point. A test that expects
// a dialog arms its answer first, then presses the key, then waits until no modal window is left.
// A dialog nobody armed an answer for is counted and fails the test in cleanup.
class WindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Started> program;

  // Every add also checks the input box's prompt and title, so the tests below cover them in
  // passing.
  void AddThroughInputBox(const QString& text) {
    SeenInput seen = program->Add(text);
    QCOMPARE(seen.prompt, QStringLiteral("追加する文字列を入力して下さい。"));
    QCOMPARE(seen.title, QStringLiteral("クモ丸"));
  }

  void TypeComment(const QString& text) { program->TypeComment(text); }

 private slots:
  // The settings file goes before the program starts, since saved options would move the controls
  // and set check marks.
  void init() {
    QFile::remove(QCoreApplication::applicationDirPath() + "/KUMOMARU.ini");
    program = std::make_unique<Started>();
  }
  // Dialogs are closed while the program still exists, and the compare comes last because its
  // failure would skip the lines after it.
  void cleanup() {
    CancelPendingModals();
    program.reset();
    QCOMPARE(UnexpectedModals(), QStringList());
  }

  // The checks sit in a plain private method further down, which Qt Test does not run as a test by
  // itself.
  void windowIsFixedAndTitled() { Frmkumomaru_checks(); }

  // Qt Test pairs this with the test of the same name without _data and runs that once per row.
  // Everything fits the client area of 279 by 111: the comment box reaches lowest, to 72 + 33 =
  // 105.
  void controlsStandWhereTheTwipsSay_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("toolber1") << "toolber1" << QRect(0, 0, 279, 28);
    QTest::newRow("cmb1") << "cmb1" << QRect(8, 32, 265, 20);
    QTest::newRow("txtkomento") << "txtkomento" << QRect(8, 72, 265, 33);
    QTest::newRow("lbl1") << "lbl1" << QRect(8, 56, 33, 17);
    QTest::newRow("lblindex") << "lblindex" << QRect(200, 56, 49, 17);
  }
  void controlsStandWhereTheTwipsSay() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    auto* widget = program->window.findChild<QWidget*>(name);
    QVERIFY(widget != nullptr);
    // geometry() is relative to the parent widget, so the toolbar stands at 0, 0 although the menu
    // bar lies above it.
    QCOMPARE(widget->geometry(), geometry);
    QVERIFY(widget->isVisible());
  }

  void labelsReadAtStart() {
    QCOMPARE(program->window.lbl1->text(), QStringLiteral("ｺﾒﾝﾄ"));
    // The text begins with a space, and an empty list counts as 0 of 0.
    QCOMPARE(program->window.lblindex->text(), QStringLiteral(" 0 / 0"));
    QVERIFY(program->window.lblindex->alignment() & Qt::AlignRight);
    QVERIFY(program->window.cmb1->hasFocus());
    // The program keeps its own record of which control has the focus, and it must agree with Qt's
    // from the start.
    QCOMPARE(program->app.cmbfocus, Focus::List);
  }

  // Each row gives the action's object name, its caption and its shortcut. An empty shortcut means
  // that the action must have none.
  void menusCarryTheirCaptionsAndShortcuts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("menunew") << "menunew"
                             << "新規作成"
                             << "Ctrl+N";
    QTest::newRow("menuopen") << "menuopen"
                              << "文字データを開く"
                              << "Ctrl+O";
    QTest::newRow("menusave") << "menusave"
                              << "名前を付けて保存(&S)"
                              << "";
    QTest::newRow("menuuesave") << "menuuesave"
                                << "上書き保存"
                                << "Ctrl+S";
    QTest::newRow("menutuika") << "menutuika"
                               << "文字列追加"
                               << "Ctrl+I";
    // Delete stands in the caption alone. The key is handled in the list and is no shortcut of the
    // action, so it can still delete characters in the comment box.
    QTest::newRow("menudel") << "menudel"
                             << "文字列削除 (Delete)"
                             << "";
    QTest::newRow("menusyusei") << "menusyusei"
                                << "文字列修正"
                                << "Ctrl+R";
    QTest::newRow("menucopy") << "menucopy"
                              << "コピー"
                              << "Ctrl+C";
    QTest::newRow("menusarch") << "menusarch"
                               << "文字列検索"
                               << "Ctrl+K";
    QTest::newRow("menuend") << "menuend"
                             << "終了"
                             << "Ctrl+X";
    QTest::newRow("menutemae") << "menutemae"
                               << "常に手前に表示"
                               << "";
    QTest::newRow("menupro") << "menupro"
                             << "ツールバー非表示"
                             << "";
    QTest::newRow("menukubetu") << "menukubetu"
                                << "大文字、小文字を区別"
                                << "";
    QTest::newRow("menukomesarch") << "menukomesarch"
                                   << "コメントは検索しない"
                                   << "";
    QTest::newRow("menubookmark") << "menubookmark"
                                  << "ブックマーク機能"
                                  << "";
    QTest::newRow("menuver") << "menuver"
                             << "バージョン情報"
                             << "";
  }
  void menusCarryTheirCaptionsAndShortcuts() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    auto* action = program->window.findChild<QAction*>(name);
    QVERIFY(action != nullptr);
    QCOMPARE(action->text(), caption);
    // PortableText spells the keys the same in every locale, while the native form may be
    // translated.
    QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), shortcut);
    // Without a settings file no option is on, so this holds for the checkable items as for the
    // others.
    QVERIFY(!action->isChecked());
  }

  void menuBarHasTheThreeMenus() {
    QStringList titles;
    for (QAction* action : program->window.menuBar()->actions()) {
      titles << action->text();
    }
    // The order counts as well as the titles, and the & that marks the access key is part of the
    // text.
    QCOMPARE(titles, (QStringList{"ファイル(&F)", "設定", "ヘルプ(&H)"}));
  }

  // The positions 1 and 5 are left out because separators stand there. The last column is the name
  // of the icon without folder and ending.
  void toolbarButtonsShowTheirImagesAndTips_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("picture");
    QTest::newRow("2") << 2 << "新規作成"
                       << "new";
    QTest::newRow("3") << 3 << "文字データを開く"
                       << "open";
    QTest::newRow("4") << 4 << "文字データを上書き保存"
                       << "save";
    QTest::newRow("6") << 6 << "リストに文字列追加"
                       << "pencil";
    QTest::newRow("7") << 7 << "文字列修正"
                       << "eraser";
    QTest::newRow("8") << 8 << "文字列削除"
                       << "scissors";
    QTest::newRow("9") << 9 << "クリップボードへコピー"
                       << "copy";
    QTest::newRow("10") << 10 << "文字列検索"
                        << "binoculars";
  }
  void toolbarButtonsShowTheirImagesAndTips() {
    QFETCH(int, index);
    QFETCH(QString, tip);
    QFETCH(QString, picture);
    QAction* action = program->window.toolbarButtons.at(index);
    QCOMPARE(action->toolTip(), tip);
    // The toolbar makes a tool button for each ordinary action. Looking at the button's icon
    // checks what is really put on screen.
    auto* button = qobject_cast<QToolButton*>(program->window.toolber1->widgetForAction(action));
    QVERIFY(button != nullptr);
    QImage image = button->icon().pixmap(16, 16).toImage();
    // The picture of its own command, not merely some picture.
    QImage drawn = QIcon(":/icons/" + picture + ".svg").pixmap(16, 16).toImage();
    // Two null images compare equal, so a missing icon file would otherwise pass the comparison
    // below.
    QVERIFY(!drawn.isNull());
    QVERIFY2(image == drawn, qPrintable("button " + QString::number(index) + " is not " + picture));
    QVERIFY(!image.isNull());
    // Counts the pixels that are not fully transparent; each comparison adds 0 or 1.
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        painted += qAlpha(image.pixel(x, y)) > 0;
      }
    }
    // A picture that draws nothing would equal itself above, so more than 20 of the 256 pixels
    // must carry something.
    QVERIFY2(painted > 20, "the button's image is blank");
  }

  void separatorsSitAtOneAndFive() {
    // Positions count from 1 and include the separators.
    QVERIFY(program->window.toolbarButtons.at(1)->isSeparator());
    QVERIFY(program->window.toolbarButtons.at(5)->isSeparator());
  }

  void addThroughTheRealInputBox() {
    AddThroughInputBox("abc");
    QCOMPARE(program->window.cmb1->count(), 1);
    // The new entry is also selected, so the label goes from 0 / 0 to 1 / 1.
    QCOMPARE(program->window.cmb1->currentText(), QStringLiteral("abc"));
    QCOMPARE(program->window.lblindex->text(), QStringLiteral(" 1 / 1"));
  }

  void cancelledInputBoxAddsNothing() {
    SeenInput seen;
    // Text is typed before Escape, so the test tells a cancelled box from one left empty.
    AnswerInputBox(seen, "typed then cancelled", Qt::Key_Escape);
    QTest::keyClick(program->window.cmb1, Qt::Key_I, Qt::ControlModifier);
    QVERIFY(WaitForNoModal());
    QCOMPARE(program->window.cmb1->count(), 0);
  }

  void commentIsStoredAtKeyReleaseAndShownAgain() {
    AddThroughInputBox("first");
    TypeComment("note one");
    AddThroughInputBox("second");
    // The second entry is selected after the add and has no comment yet, so the box must not keep
    // the first one's.
    QCOMPARE(program->window.txtkomento->toPlainText(), QString());
    program->Activate();
    program->window.cmb1->setFocus();
    // Moving to the first entry brings its comment back from the document, which shows that it was
    // stored there.
    QTest::keyClick(program->window.cmb1, Qt::Key_Up);
    QCOMPARE(program->window.cmb1->currentIndex(), 0);
    QCOMPARE(program->window.txtkomento->toPlainText(), QStringLiteral("note one"));
    QCOMPARE(program->window.lblindex->text(), QStringLiteral(" 1 / 2"));
  }

  void multiLineCommentIsKeptWithCrLf() {
    AddThroughInputBox("entry");
    program->Activate();
    program->window.txtkomento->setFocus();
    QTest::keyClicks(program->window.txtkomento, "a");
    QTest::keyClick(program->window.txtkomento, Qt::Key_Return);
    QTest::keyClicks(program->window.txtkomento, "b");
    // The editor itself separates lines with LF. The document gets CR LF, so the two letters
    // become four characters.
    QCOMPARE(program->app.doc.komento[0], std::u16string(u"a\r\nb"));
  }

  void commentPastedWithoutAKeyIsStored() {
    AddThroughInputBox("entry");
    // Inserting from code sends no key event, so the comment must be stored on the change of the
    // text and not only on a key.
    program->window.txtkomento->insertPlainText("dropped with the mouse");
    QCOMPARE(program->app.doc.komento[0], std::u16string(u"dropped with the mouse"));
  }

  void typingWithAnEmptyListIsRefused() {
    SeenBox seen;
    // Armed before typing, because the refusal opens while the key is still being handled.
    AnswerMessageBox(seen, Qt::Key_Return);
    TypeComment("x");
    QVERIFY(WaitForNoModal());
    QVERIFY(seen.seen);
    QCOMPARE(seen.text, QStringLiteral("コメントを入力する前に文字列を入力して下さい"));
    QCOMPARE(seen.title, QStringLiteral("クモ丸"));
    QCOMPARE(seen.buttons, QStringList{"OK"});
    QVERIFY(!seen.hasIcon);
    // The refused letter is taken out again, since there is no entry it could belong to.
    QCOMPARE(program->window.txtkomento->toPlainText(), QString());
  }

  // The three keys that can close a box with a single button: Enter and Space press it, Escape
  // rejects the box.
  void theRefusalClosedFromTheKeyboardDoesNotComeBack_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("Space") << int(Qt::Key_Space);
  }
  void theRefusalClosedFromTheKeyboardDoesNotComeBack() {
    QFETCH(int, key);
    SeenBox seen;
    // Unlike AnswerMessageBox in the other tests, this helper answers as a keyboard does. Whatever
    // the closing key still sends must not count as new typing in the comment box.
    AnswerMessageBoxFromTheKeyboard(seen, key);
    TypeComment("x");
    QVERIFY(WaitForNoModal());
    QVERIFY(seen.seen);
    // A box that came back would be up by now, or closed by the guard and counted.
    QTest::qWait(200);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(UnexpectedModals(), QStringList());
    // The focus is back where the user was typing, and the box is empty.
    QVERIFY(program->window.txtkomento->hasFocus());
    QCOMPARE(program->window.txtkomento->toPlainText(), QString());
  }

  void clickIntoTheCommentSelectsItAll() {
    AddThroughInputBox("entry");
    TypeComment("whole comment");
    program->Activate();
    // The focus must be elsewhere first, because the click has to be the one that brings it into
    // the comment box.
    program->window.cmb1->setFocus();
    QCOMPARE(program->app.cmbfocus, Focus::List);
    // The mouse events of a text edit go to its viewport, not to the widget around it.
    QWidget* viewport = program->window.txtkomento->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(program->app.cmbfocus, Focus::Comment);
    // A plain click would leave a bare cursor at the point clicked, so the selection must survive
    // the click's own handling.
    QCOMPARE(program->window.txtkomento->textCursor().selectedText(),
             QStringLiteral("whole comment"));
  }

  void programmaticSelectionRunsTheClickHandling() {
    AddThroughInputBox("one");
    TypeComment("comment one");
    AddThroughInputBox("two");
    TypeComment("comment two");
    // The third entry gets no comment. After the delete an empty comment box would therefore mean
    // that it was not updated.
    AddThroughInputBox("three");
    program->Activate();
    program->window.cmb1->setFocus();
    // Deleting position 2 selects position 1: the box and the label follow.
    SeenBox seen;
    AnswerMessageBox(seen, Qt::Key_Return);
    QTest::keyClick(program->window.cmb1, Qt::Key_Delete);
    QVERIFY(WaitForNoModal());
    // The question names the entry about to be deleted, on a line of its own.
    QCOMPARE(seen.text, QStringLiteral("リストから\n\"three\"を削除しますか？"));
    QCOMPARE(seen.buttons, (QStringList{"OK", "キャンセル"}));
    QCOMPARE(seen.defaultButton, QStringLiteral("OK"));
    QVERIFY(!seen.hasIcon);
    QCOMPARE(program->window.cmb1->count(), 2);
    // Position 2 was the last, so the selection moves up to 1. Nobody clicked there, yet the
    // comment, the label and the document's selection must all change with it.
    QCOMPARE(program->window.cmb1->currentIndex(), 1);
    QCOMPARE(program->window.txtkomento->toPlainText(), QStringLiteral("comment two"));
    QCOMPARE(program->window.lblindex->text(), QStringLiteral(" 2 / 2"));
    QCOMPARE(program->app.doc.selection, 1);
  }

  void escapeCancelsTheDeleteQuestion() {
    AddThroughInputBox("keep me");
    program->Activate();
    program->window.cmb1->setFocus();
    SeenBox seen;
    // Escape counts as the cancel button, and the entry stays.
    AnswerMessageBox(seen, Qt::Key_Escape);
    QTest::keyClick(program->window.cmb1, Qt::Key_Delete);
    QVERIFY(WaitForNoModal());
    QVERIFY(seen.seen);
    QCOMPARE(program->window.cmb1->count(), 1);
  }

  void ctrlXInTheCommentBoxAsksToExit() {
    AddThroughInputBox("entry");
    TypeComment("text to keep");
    // With everything selected, the editor's own Ctrl+X would empty the box, so a cut that slipped
    // through would be seen.
    program->window.txtkomento->selectAll();
    SeenBox seen;
    AnswerMessageBox(seen, Qt::Key_Escape);
    QTest::keyClick(program->window.txtkomento, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(WaitForNoModal());
    QCOMPARE(seen.text, QStringLiteral("終了してよろしいですか？"));
    // The box's own cut did not run.
    QCOMPARE(program->window.txtkomento->toPlainText(), QStringLiteral("text to keep"));
    // Escape declined the question, so the program goes on and can be asked again.
    QVERIFY(!program->quit);

    AnswerMessageBox(seen, Qt::Key_Return);
    // The message box took the activation, so the window gets it back before the second key press.
    program->Activate();
    QTest::keyClick(program->window.txtkomento, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(WaitForNoModal());
    QVERIFY(program->quit);
  }

  void versionMessage() {
    SeenBox seen;
    AnswerMessageBox(seen, Qt::Key_Return);
    // This item has no shortcut, so it is triggered directly.
    program->window.menuItems.at(MenuItem::menuver)->trigger();
    QVERIFY(WaitForNoModal());
    // The gap in the text is one full-width space, not an ordinary one.
    QCOMPARE(seen.text, QStringLiteral("クモ丸　Ver2.0"));
    QCOMPARE(seen.buttons, QStringList{"OK"});
  }

  void newEmptiesTheWindow() {
    AddThroughInputBox("entry");
    TypeComment("note");
    // New moves the focus to the list, which then gets the key's release.
    QTest::keyPress(program->window.txtkomento, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(program->window.cmb1->hasFocus());
    // Sent apart from the press, because keyClick would deliver both to the comment box, which has
    // lost the focus by now.
    QTest::keyRelease(program->window.cmb1, Qt::Key_N, Qt::ControlModifier);
    // No answer was armed: New clears a changed list without asking.
    QCOMPARE(program->window.cmb1->count(), 0);
    QCOMPARE(program->window.txtkomento->toPlainText(), QString());
    QCOMPARE(program->window.lblindex->text(), QStringLiteral(" 0 / 0"));
    QVERIFY(program->window.cmb1->hasFocus());
  }

  void closingTheWindowAsksNothing() {
    program->window.close();
    // The list is empty here, and the close must neither open a dialog nor be refused.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(!program->window.isVisible());
  }

 private:
  void Frmkumomaru_checks() {
    auto& window = program->window;
    QCOMPARE(window.objectName(), QStringLiteral("frmkumomaru"));
    QCOMPARE(window.windowTitle(), QStringLiteral("クモ丸"));
    // The window has one size, so it offers no maximize button.
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    // The size is taken from the client widget, so the menu bar's height, which depends on style
    // and font, does not enter into it.
    QCOMPARE(window.client->size(), QSize(279, 111));
    QVERIFY(!window.windowIcon().isNull());
  }
};

}  // namespace kumo::gui

// Runs the private slots as tests in the order of their declaration, apart from init, cleanup and
// the _data slots, which serve the others.
QTEST_MAIN(kumo::gui::WindowTest)
#include "window_test.moc"
