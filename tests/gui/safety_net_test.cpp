// What the window keeps of the user's lists on their behalf: the earlier
// version a save replaces, and a changed list when the program ends by Exit,
// the close box or the session's end.
#include <signal.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/gui/gui_support.h"
#include "window/qt/session_end.h"

namespace kumo::gui {

// Changes and saves lists in the real window, ends the program in different ways, and reads back
// the files it leaves in a temporary folder. init starts the program and then points the XDG state
// and data variables into that folder, so kept lists land under state and replaced versions under
// data. The helpers Add, Press and SaveAsked act through the window as a user would, and Contents
// reads the outcome from disk.
class SafetyNetTest : public QObject {
  Q_OBJECT

 private:
  InFolder test;
  // This and the next member are references into test, which owns both objects.
  std::unique_ptr<Started>& program = test.program;
  std::unique_ptr<QTemporaryDir>& folder = test.folder;

  QString Unsaved() const { return folder->filePath("state/kumomaru/unsaved"); }
  QString Versions() const { return folder->filePath("data/kumomaru/versions"); }

  // The content of each file in dir, by name.
  static QByteArrayList Contents(const QString& dir) {
    // Sorted by name, so the order does not depend on the file system. A folder that does not
    // exist gives an empty list, and a file that cannot be opened leaves a marker that differs
    // from an empty file.
    QByteArrayList contents;
    for (const QFileInfo& info : QDir(dir).entryInfoList(QDir::Files, QDir::Name)) {
      QFile file(info.filePath());
      contents << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)"));
    }
    return contents;
  }

  void Add(const QString& text, const QString& comment) {
    program->Add(text);
    program->TypeComment(comment);
    // The list gets the focus back, so keys pressed next do not go to the comment box.
    program->window.cmb1->setFocus();
  }

  void Press(Qt::Key key) { QTest::keyClick(program->Activate(), key, Qt::ControlModifier); }

  void SaveAsked(const QString& name) {
    // Armed before the key is pressed, since the dialog waits for its answer in an event loop of
    // its own. The name is captured by value because the handler runs later.
    WhenModal([name](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      // fileNameEdit is the object name of the line edit in Qt's own file dialog. Another kind of
      // modal window gives null and is closed with Escape, so that the test does not hang.
      auto* edit = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
      if (edit == nullptr) {
        QTest::keyClick(modal, Qt::Key_Escape);
        return;
      }
      edit->setText(name);
      QTest::keyClick(edit, Qt::Key_Return);
    });
    Press(Qt::Key_S);
    QVERIFY(WaitForNoModal());
  }

 private slots:
  void init() {
    QVERIFY(test.Start());
    // Set after Start(), so the program must look the variables up when it keeps a list and not
    // while starting.
    qputenv("XDG_STATE_HOME", folder->filePath("state").toLocal8Bit());
    qputenv("XDG_DATA_HOME", folder->filePath("data").toLocal8Bit());
  }
  void cleanup() { QCOMPARE(test.End(), QStringList()); }

  void exitKeepsTheChangedListAskingOnlyItsQuestion() {
    Add("abc", "note");
    SeenBox seen;
    AnswerMessageBox(seen, Qt::Key_Return);
    Press(Qt::Key_X);
    QVERIFY(WaitForNoModal());
    QCOMPARE(seen.text, QStringLiteral("終了してよろしいですか？"));
    QVERIFY(program->quit);
    // Each record is the entry, its comment and a number that counts from 1, ended with CR LF.
    QCOMPARE(Contents(Unsaved()), QByteArrayList{"\"abc\",\"note\",1\r\n"});
    // Neither the group nor others may read the kept list: the two bits masked out must both be
    // clear.
    QCOMPARE(QFileInfo(Unsaved()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
             QFile::Permissions());
  }

  void theCloseBoxKeepsTheChangedListWithoutAQuestion() {
    Add("abc", "");
    QVERIFY(program->window.close());
    // Leaves time for a question that would appear late.
    QTest::qWait(100);
    QCOMPARE(UnexpectedModals(), QStringList());
    QCOMPARE(Contents(Unsaved()), QByteArrayList{"\"abc\",\"\",1\r\n"});
  }

  void aSavedListIsNotKeptAtTheEnd() {
    Add("abc", "");
    SaveAsked(folder->filePath("list.kum"));
    QVERIFY(program->window.close());
    // Either the folder was not created or it holds nothing. Both mean that a saved list is not
    // kept a second time.
    QVERIFY(!QDir(Unsaved()).exists() || QDir(Unsaved()).isEmpty());
  }

  void sigtermKeepsTheListThenEndsTheProgram() {
    bool ended = false;
    // The callback stands in for ending the program, so the test process lives on after SIGTERM
    // and can read the files.
    qt::WatchSessionEnd(*qApp, program->app, [&ended] { ended = true; });
    Add("abc", "");
    raise(SIGTERM);
    // The callback need not have run when raise() returns, so the event loop is run until it has.
    QTRY_VERIFY(ended);
    QCOMPARE(Contents(Unsaved()), QByteArrayList{"\"abc\",\"\",1\r\n"});
    // A later SIGHUP finds nothing new to keep.
    ended = false;
    raise(SIGHUP);
    QTRY_VERIFY(ended);
    // The list has not changed since SIGTERM, so there is still one file.
    QCOMPARE(Contents(Unsaved()).size(), 1);
  }

  // A name that is no UTF-8 (here Latin-1) shows in the dialog as the
  // toolkit decodes it, and still opens, and Save writes back to it.
  void aNameThatIsNoUtf8OpensFromTheDialog() {
    // The byte E9 would begin a three-byte UTF-8 sequence, but a dot follows, so the name is not
    // valid UTF-8. The dot also ends the hex escape in the literal.
    QByteArray name = QFile::encodeName(folder->path()) + "/caf\xE9.kum";
    {
      // The stream takes the raw bytes of the name, without a conversion by Qt, and the block
      // closes the file before the program opens it.
      std::ofstream out(name.toStdString(), std::ios::binary);
      out << "\"abc\",\"\",1\r\n";
    }
    QString shown = QFile::decodeName(name);
    WhenModal([shown](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      auto* edit = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
      if (edit == nullptr) {
        QTest::keyClick(modal, Qt::Key_Escape);
        return;
      }
      edit->setText(shown);
      QTest::keyClick(edit, Qt::Key_Return);
    });
    Press(Qt::Key_O);
    QVERIFY(WaitForNoModal());
    QCOMPARE(UnexpectedModals(), QStringList());
    QCOMPARE(program->app.doc.items, std::vector<std::u16string>{u"abc"});
    QCOMPARE(program->app.doc.hasfile, 1);
    Add("def", "");
    // The list came from a file, so Ctrl+S writes there without a dialog.
    Press(Qt::Key_S);
    QVERIFY(WaitForNoModal());
    std::ifstream in(name.toStdString(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Read back through the same raw bytes: had Save changed the name, the file would still hold
    // one record.
    QCOMPARE(bytes, std::string("\"abc\",\"\",1\r\n\"def\",\"\",2\r\n"));
  }

  void twoSavesLeaveOneVersionHoldingTheFirst() {
    Add("abc", "");
    SaveAsked(folder->filePath("list.kum"));
    Add("def", "");
    Press(Qt::Key_S);
    QVERIFY(WaitForNoModal());
    // The first save replaced nothing and left no version. The second replaced the file holding
    // "abc", and that content is the version.
    QCOMPARE(Contents(Versions()), QByteArrayList{"\"abc\",\"\",1\r\n"});
    QVERIFY(QDir(Versions()).entryList(QDir::Files).first().startsWith("list 20"));
  }
};

}  // namespace kumo::gui

QTEST_MAIN(kumo::gui::SafetyNetTest)
#include "safety_net_test.moc"
