#include "window/qt/frmkumomaru.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QToolBar>
#include <QTranslator>
#include <QUrl>
#include <cmath>

#include "platform/layout.h"
#include "window/events.h"
#include "window/qt/list_model.h"
#include "window/qt/list_style.h"

namespace kumo::qt {

namespace {

void Place(QWidget* widget, layout::Rect rect) {
  widget->setGeometry(Pixels(rect.left), Pixels(rect.top), Pixels(rect.width), Pixels(rect.height));
}

// A key in the core's words; Key::None for one it has no name for.
KeyChord CoreKey(const QKeyEvent& event) {
  KeyChord chord;
  int key = event.key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    chord.key = Key::Enter;
  } else if (key == Qt::Key_Delete) {
    chord.key = Key::Delete;
  } else if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    chord.key = LetterKey(static_cast<char>('A' + (key - Qt::Key_A)));
  }
  if (event.modifiers() & Qt::ControlModifier) {
    chord.modifiers = chord.modifiers | Modifiers::Ctrl;
  }
  if (event.modifiers() & Qt::ShiftModifier) {
    chord.modifiers = chord.modifiers | Modifiers::Shift;
  }
  return chord;
}

// Names the key alike at its press and its release: the physical key where
// the event carries it, else the toolkit's key.
int CommentKey(const QKeyEvent& key) {
  return key.nativeScanCode() != 0 ? static_cast<int>(key.nativeScanCode()) : key.key();
}

// The file a drag carries when its first item is a local file; empty otherwise.
QString DraggedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) {
    return {};
  }
  QUrl first = data->urls().first();
  return first.isLocalFile() ? first.toLocalFile() : QString();
}

}  // namespace

int Pixels(int twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / layout::kTwipsPerPixel));
}

void SetUpApplication() {
  static bool done = false;
  if (done) {
    return;
  }
  done = true;
  QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
  auto* translator = new QTranslator(qApp);
  if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(translator);
  }
}

Frmkumomaru::Frmkumomaru() {
  setObjectName("frmkumomaru");
  setWindowTitle(QStringLiteral("クモ丸"));
  setWindowIcon(QIcon(QStringLiteral(":/icons/kumomaru.svg")));
  setAcceptDrops(true);
  // A fixed single border: no maximize button, no resizing.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  BuildMenus();
  client = new QWidget(this);
  client->setObjectName("client");
  client->setFixedSize(Pixels(layout::kClient.width), Pixels(layout::kClient.height));
  setCentralWidget(client);
  BuildToolbar();
  BuildControls();
  quickPick.AddShortcut(this);
  int menuHeight = menuBar()->sizeHint().height();
  setFixedSize(client->width(), menuHeight + client->height());
  move(Pixels(layout::kClient.left), std::max(0, Pixels(layout::kClient.top) - menuHeight));
}

void Frmkumomaru::Attach(App* app) {
  app_ = app;
  quickPick.Attach(app);
  QSignalBlocker blocker(cmb1);
  cmb1Items->Show(app != nullptr ? &app->doc.items : nullptr);
  cmb1->setCurrentIndex(app != nullptr ? app->doc.selection : -1);
}

void Frmkumomaru::BuildMenus() {
  // The menu open at each depth; depth 0 is the menu bar itself.
  QMenu* open[3] = {};
  for (const MenuRow& row : kMenuRows) {
    QString caption = QString::fromUtf16(row.caption);
    switch (row.kind) {
      case MenuRowKind::Menu: {
        QMenu* menu =
            row.depth == 0 ? menuBar()->addMenu(caption) : open[row.depth - 1]->addMenu(caption);
        menu->setObjectName(row.name);
        open[row.depth] = menu;
        break;
      }
      case MenuRowKind::Separator:
        open[row.depth - 1]->addSeparator()->setObjectName(row.name);
        break;
      case MenuRowKind::Item: {
        QAction* action = open[row.depth - 1]->addAction(caption);
        action->setObjectName(row.name);
        action->setShortcut(QKeySequence(QString::fromStdU16String(ShortcutText(row.shortcut))));
        action->setCheckable(IsCheckable(row));
        MenuItem item = row.item;
        connect(action, &QAction::triggered, this, [this, action, item] {
          // The core owns the check marks; it sets them back as it decides.
          if (action->isCheckable()) {
            action->setChecked(!action->isChecked());
          }
          if (app_) {
            OnMenuClick(*app_, item);
          }
        });
        menuItems[item] = action;
        break;
      }
    }
  }
}

void Frmkumomaru::BuildToolbar() {
  toolber1 = new QToolBar(client);
  toolber1->setObjectName("toolber1");
  toolber1->setMovable(false);
  toolber1->setFloatable(false);
  toolber1->setIconSize(QSize(16, 16));
  toolber1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  Place(toolber1, layout::kToolber1);

  for (const ToolbarButton& button : kToolbarButtons) {
    QAction* action = nullptr;
    if (button.picture == nullptr) {
      action = toolber1->addSeparator();
    } else {
      action = toolber1->addAction(QIcon(QStringLiteral(":/icons/%1.svg").arg(button.picture)),
                                   QString());
      action->setToolTip(QString::fromUtf16(button.toolTip));
      int index = button.index;
      connect(action, &QAction::triggered, this, [this, index] {
        if (app_) {
          OnToolbarButton(*app_, index);
        }
      });
    }
    action->setObjectName(QStringLiteral("toolber1_%1").arg(button.index));
    toolbarButtons[button.index] = action;
  }
}

void Frmkumomaru::BuildControls() {
  cmb1 = new QComboBox(client);
  cmb1->setObjectName("cmb1");
  cmb1->setEditable(false);
  // Measuring every item for a size hint is wasted on a fixed place.
  cmb1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cmb1Items = new ListModel(cmb1);
  cmb1->setModel(cmb1Items);
  MakeDropDownList(cmb1);
  Place(cmb1, layout::kCmb1);

  txtkomento = NewCommentBox(txtkomentoText, client);
  txtkomento->setObjectName("txtkomento");
  txtkomento->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtkomento->setTabChangesFocus(true);
  Place(txtkomento, layout::kTxtkomento);

  lbl1 = new QLabel(QStringLiteral("ｺﾒﾝﾄ"), client);
  lbl1->setObjectName("lbl1");
  Place(lbl1, layout::kLbl1);

  lblindex = new QLabel(client);
  lblindex->setObjectName("lblindex");
  lblindex->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Place(lblindex, layout::kLblindex);

  setTabOrder(cmb1, txtkomento);
  toolber1->setFocusPolicy(Qt::NoFocus);

  // The user's choice of an item; the program's own changes are made with
  // signals blocked, so only the user reaches here.
  connect(cmb1, &QComboBox::activated, this, [this](int index) {
    if (app_) {
      OnListClick(*app_, static_cast<Position>(index));
    }
  });
  connect(cmb1, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (app_ && index != app_->doc.selection) {
      OnListClick(*app_, static_cast<Position>(index));
    }
  });
  // A change of the comment without a key: paste or drop with the mouse, an input method.
  connect(txtkomento, &QPlainTextEdit::textChanged, this, [this] {
    if (app_ && !typing_) {
      OnCommentEdited(*app_);
    }
  });

  cmb1->installEventFilter(this);
  txtkomento->installEventFilter(this);
  txtkomento->viewport()->installEventFilter(this);
}

QWidget* Frmkumomaru::ControlWidget(Control control) const {
  switch (control) {
    case Control::List:
      return cmb1;
    case Control::Toolbar:
      return toolber1;
    case Control::Comment:
      return txtkomento;
    case Control::CommentLabel:
      return lbl1;
    case Control::PositionLabel:
      return lblindex;
  }
  return nullptr;
}

void Frmkumomaru::SelectComment(int start, int length) {
  QTextCursor cursor = txtkomento->textCursor();
  cursor.setPosition(start);
  cursor.setPosition(start + length, QTextCursor::KeepAnchor);
  txtkomento->setTextCursor(cursor);
}

bool Frmkumomaru::IsMenuShortcut(const QKeyEvent& key) const {
  QKeySequence pressed(key.keyCombination());
  for (const auto& [item, action] : menuItems) {
    if (!action->shortcut().isEmpty() && action->shortcut() == pressed) {
      return true;
    }
  }
  return false;
}

bool Frmkumomaru::eventFilter(QObject* watched, QEvent* event) {
  if (app_ == nullptr) {
    return QMainWindow::eventFilter(watched, event);
  }
  if (FilterFileDrop(event)) {
    return true;
  }
  // The menu's shortcuts are taken before any control sees the key.
  if (event->type() == QEvent::ShortcutOverride &&
      IsMenuShortcut(*static_cast<QKeyEvent*>(event))) {
    event->ignore();
    return true;
  }
  if (watched == cmb1) {
    if (event->type() == QEvent::FocusIn) {
      OnListGotFocus(*app_);
    } else if (event->type() == QEvent::KeyPress) {
      OnListKeyDown(*app_, CoreKey(*static_cast<QKeyEvent*>(event)));
    }
  } else if (watched == txtkomento || watched == txtkomento->viewport()) {
    return FilterComment(watched, event);
  }
  return QMainWindow::eventFilter(watched, event);
}

// Lets the widget handle event now, so that the filter can act after it.
void Frmkumomaru::Redeliver(QObject* target, QEvent* event) {
  QScopedValueRollback<bool> redelivering(redelivering_, true);
  QCoreApplication::sendEvent(target, event);
}

bool Frmkumomaru::FilterComment(QObject* watched, QEvent* event) {
  if (redelivering_) {
    return false;
  }
  switch (event->type()) {
    case QEvent::FocusIn:
      OnCommentGotFocus(*app_);
      // The toolkit gives the focus before it delivers the press.
      if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
        OnCommentFocusingPress(*app_);
      }
      return false;
    case QEvent::KeyPress: {
      // Text typed here is stored at the key's release, not on every change:
      // the widget applies the key first, marked as typing.
      OnCommentKeyDown(*app_, CommentKey(*static_cast<QKeyEvent*>(event)));
      QScopedValueRollback<bool> typing(typing_, true);
      Redeliver(txtkomento, event);
      return true;
    }
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (!key->isAutoRepeat()) {
        OnCommentKeyUp(*app_, CommentKey(*key));
      }
      return false;
    }
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
        return false;
      }
      // The release of a click on selected text places the caret: the core
      // hears of the click after it.
      Redeliver(watched, event);
      OnCommentClick(*app_);
      return true;
    default:
      return false;
  }
}

void Frmkumomaru::dragEnterEvent(QDragEnterEvent* event) {
  if (app_ != nullptr && !DraggedFile(event->mimeData()).isEmpty()) {
    event->acceptProposedAction();
  }
}

void Frmkumomaru::dragMoveEvent(QDragMoveEvent* event) {
  if (app_ != nullptr && !DraggedFile(event->mimeData()).isEmpty()) {
    event->acceptProposedAction();
  }
}

void Frmkumomaru::closeEvent(QCloseEvent* event) {
  if (app_ != nullptr) {
    OnProgramEnding(*app_);
  }
  QMainWindow::closeEvent(event);
}

void Frmkumomaru::dropEvent(QDropEvent* event) {
  QString file = DraggedFile(event->mimeData());
  if (app_ == nullptr || file.isEmpty()) {
    return;
  }
  event->acceptProposedAction();
  // Opened once the drop is over: a message box inside it would hold up the
  // program the file came from.
  std::filesystem::path path(file.toStdU16String());
  QMetaObject::invokeMethod(
      this,
      [this, path] {
        if (app_ != nullptr) {
          OnFileDropped(*app_, path);
        }
      },
      Qt::QueuedConnection);
}

// A file dragged over the comment box is the window's, not text for the box.
bool Frmkumomaru::FilterFileDrop(QEvent* event) {
  QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
    return false;
  }
  auto* drop = static_cast<QDropEvent*>(event);
  if (DraggedFile(drop->mimeData()).isEmpty()) {
    return false;
  }
  if (type == QEvent::Drop) {
    dropEvent(drop);
  } else {
    drop->acceptProposedAction();
  }
  return true;
}

}  // namespace kumo::qt
