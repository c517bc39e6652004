// The quick pick in the real window, offscreen: Ctrl+F, typing, the keys of
// the list, an input method's composition, and what Enter leaves behind.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>

#include "tests/gui/gui_support.h"
#include "window/qt/elided_text.h"

namespace kumo::gui {

namespace {

// Types text a key per character, as a keyboard layout that has them would.
void Type(QWidget* widget, const QString& text) {
  // The line edit inserts the text an event carries, so a key code is not needed for kana or
  // kanji. sendEvent returns after the event is handled, so the list can be checked right after
  // Type.
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier,
                    QString(c));
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(widget, &release);
  }
}

}  // namespace

// Drives the quick pick from its filter box and checks three effects: the rows in the list model,
// the clipboard, and the selection in the main window. Each test starts with the same five entries
// at positions 0 to 4. A row number in the narrowed list differs from the entry's position in the
// document, and the tests check that a pick selects the latter.
class QuickPickTest : public QObject {
  Q_OBJECT

 private:
  InFolder test;
  // A reference to the pointer inside InFolder, not a second owner, so it follows whatever test
  // does with the program.
  std::unique_ptr<Started>& program = test.program;

  qt::QuickPickWindow& Pick() { return program->window.quickPick; }

  // The entries the list shows, in order.
  QStringList Shown() {
    // Read from the model, so rows scrolled out of sight count too.
    QStringList rows;
    for (int i = 0; i < Pick().model->rowCount(); ++i) {
      rows << Pick().model->index(i).data().toString();
    }
    return rows;
  }

  // Empty when the list has no current row, since an invalid index has no data.
  QString Chosen() { return Pick().list->currentIndex().data().toString(); }

  // Ctrl+F in the main window; true once the quick pick has the focus.
  bool Open() {
    // The shortcut goes to the main window, and activation of the other window arrives through the
    // event loop, so it is waited for. A timeout gives false.
    QTest::keyClick(program->Activate(), Qt::Key_F, Qt::ControlModifier);
    return QTest::qWaitForWindowActive(&Pick()) && Pick().filter->hasFocus();
  }

 private slots:
  void init() {
    QVERIFY(test.Start());
    // The clipboard outlives a test, and text from an earlier one would spoil the checks that
    // nothing was copied.
    QGuiApplication::clipboard()->clear();
    // The first list holds the entries and the second their comments, matched by position.
    // Position 1 has a comment of two lines and position 3 an empty one.
    program->app.doc = Document{{u"見積書 2024年度", u"請求書", u"住所", u"ﾊﾟｽﾜｰﾄﾞ", u"見積の控え"},
                                {u"PDF で送る", u"月末\r\n締め", u"東京都", u"", u"コメント"}};
    // The document was assigned directly and not through a command of the window, so the window is
    // attached again afterwards.
    program->window.Attach(&program->app);
  }
  void cleanup() { QCOMPARE(test.End(), QStringList()); }

  void typingNarrowsAndEnterCopiesSelectsAndGivesTheFocusBack() {
    QVERIFY(Open());
    QCOMPARE(Shown().size(), 5);
    QCOMPARE(Pick().filter->text(), QString());
    // Both words must match, but each may do so in the entry or its comment, and hiragana finds
    // katakana: こめ is found in コメント, the comment of position 4. Position 0 has 見積 too, but no こめ
    // in either text.
    Type(Pick().filter, QStringLiteral("見積 こめ"));
    QCOMPARE(Shown(), QStringList{QStringLiteral("見積の控え")});
    // Two Backspaces remove め and こ. What is left, 見積 and a space, matches two entries, so a
    // trailing space does not narrow the list.
    QTest::keyClick(Pick().filter, Qt::Key_Backspace);
    QTest::keyClick(Pick().filter, Qt::Key_Backspace);
    QCOMPARE(Shown(),
             (QStringList{QStringLiteral("見積書 2024年度"), QStringLiteral("見積の控え")}));
    // Down moves the choice in the list while the focus stays in the filter, so the user can go on
    // typing.
    QTest::keyClick(Pick().filter, Qt::Key_Down);
    QVERIFY(Pick().filter->hasFocus());
    QCOMPARE(Chosen(), QStringLiteral("見積の控え"));
    QTest::keyClick(Pick().filter, Qt::Key_Return);

    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("見積の控え"));
    QVERIFY(!Pick().isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&program->window));
    // The pick was row 1 of the narrowed list but is position 4 in the document.
    QCOMPARE(program->window.cmb1->currentIndex(), 4);
    QCOMPARE(program->window.txtkomento->toPlainText(), QStringLiteral("コメント"));

    // Opened again: empty, everything listed, the last pick chosen.
    QVERIFY(Open());
    QCOMPARE(Pick().filter->text(), QString());
    QCOMPARE(Shown().size(), 5);
    // The choice starts at the last pick, now row 4 of the full list, and not at the top.
    QCOMPARE(Chosen(), QStringLiteral("見積の控え"));
  }

  void shiftEnterCopiesTheCommentAndEscapeCopiesNothing() {
    QVERIFY(Open());
    Type(Pick().filter, QStringLiteral("請求"));
    QTest::keyClick(Pick().filter, Qt::Key_Return, Qt::ShiftModifier);
    // The document holds the line break as CR LF, while the clipboard's text reads back with LF
    // alone.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("月末\n締め"));

    // Emptied so that the check after Escape can tell a copy from the leftover of the pick before.
    QGuiApplication::clipboard()->clear();
    // Ctrl+F from the comment box too: the box keeps no key of its own for it.
    program->Activate();
    program->window.txtkomento->setFocus();
    QTest::keyClick(program->window.txtkomento, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(QTest::qWaitForWindowActive(&Pick()));
    QVERIFY(Pick().filter->hasFocus());
    QTest::keyClick(Pick().filter, Qt::Key_End);
    QTest::keyClick(Pick().filter, Qt::Key_Escape);
    QVERIFY(!Pick().isVisible());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    // Still position 1, picked with Shift+Enter above: leaving with Escape changes no selection.
    QCOMPARE(program->window.cmb1->currentIndex(), 1);
    QVERIFY(QTest::qWaitForWindowActive(&program->window));
  }

  void aPreeditDoesNotFilterAndEnterDuringItOnlyEndsIt() {
    QVERIFY(Open());
    // Text under composition is not yet part of QLineEdit::text(), so all five entries stay
    // listed.
    Compose(Pick().filter, QStringLiteral("じゅうしょ"));
    QCOMPARE(Shown().size(), 5);
    // This Enter belongs to the composition. Taken as a pick it would close the window and fill
    // the clipboard.
    QTest::keyClick(Pick().filter, Qt::Key_Return);
    QVERIFY(Pick().isVisible());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    // The committed text enters the filter and narrows the list, and from here Enter picks again.
    Commit(Pick().filter, QStringLiteral("住所"));
    QCOMPARE(Shown(), QStringList{QStringLiteral("住所")});
    QTest::keyClick(Pick().filter, Qt::Key_Return);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("住所"));
  }

  void thePasteOptionIsClickedWithoutTakingTheFocus() {
    QString file = QCoreApplication::applicationDirPath() + "/KUMOMARU-quickpick.ini";
    // A file left by an earlier run must not pass for the one the click writes.
    QFile::remove(file);
    QVERIFY(Open());
    QVERIFY(!Pick().paste->isChecked());
    // Clicks near the left edge, where the check box draws its mark, because the middle of a wide
    // check box can lie outside the part that reacts.
    QTest::mouseClick(Pick().paste, Qt::LeftButton, {}, QPoint(8, Pick().paste->height() / 2));
    QVERIFY(Pick().paste->isChecked());
    QVERIFY(program->app.quick.settings.paste);
    QVERIFY(Pick().isVisible());
    QVERIFY(Pick().filter->hasFocus());
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The file is written whole at the click, with the hotkey line although the test changed only
    // paste.
    QCOMPARE(saved.readAll(), QByteArray("hotkey=Ctrl+Alt+K\r\npaste=1\r\n"));
    // Closed before the second click changes the option and before the file is removed.
    saved.close();
    QTest::mouseClick(Pick().paste, Qt::LeftButton, {}, QPoint(8, Pick().paste->height() / 2));
    QVERIFY(!program->app.quick.settings.paste);
    QFile::remove(file);
  }

  void pageKeysMoveAndAClickPicks() {
    QVERIFY(Open());
    QTest::keyClick(Pick().filter, Qt::Key_PageDown);
    QCOMPARE(Chosen(), QStringLiteral("見積の控え"));  // five rows fit a page
    // Home goes to the first row of the list instead of moving the cursor in the filter.
    QTest::keyClick(Pick().filter, Qt::Key_Home);
    QCOMPARE(Chosen(), QStringLiteral("見積書 2024年度"));
    // Hiragana also finds half-width katakana, where the one character ぱ stands against two, ﾊ and
    // its mark ﾟ.
    Type(Pick().filter, QStringLiteral("ぱすわ"));
    QCOMPARE(Shown(), QStringList{QStringLiteral("ﾊﾟｽﾜｰﾄﾞ")});
    QTest::keyClick(Pick().filter, Qt::Key_Backspace);  // ぱす: still there
    QCOMPARE(Shown(), QStringList{QStringLiteral("ﾊﾟｽﾜｰﾄﾞ")});
    // visualRect is in the viewport's coordinates, so the click is sent to the viewport and not to
    // the list widget.
    QRect row = Pick().list->visualRect(Pick().model->index(0));
    QTest::mouseClick(Pick().list->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ﾊﾟｽﾜｰﾄﾞ"));
    QVERIFY(!Pick().isVisible());
    // Row 0 of the narrowed list is position 3 in the document.
    QCOMPARE(program->window.cmb1->currentIndex(), 3);
  }

  // A row cuts its texts as Qt's own eliding does, at every width: letters
  // narrower than the font's average, surrogate pairs, combining and voiced marks.
  void rowsCutTextsAsElidedTextDoes_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("short") << QStringLiteral("gamma");
    QTest::newRow("long ASCII") << QString(300, u'a');
    QTest::newRow("narrow letters") << QString(400, u'i');
    QTest::newRow("Japanese and ASCII")
        << QStringLiteral("請求書 PDF を送付済み。担当者：山田さん、電話番号は 03-1234-5678、")
               .repeated(6);
    // Each emoji takes two UTF-16 units, so a cut by units could leave half of one.
    QTest::newRow("surrogate pairs") << QStringLiteral("\U0001F600x\U0001F4CB").repeated(60);
    QTest::newRow("combining and voiced marks") << QStringLiteral("か\u3099ﾊﾟe\u0301").repeated(50);
  }
  void rowsCutTextsAsElidedTextDoes() {
    QFETCH(QString, text);
    // Both sides measure with the list's font, so the results can be compared as strings.
    QFontMetrics metrics(Pick().list->font());
    // At width 0 not even the ellipsis has room, while at 4000 the short text fits uncut.
    for (int width : {0, 8, 40, 150, 301, 500, 4000}) {
      QCOMPARE(qt::ElidedText(metrics, text, width),
               metrics.elidedText(text, Qt::ElideRight, width));
    }
  }
};

}  // namespace kumo::gui

// Qt Test calls init and cleanup around every data row as well, so each text above gets a freshly
// started program.
QTEST_MAIN(kumo::gui::QuickPickTest)
#include "quick_pick_test.moc"
