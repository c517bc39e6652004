/*
 * Carries out the core's requests on the main window's widgets and on the desktop: dialogs, the
 * list, the comment box, menu ticks, the clipboard, links and folders. Calls come in through the
 * Platform interface, and the window behind window_ is the state they share. Texts and paths pass
 * through small helpers that turn them into Qt's strings and back. Calls that change the list, the
 * comment or a menu tick block that object's signals first, so that the core's own changes are not
 * reported as the user's. The dialogs run an event loop of their own and return once they are
 * closed.
 */
#include "window/qt/qt_platform.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QToolBar>
#include <QUrl>
#include <QWindow>
#include <limits>

#include "files/folders.h"
#include "platform/layout.h"
#include "window/qt/list_model.h"
#include "window/qt/list_style.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kumo::qt {

namespace {

const QString kTitle = QStringLiteral("クモ丸");
const QString kOk = QStringLiteral("OK");
const QString kCancel = QStringLiteral("キャンセル");

// The view need not end in a null character, so its length goes along; the QString holds its own
// copy.
QString ToQt(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The core's CR LF as the toolkit's LF.
QString ToQtLines(std::u16string_view text) {
  QString qtext = ToQt(text);
  qtext.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return qtext;
}

// Passing UTF-16 leaves the conversion to the system's path encoding to the path class.
std::filesystem::path ToPath(const QString& path) {
  return std::filesystem::path(path.toStdU16String());
}

QString FromPath(const std::filesystem::path& path) {
  return QString::fromStdU16String(path.u16string());
}

// "description|pattern|description|pattern" as Qt's "description (pattern)" list.
QStringList NameFilters(std::u16string_view filter) {
  // "Text (*.txt)|*.txt|All|*" gives "Text (*.txt)" and "All (*)": a pattern the description
  // already ends with is not added twice.
  QStringList parts = ToQt(filter).split(QLatin1Char('|'));
  QStringList filters;
  // Steps by pairs; a last description without a pattern is dropped, and an empty filter gives an
  // empty list.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    const QString& pattern = parts[i + 1];
    if (description.endsWith(QStringLiteral("(%1)").arg(pattern))) {
      filters << description;
    } else {
      // Both arguments go into one arg call, so a "%2" inside the description is not taken for a
      // place to fill.
      filters << QStringLiteral("%1 (%2)").arg(description, pattern);
    }
  }
  return filters;
}

// Hands the pages of a list just emptied back to the system: the allocator
// keeps freed small blocks to itself otherwise.
void ReleaseFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace

// Blocks until the box is closed. The buttons are made by hand to carry the program's own labels,
// so the answer is found by comparing the clicked button with ok.
Answer QtPlatform::ShowMessage(std::u16string_view text, Buttons buttons) {
  QMessageBox box(QMessageBox::NoIcon, kTitle, ToQtLines(text), QMessageBox::NoButton, &window_);
  box.setObjectName("messagebox");
  QPushButton* ok = box.addButton(kOk, QMessageBox::AcceptRole);
  QPushButton* cancel = nullptr;
  if (buttons == Buttons::OkCancel) {
    cancel = box.addButton(kCancel, QMessageBox::RejectRole);
  }
  box.setDefaultButton(ok);
  // Escape and the close box count as Cancel where there is one; in a box with OK alone they count
  // as OK, so the answer is then Answer::Ok.
  box.setEscapeButton(cancel ? cancel : ok);
  box.exec();
  return box.clickedButton() == ok ? Answer::Ok : Answer::Cancel;
}

// Cancelling and accepting an empty line both return an empty string; the caller cannot tell them
// apart.
std::u16string QtPlatform::InputBox(std::u16string_view prompt) {
  QInputDialog dialog(&window_);
  dialog.setObjectName("inputbox");
  dialog.setWindowTitle(kTitle);
  dialog.setLabelText(ToQtLines(prompt));
  dialog.setOkButtonText(kOk);
  dialog.setCancelButtonText(kCancel);
  dialog.setTextValue(QString());
  // The edit line's own limit would drop what is typed or pasted beyond it
  // without a word, and could cut a surrogate pair in two.
  if (auto* edit = dialog.findChild<QLineEdit*>()) {
    edit->setMaxLength(std::numeric_limits<int>::max());
  }
  if (dialog.exec() != QDialog::Accepted) {
    return {};
  }
  return dialog.textValue().toStdU16String();
}

// Serves both ShowOpen and ShowSave; save picks the title, the mode and whether the file has to
// exist already. Gives no path when the dialog is dismissed.
std::optional<std::filesystem::path> QtPlatform::ShowFileDialog(const FileDialogSettings& settings,
                                                                bool save) {
  QFileDialog dialog(&window_,
                     save ? QStringLiteral("名前を付けて保存") : QStringLiteral("ファイルを開く"));
  dialog.setObjectName(save ? "savedialog" : "opendialog");
  // The toolkit's own dialog: the same on every desktop, and scriptable in tests.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QString suffix = ToQt(settings.defaultExt);
  if (suffix.startsWith(QLatin1Char('.'))) {
    suffix.remove(0, 1);
  }
  dialog.setDefaultSuffix(suffix);
  QStringList filters = NameFilters(settings.filter);
  dialog.setNameFilters(filters);
  // filterIndex counts from 1: 2 picks filters[1]. Zero, or a number past the last filter, leaves
  // the dialog's own choice.
  if (settings.filterIndex >= 1 && settings.filterIndex <= filters.size()) {
    dialog.selectNameFilter(filters[settings.filterIndex - 1]);
  }
  // The folder is set before the name, since a name with a full path moves the dialog to its own
  // folder.
  dialog.setDirectory(FromPath(settings.initDir));
  if (!settings.fileName.empty()) {
    dialog.selectFile(FromPath(settings.fileName));
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return ToPath(dialog.selectedFiles().first());
}

std::optional<std::filesystem::path> QtPlatform::ShowOpen(const FileDialogSettings& settings) {
  return ShowFileDialog(settings, false);
}

std::optional<std::filesystem::path> QtPlatform::ShowSave(const FileDialogSettings& settings) {
  return ShowFileDialog(settings, true);
}

// Shows a whole new list with nothing selected. The blocker silences only what the combo box sends
// out; the model's signals still reach it.
void QtPlatform::ShowItems(const std::vector<std::u16string>& items) {
  QSignalBlocker blocker(window_.cmb1);
  window_.cmb1Items->Show(&items);
  LayOutItems(window_.cmb1);
  window_.cmb1->setCurrentIndex(-1);
  // Only an emptied list is worth the trim: that is when many small strings may have been freed at
  // once.
  if (items.empty()) {
    ReleaseFreedMemory();
  }
}

// The text is not used here: the model is told only that an entry was added, and the view is laid
// out again. Insert, remove and replace work the same way with a position.
void QtPlatform::AppendItem(std::u16string_view) {
  QSignalBlocker blocker(window_.cmb1);
  window_.cmb1Items->Appended();
  LayOutItems(window_.cmb1);
}

void QtPlatform::InsertItem(Position pos, std::u16string_view) {
  QSignalBlocker blocker(window_.cmb1);
  window_.cmb1Items->Inserted(pos);
  LayOutItems(window_.cmb1);
}

void QtPlatform::RemoveItem(Position pos) {
  QSignalBlocker blocker(window_.cmb1);
  window_.cmb1Items->Removed(pos);
  LayOutItems(window_.cmb1);
}

void QtPlatform::ReplaceItem(Position pos, std::u16string_view) {
  QSignalBlocker blocker(window_.cmb1);
  window_.cmb1Items->Replaced(pos);
  LayOutItems(window_.cmb1);
}

// A position of -1 clears the selection. With the signals blocked, the combo box does not announce
// the change.
void QtPlatform::ShowSelected(Position pos) {
  QSignalBlocker blocker(window_.cmb1);
  window_.cmb1->setCurrentIndex(pos);
}

void QtPlatform::SetCommentText(std::u16string_view text) {
  QSignalBlocker blocker(window_.txtkomento);
  SetComment(window_.txtkomentoText, window_.txtkomento, ToQt(text));
}

// Read from the window's stored comment text, not from the edit box itself.
std::u16string QtPlatform::CommentText() {
  return Comment(window_.txtkomentoText).toStdU16String();
}

// Start and end are each converted to the box's positions and the length is their difference, so
// the selection stays right where the two texts count a stretch differently.
void QtPlatform::SelectCommentText(int start, int length) {
  int boxStart = BoxPosition(window_.txtkomentoText, start);
  window_.SelectComment(boxStart, BoxPosition(window_.txtkomentoText, start + length) - boxStart);
}

void QtPlatform::SetPositionLabel(std::u16string_view text) {
  window_.lblindex->setText(ToQt(text));
}

void QtPlatform::FocusList() {
  window_.cmb1->setFocus(Qt::OtherFocusReason);
}

void QtPlatform::ShowMainWindow(bool shown) {
  window_.setVisible(shown);
  if (shown) {
    window_.activateWindow();
  }
}

// Qt keeps override cursors on a stack, so each call with true needs one with false, or the wait
// cursor stays.
void QtPlatform::SetBusy(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void QtPlatform::SetOuterHeight(int twips) {
  int clientHeight = Pixels(twips - layout::kNonClientHeight);
  window_.client->setFixedHeight(clientHeight);
  window_.setFixedSize(window_.width(), window_.menuBar()->sizeHint().height() + clientHeight);
}

// Only the top moves; the widget keeps its x. The height comes in twips and is converted to
// pixels.
void QtPlatform::SetControlTop(Control control, int twips) {
  QWidget* widget = window_.ControlWidget(control);
  widget->move(widget->x(), Pixels(twips));
}

void QtPlatform::SetToolbarVisible(bool visible) {
  window_.toolber1->setVisible(visible);
}

// Blocked so that setting the tick from the core does not send toggled, as a user's click would.
void QtPlatform::SetChecked(MenuItem item, bool checked) {
  QAction* action = window_.menuItems.at(item);
  QSignalBlocker blocker(action);
  action->setChecked(checked);
}

// Returns whether the platform can be expected to honour the request, not whether the window is
// now on top.
bool QtPlatform::SetTopmost(bool topmost) {
  // Tell the window system directly: changing the widget's flags would hide
  // and re-create a shown window.
  Qt::WindowFlags flags = window_.windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, topmost);
  window_.overrideWindowFlags(flags);
  // The native window exists only once it has been created; before that the flags stored on the
  // widget are enough.
  if (QWindow* handle = window_.windowHandle()) {
    handle->setFlags(flags);
  }
  // Wayland lets no client stack its windows, and the offscreen and minimal
  // platforms have no stacking at all; elsewhere the request was handed over,
  // or is taken when the window is first shown.
  const QString platform = QGuiApplication::platformName();
  // A prefix test, because Qt's Wayland platforms also go by longer names such as "wayland-egl".
  return !platform.startsWith(QLatin1String("wayland")) && platform != QLatin1String("offscreen") &&
         platform != QLatin1String("minimal");
}

// The window is detached from the core before the loop is told to end. Without an onQuit only the
// detaching happens.
void QtPlatform::Quit() {
  window_.Attach(nullptr);
  if (onQuit) {
    onQuit();
  }
}

// The core's CR LF becomes LF except on Windows, where it is the native line end.
void QtPlatform::SetClipboardText(std::u16string_view text) {
  QString qtext = ToQt(text);
#ifndef Q_OS_WIN
  qtext.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
  QGuiApplication::clipboard()->setText(qtext);
}

bool QtPlatform::OpenUrl(std::u16string_view url) {
  // Strict mode refuses a malformed link where the default mode would try to repair it; an empty
  // text is refused too. Neither openUrlWith nor the desktop sees a refused link.
  QUrl qurl(ToQt(url), QUrl::StrictMode);
  if (!qurl.isValid()) {
    return false;
  }
  if (openUrlWith) {
    return openUrlWith(qurl);
  }
  return QDesktopServices::openUrl(qurl);
}

std::filesystem::path QtPlatform::ProgramFolder() {
  return ToPath(QCoreApplication::applicationDirPath());
}

// The generic location carries no program name, so it is added here: ~/.config becomes
// ~/.config/kumomaru. The folder is not created.
std::filesystem::path QtPlatform::UserConfigFolder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return ToPath(base) / "kumomaru";
}

std::filesystem::path QtPlatform::HomeFolder() {
  return ToPath(QDir::homePath());
}

// Where the build sets no KUMO_INSTALL_BINDIR, an empty path is passed on for the comparison.
bool QtPlatform::IsInstalled() {
#ifdef KUMO_INSTALL_BINDIR
  std::filesystem::path installedBinFolder = KUMO_INSTALL_BINDIR;
#else
  std::filesystem::path installedBinFolder;
#endif
  return IsInstallationFolder(ProgramFolder(), installedBinFolder);
}

}  // namespace kumo::qt
