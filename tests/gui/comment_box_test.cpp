// The comment box gives back exactly what it was given, plus what the user
// typed, whatever characters the comment holds and however long its lines.
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include "entries/edit_commands.h"
#include "tests/gui/gui_support.h"

namespace kumo::gui {

namespace {

// Adds whole pieces in turn until at least length UTF-16 units are there, so the line may run a
// little over but never ends inside a surrogate pair. It holds no line break, so any break the box
// shows in it is a cut made for showing.
std::u16string LongLine(std::size_t length) {
  const std::u16string pieces[] = {u"日本語の文章、", u"ASCII words and more ", u"ｶﾀｶﾅ",
                                   u"\u00a0nbsp", u"😀"};
  std::u16string line;
  for (std::size_t i = 0; line.size() < length; ++i) {
    line += pieces[i % std::size(pieces)];
  }
  return line;
}

// A text as the clipboard has it on this desktop.
QString OnClipboard(const std::u16string& text) {
  return QString::fromStdU16String(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

// Most tests send keys to the running window and compare the stored comment; one drives the
// bookkeeping in qt::HeldComment directly. Keep two ways of counting apart: in the box a line
// break takes one position and so does a cut, while the stored comment has two units for CR LF and
// nothing for a cut.
class CommentBoxTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Started> program;

  QPlainTextEdit* Box() { return program->window.txtkomento; }

  // One entry whose comment the core sets to comment, shown in the box, the
  // focus in the box.
  void ShowComment(const std::u16string& comment) {
    // The comment is put into the document before the entry is selected and the window activated,
    // so the box shows it as given and not as typed. Focus comes last and selects the whole
    // comment.
    Document& doc = program->app.doc;
    AddEntry(doc, program->platform, u"entry");
    doc.komento[0] = comment;
    SelectPosition(doc, program->platform, 0);
    program->Activate();
    Box()->setFocus();
  }

  const std::u16string& Stored() { return program->app.doc.komento[0]; }

 private slots:
  void init() {
    QGuiApplication::clipboard()->clear();
    program = StartAfresh();
  }
  void cleanup() { QCOMPARE(Finish(program), QStringList()); }

  void aKeyInTheBoxChangesNoCharacter_data() {
    QTest::addColumn<QString>("comment");
    // Qt's toPlainText() turns no-break spaces into spaces, and U+2028, U+2029, U+FDD0 and U+FDD1
    // into line feeds. A box that stored its text that way would fail these rows.
    QTest::newRow("no-break space") << QString::fromUtf16(u"a\u00a0b\u00a0");
    QTest::newRow("line separator") << QString::fromUtf16(u"a\u2028b");
    QTest::newRow("paragraph separator") << QString::fromUtf16(u"a\u2029b\u2029");
    QTest::newRow("noncharacters") << QString::fromUtf16(u"a\ufdd0b\ufdd1c\uffff");
    QTest::newRow("CR LF and tab") << QString::fromUtf16(u"a\r\n\r\n\tb");
    QTest::newRow("surrogates") << QString::fromUtf16(u"😀 and a lone ") + QChar(0xD800);
    QTest::newRow("all of them") << QString::fromUtf16(
        u"\u2029\u00a0\u2028\ufdd0\r\n\u2029\ufdd1\u00a0");
  }
  void aKeyInTheBoxChangesNoCharacter() {
    QFETCH(QString, comment);
    std::u16string given = comment.toStdU16String();
    ShowComment(given);
    // Right only moves the cursor, so a difference in the stored comment comes from reading the
    // box back. It also drops the selection, and the copy below must still take everything.
    QTest::keyClick(Box(), Qt::Key_Right);
    QCOMPARE(Stored(), given);
    QTest::keyClick(Box(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), OnClipboard(given));
  }

  // Changes as the box's document reports them, some over characters it left alone.
  void anEditKeepsWhatItLeftAlone_data() {
    QTest::addColumn<QString>("held");
    // Positions in held of line feeds that are there only for showing. They are absent from the
    // expected comment: "ab\ncd" with a cut at 2 gives "abcd". In added, U+2029 is a block break
    // as the document reports it.
    QTest::addColumn<QList<int>>("cuts");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QList<int>>("cutsAfter");
    const QString nonchar = QString::fromUtf16(u"a\ufdd0b");
    // The report restates all three characters with a block break in the middle, which is how
    // U+FDD0 is shown, so the held noncharacter stays.
    QTest::newRow("reported, unchanged")
        << nonchar << QList<int>{} << 0 << 3 << QString::fromUtf16(u"a\u2029b") << nonchar
        << QList<int>{};
    QTest::newRow("reported with a key typed after")
        << nonchar << QList<int>{} << 0 << 3 << QString::fromUtf16(u"a\u2029bX")
        << QString::fromUtf16(u"a\ufdd0bX") << QList<int>{};
    QTest::newRow("a typed line break replaces a selection")
        << QString::fromUtf16(u"a\u2028\ufdd0b") << QList<int>{} << 1 << 2
        << QString::fromUtf16(u"\u2029") << QStringLiteral("a\nb") << QList<int>{};
    QTest::newRow("a cut removed joins two pieces")
        << QStringLiteral("ab\ncd") << QList<int>{2} << 2 << 1 << QString()
        << QStringLiteral("abcd") << QList<int>{};
    QTest::newRow("typed before a cut moves it")
        << QStringLiteral("ab\ncd") << QList<int>{2} << 0 << 0 << QStringLiteral("Z")
        << QStringLiteral("Zabcd") << QList<int>{3};
    // Removing "b\nc" takes the cut at 2 along, and the typed break at 1 is a real one. The other
    // cut moves from 5 to 5 - 3 + 1 = 3.
    QTest::newRow("a selection over a cut replaced")
        << QStringLiteral("ab\ncd\nef") << QList<int>{2, 5} << 1 << 3
        << QString::fromUtf16(u"\u2029") << QStringLiteral("a\ndef") << QList<int>{3};
    // The break typed at 1 takes the place of "b" and the cut, and must not be mistaken for that
    // cut. In the next row the whole text is restated with the break where it was, so there the
    // cut stays a cut.
    QTest::newRow("a line break typed over a cut is kept")
        << QStringLiteral("ab\ncd") << QList<int>{2} << 1 << 2 << QString::fromUtf16(u"\u2029")
        << QStringLiteral("a\ncd") << QList<int>{};
    QTest::newRow("restated over a cut")
        << QStringLiteral("ab\ncd") << QList<int>{2} << 0 << 5 << QString::fromUtf16(u"ab\u2029cd")
        << QStringLiteral("abcd") << QList<int>{2};
  }
  void anEditKeepsWhatItLeftAlone() {
    QFETCH(QString, held);
    QFETCH(QList<int>, cuts);
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(QString, added);
    QFETCH(QString, comment);
    QFETCH(QList<int>, cutsAfter);
    qt::HeldComment box;
    box.text = held;
    box.cuts.assign(cuts.begin(), cuts.end());
    qt::ApplyEdit(box, position, removed, added);
    QCOMPARE(qt::Comment(box), comment);
    QCOMPARE(QList<int>(box.cuts.begin(), box.cuts.end()), cutsAfter);
  }

  void onlyWhatIsTypedIsAdded() {
    std::u16string given = u"x\u00a0y\u2029z\ufdd0";
    ShowComment(given);
    Box()->moveCursor(QTextCursor::End);
    QTest::keyClicks(Box(), "!");
    QCOMPARE(Stored(), given + u"!");
    QTest::keyClick(Box(), Qt::Key_Return);
    QTest::keyClicks(Box(), "\u00a0ok");
    QCOMPARE(Stored(), given + u"!\r\n\u00a0ok");
    // Back over all that was typed, and over the noncharacter before it.
    for (int i = 0; i < 6; ++i) {
      // Six presses: three for the no-break space, "o" and "k", one for the line break, which goes
      // as a whole CR LF, one for "!" and one for U+FDD0.
      QTest::keyClick(Box(), Qt::Key_Backspace);
    }
    QCOMPARE(Stored(), std::u16string(u"x\u00a0y\u2029z"));
    Box()->moveCursor(QTextCursor::Start);
    QTest::keyClick(Box(), Qt::Key_Delete);
    QCOMPARE(Stored(), std::u16string(u"\u00a0y\u2029z"));
  }

  // An edit undone with Ctrl+Z gives back what it took, even what the box
  // shows as a plain line break; so does a cut for showing, joined and undone.
  void undoingAnEditGivesBackWhatItTook_data() {
    QTest::addColumn<QString>("comment");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("key");
    QTest::newRow("noncharacter, Backspace")
        << QString::fromUtf16(u"a\ufdd0b") << 2 << 2 << int(Qt::Key_Backspace);
    QTest::newRow("paragraph separator, Delete")
        << QString::fromUtf16(u"a\u2029b") << 1 << 1 << int(Qt::Key_Delete);
    // Position 7 is the end of the text, since the box counts CR LF as one: x, U+2029, y, U+FDD1,
    // z, break, w.
    QTest::newRow("a selection, typed over")
        << QString::fromUtf16(u"x\u2029y\ufdd1z\r\nw") << 0 << 7 << int(Qt::Key_Q);
    const QString line = QString::fromStdU16String(LongLine(3 * qt::kLongestShownLine));
    // A negative position is worked out in the test, as where the first cut falls is known only
    // once the line is shown.
    QTest::newRow("a cut, Backspace") << line << -1 << -1 << int(Qt::Key_Backspace);
    QTest::newRow("a cut, Delete") << line << -2 << -2 << int(Qt::Key_Delete);
  }
  void undoingAnEditGivesBackWhatItTook() {
    QFETCH(QString, comment);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, key);
    std::u16string given = comment.toStdU16String();
    ShowComment(given);
    int blocks = Box()->blockCount();
    // With -1 the sum is the start of the second block, just after the cut; with -2 it is one
    // less, the end of the first block.
    if (from < 0) {
      // Just after or just before the first cut.
      from = to = Box()->document()->findBlockByNumber(1).position() + from + 1;
    }
    QTextCursor cursor = Box()->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    Box()->setTextCursor(cursor);
    QTest::keyClick(Box(), static_cast<Qt::Key>(key));
    // Removing a cut leaves the stored comment as it was, so the block count has to show that the
    // key did something. Without this check, the undo could pass with nothing to undo.
    QVERIFY(Stored() != given || Box()->blockCount() != blocks);
    QTest::keyClick(Box(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Stored(), given);
    QCOMPARE(Box()->blockCount(), blocks);
  }

  void thePastedTextIsHeldAsGivenAndTheCopiedAsHeld() {
    std::u16string given = u"\ufdd0one\u00a0two\u2029";
    ShowComment(given);
    Box()->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText(QString::fromUtf16(u"p\u2029q\ufdd1r\u00a0\r\ns\u2028"));
    Box()->paste();
    std::u16string pasted = u"p\u2029q\ufdd1r\u00a0\r\ns\u2028";
    QCOMPARE(Stored(), given + pasted);
    // The box's own copy of a part of it, as held.
    QTextCursor cursor = Box()->textCursor();
    cursor.setPosition(1);
    // The nine units of given fill positions 0 to 8, so the pasted p, U+2029 and q are at 9, 10
    // and 11. The selection leaves out U+FDD0 at 0 and ends after q.
    cursor.setPosition(12, QTextCursor::KeepAnchor);
    Box()->setTextCursor(cursor);
    Box()->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString::fromUtf16(u"one\u00a0two\u2029p\u2029q"));
  }

  void aLongLineIsShownInPiecesAndGivenBackWhole() {
    std::u16string given = LongLine(25 * qt::kLongestShownLine) + u"\r\nend";
    ShowComment(given);
    QVERIFY(Box()->blockCount() > 25);
    for (QTextBlock block = Box()->document()->begin(); block.isValid(); block = block.next()) {
      // A piece may run up to a quarter over kLongestShownLine; length() counts the block's
      // separator too.
      QVERIFY(block.length() <= qt::kLongestShownLine * 5 / 4);
    }
    // The focus selected the whole comment, pieces and all.
    QCOMPARE(Box()->textCursor().selectionStart(), 0);
    // characterCount() includes the final block's separator, so the last cursor position is one
    // less.
    QCOMPARE(Box()->textCursor().selectionEnd(), Box()->document()->characterCount() - 1);
    QTest::keyClick(Box(), Qt::Key_Right);
    QCOMPARE(Stored(), given);
    QTest::keyClick(Box(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), OnClipboard(given));
    // The box's own copy of a part across a cut has no line break for it.
    int cut = Box()->document()->findBlockByNumber(1).position() - 1;
    QTextCursor across = Box()->textCursor();
    across.setPosition(cut - 10);
    // Covers 21 positions: ten characters, the cut and ten more, so 20 are expected. Before the
    // first cut, box positions and offsets in given are the same, which lets cut - 10 serve for
    // both.
    across.setPosition(cut + 11, QTextCursor::KeepAnchor);
    Box()->setTextCursor(across);
    Box()->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString::fromStdU16String(given.substr(static_cast<std::size_t>(cut - 10), 20)));

    // A key typed inside, and one at the start of a piece, land where they were typed.
    QTextCursor cursor = Box()->textCursor();
    cursor.setPosition(Box()->document()->findBlockByNumber(3).position());
    Box()->setTextCursor(cursor);
    // The three cuts before the fourth block each take a position in the box but none in given,
    // hence the 3. The only real line break comes after the long line and does not shift this
    // offset.
    std::size_t at = static_cast<std::size_t>(cursor.position() - 3);
    QTest::keyClicks(Box(), "#");
    given.insert(given.begin() + static_cast<std::ptrdiff_t>(at), u'#');
    QCOMPARE(Stored(), given);
    // Backspace there joins two pieces: no character of the text goes.
    QTest::keyClick(Box(), Qt::Key_Backspace);
    // The first press took the "#", so the cursor is back at the start of the piece and this one
    // removes the cut. Only the "#" is therefore erased from given.
    QTest::keyClick(Box(), Qt::Key_Backspace);
    given.erase(at, 1);
    QCOMPARE(Stored(), given);
  }
};

}  // namespace kumo::gui

QTEST_MAIN(kumo::gui::CommentBoxTest)
#include "comment_box_test.moc"
