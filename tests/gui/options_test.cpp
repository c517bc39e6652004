// The options in the real window: what only the window shows.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include "tests/gui/gui_support.h"

namespace kumo::gui {

// Starts the program with or without a saved settings file, switches options through their menu
// items, and compares the window's layout, flags and check marks and the file's bytes with fixed
// values. The settings file beside the test executable is the state that tests and program share.
// A test that needs saved options writes them before it constructs Started, because the program
// takes them up while starting. The file holds five values in one line: the first belongs to
// menutemae, the second to menupro, then menukubetu, menukomesarch and menubookmark.
class OptionsTest : public QObject {
  Q_OBJECT

 private:
  // Null until a test constructs it, so that a test can prepare the settings file first.
  std::unique_ptr<Started> program;

  static QString SettingsPath() { return QCoreApplication::applicationDirPath() + "/KUMOMARU.ini"; }

  // A file that is missing or cannot be opened reads as empty, so a compare fails and shows an
  // empty value.
  static QByteArray SettingsBytes() {
    QFile file(SettingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Truncating drops a longer earlier content, and the QFile closes on return, so the bytes are on
  // disk before the program reads them.
  static void WriteSettings(const QByteArray& bytes) {
    QFile file(SettingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  void Toggle(MenuItem item) { program->window.menuItems.at(item)->trigger(); }

  // The window's height includes the menu bar, so its preferred height is taken off to leave the
  // area below it.
  int ClientHeight() const {
    return program->window.height() - program->window.menuBar()->sizeHint().height();
  }

  void ExpectToolbarShown(bool shown) {
    auto& window = program->window;
    QCOMPARE(window.toolber1->isVisible(), shown);
    // The item is checked when the toolbar is hidden, hence the negation.
    QCOMPARE(window.menuItems.at(MenuItem::menupro)->isChecked(), !shown);
    // Twips 480/1080/840 with the toolbar, 500 less without it, at 15 twips a pixel.
    QCOMPARE(window.cmb1->y(), shown ? 32 : -1);
    // (1080 - 500) / 15 is 38.67 and rounds to 39. In the same way 340 / 15 gives 23 for the
    // labels and -20 / 15 gives -1 for the list.
    QCOMPARE(window.txtkomento->y(), shown ? 72 : 39);
    QCOMPARE(window.lbl1->y(), shown ? 56 : 23);
    QCOMPARE(window.lblindex->y(), shown ? 56 : 23);
    QCOMPARE(window.cmb1->x(), 8);
    // The client area loses 38 pixels while the controls move up by 33, so the two are checked
    // separately.
    QCOMPARE(ClientHeight(), shown ? 111 : 73);
  }

 private slots:
  void init() { QFile::remove(SettingsPath()); }
  // The order matters: open dialogs go first, while the program they belong to still exists, then
  // the program, then its file. The compare stands last because a failed QCOMPARE returns at once
  // and would skip the rest.
  void cleanup() {
    CancelPendingModals();
    program.reset();
    QFile::remove(SettingsPath());
    QCOMPARE(UnexpectedModals(), QStringList());
  }

  void hidingTheToolbarMovesTheControlsUpAndBack() {
    program = std::make_unique<Started>();
    ExpectToolbarShown(true);
    Toggle(MenuItem::menupro);
    ExpectToolbarShown(false);
    QCOMPARE(SettingsBytes(), QByteArray("0,1,0,0,0\r\n"));
    // The second toggle shows that the file is written at each change, also when the option goes
    // back to 0.
    Toggle(MenuItem::menupro);
    ExpectToolbarShown(true);
    QCOMPARE(SettingsBytes(), QByteArray("0,0,0,0,0\r\n"));
  }

  void startsWithTheToolbarHiddenWhenSoSaved() {
    WriteSettings("0,1,0,0,0\r\n");
    program = std::make_unique<Started>();
    ExpectToolbarShown(false);
  }

  void staysOnTopWithoutLeavingTheScreen() {
    program = std::make_unique<Started>();
    QWindow* handle = program->window.windowHandle();
    QVERIFY(handle != nullptr);
    // The flags are read from the native window, which shows what reached the platform rather than
    // what the widget remembers.
    QVERIFY(!(handle->flags() & Qt::WindowStaysOnTopHint));
    Toggle(MenuItem::menutemae);
    QVERIFY(handle->flags() & Qt::WindowStaysOnTopHint);
    QVERIFY(program->window.menuItems.at(MenuItem::menutemae)->isChecked());
    // The same native window, still shown: the flag changed in place.
    QCOMPARE(program->window.windowHandle(), handle);
    // QWidget::setWindowFlags hides its widget, so a window that is still visible was not changed
    // that way.
    QVERIFY(program->window.isVisible());
    QCOMPARE(SettingsBytes(), QByteArray("1,0,0,0,0\r\n"));
    Toggle(MenuItem::menutemae);
    QVERIFY(!(handle->flags() & Qt::WindowStaysOnTopHint));
    QVERIFY(program->window.isVisible());
  }

  void startsOnTopWhenSoSaved() {
    WriteSettings("1,0,0,0,0\r\n");
    program = std::make_unique<Started>();
    QVERIFY(program->window.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    QVERIFY(program->window.menuItems.at(MenuItem::menutemae)->isChecked());
  }

  void searchAndBookmarkOptionsCarryTheirCheckMarks() {
    // Values on lines of their own are read like values between commas. The third and the fifth
    // are 1, and switching the fourth on makes the program write all five back as one line.
    WriteSettings("0\n0\n1\n0\n1\n");
    program = std::make_unique<Started>();
    auto& items = program->window.menuItems;
    QVERIFY(items.at(MenuItem::menukubetu)->isChecked());
    QVERIFY(!items.at(MenuItem::menukomesarch)->isChecked());
    QVERIFY(items.at(MenuItem::menubookmark)->isChecked());
    Toggle(MenuItem::menukomesarch);
    QVERIFY(items.at(MenuItem::menukomesarch)->isChecked());
    QCOMPARE(SettingsBytes(), QByteArray("0,0,1,1,1\r\n"));
  }
};

}  // namespace kumo::gui

// Supplies main(), and the .moc include below is needed because the Q_OBJECT class is defined in a
// .cpp.
QTEST_MAIN(kumo::gui::OptionsTest)
#include "options_test.moc"
