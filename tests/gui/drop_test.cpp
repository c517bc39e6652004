// A list file dropped onto the window opens as Open would open it.
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

#include "tests/gui/gui_support.h"

namespace kumo::gui {

// Each test begins in init with a new program and temporary folder, and cleanup fails it if a
// modal box came up that nothing answered. Files builds the dragged data, Drop sends it to a
// widget as drag events, and the checks then read app.doc and the widgets. A check on an opened
// file waits for its result, so the opening may happen after the drop event has returned.
class DropTest : public QObject {
  Q_OBJECT

 private:
  // The two references below name the unique_ptrs inside test, not the objects they hold, so they
  // stay good when Start and End replace those objects.
  InFolder test;
  std::unique_ptr<Started>& program = test.program;
  std::unique_ptr<QTemporaryDir>& folder = test.folder;

  // Returns the full path. The QFile destructor closes the file on return, so the bytes are on
  // disk before the path is dropped on the window.
  QString Write(const QString& name, const QByteArray& bytes) {
    QFile file(folder->filePath(name));
    if (file.open(QIODevice::WriteOnly)) {
      file.write(bytes);
    }
    return file.fileName();
  }

  // Drags data over target and drops it there, as the desktop delivers it;
  // true when the window took the drag.
  static bool Drop(QWidget* target, const QMimeData& data) {
    QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A refused enter ends the drag here, so no drop event reaches the target and the test sees
    // what a refusal alone leaves behind.
    if (!enter.isAccepted()) {
      return false;
    }
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
  }

  // A name containing "://" is kept as a URL and any other is taken as a local path, so one helper
  // builds both web and file drops. The caller owns the result.
  static QMimeData* Files(const QStringList& names) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& name : names) {
      urls << (name.contains("://") ? QUrl(name) : QUrl::fromLocalFile(name));
    }
    data->setUrls(urls);
    return data;
  }

  std::vector<std::u16string> Items() const { return program->app.doc.items; }

 private slots:
  void init() { QVERIFY(test.Start()); }
  void cleanup() { QCOMPARE(test.End(), QStringList()); }

  void aListFileDroppedAnywhereOpens_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("the comment box") << "txtkomento";
    QTest::newRow("the list") << "cmb1";
    QTest::newRow("the window") << "frmkumomaru";
  }
  void aListFileDroppedAnywhereOpens() {
    QFETCH(QString, target);
    program->Add(QStringLiteral("old"));
    QString first = Write("first.kum", "\"one\",\"first\",1\r\n\"two\",\"\",2\r\n");
    QString second = Write("second.kum", "\"other\",\"\",1\r\n");
    // findChild searches below the window and cannot return the window itself, so that row is
    // picked by name.
    QWidget* widget =
        target == "frmkumomaru" ? &program->window : program->window.findChild<QWidget*>(target);
    QVERIFY(widget != nullptr);
    // A text box is a scroll area, whose drag events arrive at its viewport, so the drop has to be
    // sent there.
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
      widget = box->viewport();
    }
    // Two files are dropped and the first must win: the result is "one" and "two", with nothing of
    // "other" or of the entry "old" that was there before.
    std::unique_ptr<QMimeData> data(Files({first, second}));
    QVERIFY(Drop(widget, *data));
    // Two entries mark the end of the opening, because the old list and second.kum have one entry
    // apiece.
    QVERIFY(QTest::qWaitFor([this] { return Items().size() == 2; }, 3000));
    QCOMPARE(Items(), (std::vector<std::u16string>{u"one", u"two"}));
    QCOMPARE(program->window.cmb1->count(), 2);
    QCOMPARE(program->window.txtkomento->toPlainText(), QStringLiteral("first"));
    QCOMPARE(program->app.doc.hasfile, 1);
    QCOMPARE(QString::fromStdU16String(program->app.dialog.FileName.u16string()), first);
  }

  // Neither a web address nor plain text may be accepted over the window, and the list must stay
  // as it was.
  void whatIsNoLocalFileIsNotTaken() {
    program->Add(QStringLiteral("kept"));
    std::unique_ptr<QMimeData> web(Files({QStringLiteral("https://example.org/list.kum")}));
    QVERIFY(!Drop(&program->window, *web));
    QMimeData text;
    text.setText(QStringLiteral("plain text"));
    QVERIFY(!Drop(&program->window, text));
    // There is no event to wait for when nothing should happen, so a late opening gets 100 ms to
    // show itself before the checks.
    QTest::qWait(100);
    QCOMPARE(Items(), std::vector<std::u16string>{u"kept"});
    QCOMPARE(program->app.doc.hasfile, 0);
  }

  // Text dropped onto the comment box is still text for the comment.
  void textDroppedOntoTheCommentBoxGoesIntoTheComment() {
    program->Add(QStringLiteral("entry"));
    QMimeData text;
    text.setText(QStringLiteral("dropped text"));
    QVERIFY(Drop(program->window.txtkomento->viewport(), text));
    QCOMPARE(program->window.txtkomento->toPlainText(), QStringLiteral("dropped text"));
    // The document must have the text too, not just the widget that took the drop.
    QCOMPARE(program->app.doc.komento[0], std::u16string(u"dropped text"));
    QCOMPARE(Items(), std::vector<std::u16string>{u"entry"});
  }

  // The file is never created. The drop is still accepted, since the failure shows up when the
  // file is read, and the message box then reports it while the list stays.
  void aFileThatCannotBeReadIsToldAsOpenTellsIt() {
    program->Add(QStringLiteral("kept"));
    SeenBox message;
    // The answer is queued before the drop so that it is already waiting when the box comes up.
    AnswerMessageBox(message, Qt::Key_Return);
    std::unique_ptr<QMimeData> data(Files({folder->filePath("missing.kum")}));
    QVERIFY(Drop(&program->window, *data));
    QVERIFY(QTest::qWaitFor([&message] { return message.seen; }, 3000));
    QVERIFY(WaitForNoModal());
    QVERIFY(message.text.startsWith(QStringLiteral("ファイルを読み込めませんでした。")));
    QVERIFY(message.text.endsWith(QStringLiteral("ファイルが見つかりません。")));
    QCOMPARE(Items(), std::vector<std::u16string>{u"kept"});
    QCOMPARE(program->app.doc.hasfile, 0);
  }
};

}  // namespace kumo::gui

QTEST_MAIN(kumo::gui::DropTest)
#include "drop_test.moc"
