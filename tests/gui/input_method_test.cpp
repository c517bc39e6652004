// Japanese input through an input method: what it commits is stored like typed
// text, what it is still composing is not.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "tests/gui/gui_support.h"

namespace kumo::gui {

namespace {}  // namespace

// Input method events are sent straight to the edit widgets with Compose and Commit, so no input
// method needs to be installed. The tests follow the text from the widget to the document and on
// to the bytes of the saved file, and check at each stage that text still being composed has not
// got in.
class InputMethodTest : public QObject {
  Q_OBJECT

 private:
  InFolder test;
  std::unique_ptr<Started>& program = test.program;
  std::unique_ptr<QTemporaryDir>& folder = test.folder;

  // Answers the next input box through the input method: parts are committed
  // in turn, then pending is left composing when Return closes the box.
  void AnswerByInputMethod(const QStringList& parts, const QString& pending, QString& shown) {
    // parts and pending are copied because the answer runs later; shown is a reference, so the
    // caller's string must live until the box has closed.
    WhenModal([parts, pending, &shown](QWidget* modal) {
      auto* dialog = qobject_cast<QInputDialog*>(modal);
      QLineEdit* edit = dialog ? dialog->findChild<QLineEdit*>() : nullptr;
      if (edit == nullptr) {
        QTest::keyClick(modal, Qt::Key_Escape);
        return;
      }
      for (const QString& part : parts) {
        // The composed text has one more character than the part committed after it, so a box that
        // kept the composition would be noticed. What edit->text() gives in the meantime is added
        // to shown in brackets.
        Compose(edit, part + QStringLiteral("ー"));
        shown += QStringLiteral("[%1]").arg(edit->text());
        Commit(edit, part);
      }
      Compose(edit, pending);
      shown += QStringLiteral("[%1]").arg(edit->text());
      QTest::keyClick(edit, Qt::Key_Return);
    });
  }

  QByteArray SaveAndRead() {
    QString path = folder->filePath("ime.kum");
    // With the name and hasfile set by hand, the save has a file to write to and no dialog needs
    // answering.
    program->app.dialog.FileName = path.toStdU16String();
    program->app.doc.hasfile = 1;
    program->window.menuItems.at(MenuItem::menuuesave)->trigger();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
  }

 private slots:
  void init() { QVERIFY(test.Start()); }
  void cleanup() { QCOMPARE(test.End(), QStringList()); }

  void theAddAndModifyBoxesTakeWhatIsCommitted() {
    QString shown;
    AnswerByInputMethod({QStringLiteral("文"), QStringLiteral("字")}, QStringLiteral("れつ"),
                        shown);
    QTest::keyClick(program->Activate(), Qt::Key_I, Qt::ControlModifier);
    QVERIFY(WaitForNoModal());
    // While composing, the box's text holds only what was committed before.
    QCOMPARE(shown, QStringLiteral("[][文][文字]"));
    QCOMPARE(program->app.doc.items, std::vector<std::u16string>{u"文字"});
    QCOMPARE(program->window.cmb1->currentText(), QStringLiteral("文字"));

    // The answers append to shown, so it is emptied before the second box.
    shown.clear();
    // The empty string stands for no open composition, so Return here follows a plain commit.
    AnswerByInputMethod({QStringLiteral("入力")}, QString(), shown);
    QTest::keyClick(program->Activate(), Qt::Key_R, Qt::ControlModifier);
    QVERIFY(WaitForNoModal());
    QCOMPARE(program->app.doc.items, std::vector<std::u16string>{u"入力"});
    QCOMPARE(program->window.cmb1->currentText(), QStringLiteral("入力"));
    // The file holds Shift_JIS: 93 FC and 97 CD are the two characters of the entry.
    QCOMPARE(SaveAndRead(), QByteArray("\"\x93\xfc\x97\xcd\",\"\",1\r\n"));
  }

  void theCommentTakesWhatIsCommittedAndNotWhatIsComposed() {
    program->Add(QStringLiteral("moji"));
    program->Activate();
    QPlainTextEdit* box = program->window.txtkomento;
    box->setFocus();
    QVERIFY(box->hasFocus());

    Compose(box, QStringLiteral("にほんご"));
    // Composed text is displayed in the box but is not part of its text, so both the widget and
    // the comment are still empty.
    QCOMPARE(box->toPlainText(), QString());
    QCOMPARE(program->app.doc.komento[0], std::u16string());
    Commit(box, QStringLiteral("日本語"));
    QCOMPARE(box->toPlainText(), QStringLiteral("日本語"));
    QCOMPARE(program->app.doc.komento[0], std::u16string(u"日本語"));

    // A second composition starts behind committed text. The comment must not change until the
    // commit, which then adds to it instead of replacing it.
    Compose(box, QStringLiteral("です"));
    QCOMPARE(program->app.doc.komento[0], std::u16string(u"日本語"));
    Commit(box, QStringLiteral("です"));
    QCOMPARE(program->app.doc.komento[0], std::u16string(u"日本語です"));

    // A composition still open when the user saves is not saved.
    Compose(box, QStringLiteral("まだ"));
    // The five committed characters give ten bytes in Shift_JIS, and none of the bytes belong to
    // the open composition.
    QCOMPARE(SaveAndRead(),
             QByteArray("\"moji\",\"\x93\xfa\x96\x7b\x8c\xea\x82\xc5\x82\xb7\",1\r\n"));
    QCOMPARE(program->app.doc.komento[0], std::u16string(u"日本語です"));
  }
};

}  // namespace kumo::gui

QTEST_MAIN(kumo::gui::InputMethodTest)
#include "input_method_test.moc"
