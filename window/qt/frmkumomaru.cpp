#include "window/qt/frmkumomaru.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QToolBar>
#include <QTranslator>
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

// Windows virtual-key codes for the keys the core may care about; 0 for the rest.
int VirtualKey(const QKeyEvent& key) {
  int k = key.key();
  if (k >= Qt::Key_A && k <= Qt::Key_Z) {
    return 'A' + (k - Qt::Key_A);
  }
  if (k >= Qt::Key_0 && k <= Qt::Key_9) {
    return '0' + (k - Qt::Key_0);
  }
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) {
    return 112 + (k - Qt::Key_F1);
  }
  switch (k) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
      return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return vk::Return;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return vk::End;
    case Qt::Key_Home:
      return vk::Home;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return vk::Up;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return vk::Down;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return vk::Delete;
    default:
      return 0;
  }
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
  int menuHeight = menuBar()->sizeHint().height();
  setFixedSize(client->width(), menuHeight + client->height());
  move(Pixels(layout::kClient.left), std::max(0, Pixels(layout::kClient.top) - menuHeight));
}

void Frmkumomaru::Attach(App* app) {
  app_ = app;
  QSignalBlocker blocker(cmb1);
  cmb1Items->Show(app != nullptr ? &app->doc.items : nullptr);
  cmb1->setCurrentIndex(app != nullptr ? app->doc.selection : -1);
}

void Frmkumomaru::BuildMenus() {
  struct Item {
    MenuItem item;
    const char* name;
    const char16_t* caption;
    QKeySequence shortcut;
    bool checkable;
  };
  auto add = [this](QMenu* menu, const Item& entry) {
    QAction* action = menu->addAction(QString::fromUtf16(entry.caption));
    action->setObjectName(entry.name);
    action->setShortcut(entry.shortcut);
    action->setCheckable(entry.checkable);
    MenuItem item = entry.item;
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
  };
  auto separator = [](QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(name); };

  QMenu* menufile = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
  menufile->setObjectName("menufile");
  add(menufile, {MenuItem::menunew, "menunew", u"新規作成", QKeySequence("Ctrl+N"), false});
  add(menufile,
      {MenuItem::menuopen, "menuopen", u"文字データを開く", QKeySequence("Ctrl+O"), false});
  add(menufile, {MenuItem::menusave, "menusave", u"名前を付けて保存(&S)", {}, false});
  add(menufile, {MenuItem::menuuesave, "menuuesave", u"上書き保存", QKeySequence("Ctrl+S"), false});
  separator(menufile, "kugiri1");
  add(menufile, {MenuItem::menutuika, "menutuika", u"文字列追加", QKeySequence("Ctrl+I"), false});
  add(menufile, {MenuItem::menudel, "menudel", u"文字列削除 (Delete)", {}, false});
  add(menufile, {MenuItem::menusyusei, "menusyusei", u"文字列修正", QKeySequence("Ctrl+R"), false});
  add(menufile, {MenuItem::menucopy, "menucopy", u"コピー", QKeySequence("Ctrl+C"), false});
  add(menufile, {MenuItem::menusarch, "menusarch", u"文字列検索", QKeySequence("Ctrl+K"), false});
  separator(menufile, "kugiri2");
  add(menufile, {MenuItem::menuend, "menuend", u"終了", QKeySequence("Ctrl+X"), false});

  QMenu* menusettei = menuBar()->addMenu(QStringLiteral("設定"));
  menusettei->setObjectName("menusettei");
  add(menusettei, {MenuItem::menutemae, "menutemae", u"常に手前に表示", {}, true});
  add(menusettei, {MenuItem::menupro, "menupro", u"ツールバー非表示", {}, true});
  QMenu* menusop = menusettei->addMenu(QStringLiteral("検索オプション"));
  menusop->setObjectName("menusop");
  add(menusop, {MenuItem::menukubetu, "menukubetu", u"大文字、小文字を区別", {}, true});
  add(menusop, {MenuItem::menukomesarch, "menukomesarch", u"コメントは検索しない", {}, true});
  add(menusettei, {MenuItem::menubookmark, "menubookmark", u"ブックマーク機能", {}, true});

  QMenu* menuhelp = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
  menuhelp->setObjectName("menuhelp");
  add(menuhelp, {MenuItem::menuver, "menuver", u"バージョン情報", {}, false});
}

void Frmkumomaru::BuildToolbar() {
  toolber1 = new QToolBar(client);
  toolber1->setObjectName("toolber1");
  toolber1->setMovable(false);
  toolber1->setFloatable(false);
  toolber1->setIconSize(QSize(16, 16));
  toolber1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  Place(toolber1, layout::kToolber1);

  struct Button {
    int index;
    const char* icon;  // nullptr: a separator
    const char16_t* tip;
  };
  static constexpr Button kButtons[] = {
      {1, nullptr, nullptr},
      {2, "new", u"新規作成"},
      {3, "open", u"文字データを開く"},
      {4, "save", u"文字データを上書き保存"},
      {5, nullptr, nullptr},
      {6, "pencil", u"リストに文字列追加"},
      {7, "eraser", u"文字列修正"},
      {8, "scissors", u"文字列削除"},
      {9, "copy", u"クリップボードへコピー"},
      {10, "binoculars", u"文字列検索"},
  };
  for (const Button& button : kButtons) {
    QAction* action = nullptr;
    if (button.icon == nullptr) {
      action = toolber1->addSeparator();
    } else {
      action =
          toolber1->addAction(QIcon(QStringLiteral(":/icons/%1.svg").arg(button.icon)), QString());
      action->setToolTip(QString::fromUtf16(button.tip));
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
  selStart_ = start;
  selLength_ = length;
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
      OnListKeyDown(*app_, VirtualKey(*static_cast<QKeyEvent*>(event)));
    }
  } else if (watched == txtkomento || watched == txtkomento->viewport()) {
    return FilterComment(event);
  }
  return QMainWindow::eventFilter(watched, event);
}

// Lets the widget handle event now, so that the filter can act after it.
void Frmkumomaru::Redeliver(QObject* target, QEvent* event) {
  QScopedValueRollback<bool> redelivering(redelivering_, true);
  QCoreApplication::sendEvent(target, event);
}

bool Frmkumomaru::FilterComment(QEvent* event) {
  if (redelivering_) {
    return false;
  }
  switch (event->type()) {
    case QEvent::FocusIn:
      focusingClick_ = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
      OnCommentGotFocus(*app_);
      return false;
    case QEvent::KeyPress: {
      // Text typed here is stored at the key's release, not on every change.
      QScopedValueRollback<bool> typing(typing_, true);
      Redeliver(txtkomento, event);
      return true;
    }
    case QEvent::KeyRelease:
      if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
        OnCommentKeyUp(*app_);
      }
      return false;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
        return false;
      }
      if (focusingClick_) {
        // The release of a click on selected text places the caret: select after it.
        focusingClick_ = false;
        Redeliver(txtkomento->viewport(), event);
        SelectComment(selStart_, selLength_);
        OnCommentClick(*app_);
        return true;
      }
      OnCommentClick(*app_);
      return false;
    default:
      return false;
  }
}

}  // namespace kumo::qt
