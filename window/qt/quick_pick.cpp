/*
 * Runs a small search window that opens near the pointer and reports typing, keys, clicks and loss
 * of focus to the core. The core answers through the QtPlatform calls at the end, which hand the
 * matching rows to the model, and the delegate paints them. Nothing is reported until Attach has
 * set app_. ShowNearPointer notes which window had the focus, HideAndGiveBack returns it there and
 * SendPaste waits for it to arrive, so the three depend on that order.
 */
#include "window/qt/quick_pick.h"

#include <QApplication>
#include <QCache>
#include <QCheckBox>
#include <QCursor>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShortcut>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <optional>

#include "window/qt/elided_text.h"
#include "window/qt/frmkumomaru.h"
#include "window/qt/qt_platform.h"
#include "window/quick_pick.h"

namespace kumo::qt {

namespace {

// Enough of a comment's first line to fill the row.
constexpr std::size_t kCommentShown = 200;

// The length goes along because the view need not end in a null character; the result is a copy
// that outlives the view.
QString ToQt(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Cuts at the first line break or at 200 characters, whichever comes first. "ab\r\ncd" gives "ab";
// with no break find_first_of returns npos, so a text of 300 is cut at 200 and one of 50 is kept
// whole by the second min.
std::u16string_view FirstLine(std::u16string_view text) {
  std::size_t end = std::min(text.find_first_of(u"\r\n"), kCommentShown);
  return text.substr(0, std::min(end, text.size()));
}

// Picks out the keys that steer the list; any other gives nullopt and is left to the filter box.
std::optional<QuickPickKey> KeyOf(const QKeyEvent& key) {
  // Keypad and Shift are let through, so the keypad's Enter counts as Enter. With Ctrl, Alt or
  // Meta held the key is not the quick pick's.
  Qt::KeyboardModifiers other = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (other != Qt::NoModifier) {
    return std::nullopt;
  }
  bool shift = key.modifiers() & Qt::ShiftModifier;
  switch (key.key()) {
    case Qt::Key_Up:
      return QuickPickKey::Up;
    case Qt::Key_Down:
      return QuickPickKey::Down;
    case Qt::Key_PageUp:
      return QuickPickKey::PageUp;
    case Qt::Key_PageDown:
      return QuickPickKey::PageDown;
    case Qt::Key_Home:
      return QuickPickKey::Home;
    case Qt::Key_End:
      return QuickPickKey::End;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Shift makes a difference only here; with the arrows and the other keys it is ignored.
      return shift ? QuickPickKey::ShiftEnter : QuickPickKey::Enter;
    case Qt::Key_Escape:
      return QuickPickKey::Escape;
    default:
      return std::nullopt;
  }
}

// A text cut to a width, laid out once.
struct Fitted {
  QStaticText text;
  int width = 0;  // its advance
};

// The font is not part of the key, which is why paint has to empty the cache when the font
// changes.
struct FitKey {
  QString text;
  int width = 0;
  bool operator==(const FitKey&) const = default;
};

// Found by QCache through the key's namespace. It has to cover the same fields as operator==, so
// that equal keys hash alike.
std::size_t qHash(const FitKey& key, std::size_t seed = 0) {
  return qHashMulti(seed, key.text, key.width);
}

// text on one line: a tab, a line or paragraph break, and U+009C (which
// drawText takes for the start of another text) each shown as a space.
QString OneLine(QString text) {
  for (QChar& c : text) {
    char16_t u = c.unicode();
    if (u == u'\t' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x9C || u == 0x2028 ||
        u == 0x2029) {
      c = u' ';
    }
  }
  return text;
}

// The entry, then its comment's first line dimmed, on one line. Every key
// typed repaints every row shown, and most of them were shown at the key
// before: their texts are kept cut and laid out, since laying out a line of
// Japanese with its fallback fonts is most of what a row's paint costs.
class RowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Lets the style draw the row without its text, then draws entry and comment over it from the
  // cache.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    QString comment = index.data(QuickPickModel::kCommentRole).toString();
    // With the text emptied the style paints only the background and the selection; otherwise the
    // entry would be drawn twice.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    QRect area = option.rect.adjusted(6, 0, -6, 0);
    bool selected = option.state & QStyle::State_Selected;
    // The active colours are used whatever the list's state, since the list itself never takes the
    // focus.
    QPalette::ColorGroup group = QPalette::Active;
    QColor text =
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    QColor dim = text;
    dim.setAlphaF(0.55f);
    // Kept layouts belong to the font they were made with. font_ must be set before Fit is called,
    // because Fit lays out with it.
    if (option.font != font_) {
      fitted_.clear();
      font_ = option.font;
    }
    QFontMetrics metrics(option.font);
    // As drawText centres one line in the row.
    int top = area.top() + (area.height() - metrics.height()) / 2;
    // The entry gets at most three fifths of the row. In an area 500 wide it is cut at 300; if it
    // needs only 100, the comment starts at 116 and may take the remaining 384.
    Fitted entry = Fit(metrics, index.data(Qt::DisplayRole).toString(), area.width() * 3 / 5);
    painter->save();
    painter->setFont(option.font);
    painter->setPen(text);
    painter->drawStaticText(area.left(), top, entry.text);
    int used = entry.width + 16;
    // A comment is left out when the entry and the gap already fill the row, so Fit is not asked
    // for a width of zero or less.
    if (!comment.isEmpty() && used < area.width()) {
      painter->setPen(dim);
      painter->drawStaticText(area.left() + used, top,
                              Fit(metrics, comment, area.width() - used).text);
    }
    painter->restore();
  }

 private:
  // Enough for the rows of a few screens.
  static constexpr int kKept = 256;

  // Returns the text cut to width, from the cache if it was fitted before. The width is in the key
  // because the comment's room changes with the entry beside it.
  Fitted Fit(const QFontMetrics& metrics, const QString& text, int width) const {
    FitKey key{text, width};
    if (const Fitted* kept = fitted_.object(key)) {
      return *kept;
    }
    QString shown = ElidedText(metrics, OneLine(text), width);
    // Stores the advance of the text as cut, not the width allowed, so the comment follows
    // directly after a short entry.
    auto* fitted = new Fitted{QStaticText(shown), metrics.horizontalAdvance(shown)};
    // Left to guess, QStaticText could take an entry such as "<b>x</b>" for markup. Set before
    // prepare, which does the layout.
    fitted->text.setTextFormat(Qt::PlainText);
    fitted->text.prepare(QTransform(), font_);
    // Copied before the insert: from then on the cache owns the object and may delete it.
    Fitted copy = *fitted;
    fitted_.insert(std::move(key), fitted);
    return copy;
  }

  // Mutable because paint is const. Each text costs 1, so 256 texts are kept, entries and comments
  // counted alike.
  mutable QCache<FitKey, Fitted> fitted_{kKept};
  mutable QFont font_;
};

}  // namespace

// Keeps the three pointers, not copies: the vectors must outlive their use here, and Show must be
// called again when they change. The reset also clears the view's selection, so the chosen row has
// to be set afterwards.
void QuickPickModel::Show(const std::vector<std::u16string>* items,
                          const std::vector<std::u16string>* comments,
                          const std::vector<Position>* rows) {
  beginResetModel();
  items_ = items;
  comments_ = comments;
  rows_ = rows;
  endResetModel();
}

// A valid parent has no children, as the list is flat; before the first Show, and after
// Attach(nullptr), there are no rows.
int QuickPickModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || rows_ == nullptr ? 0 : static_cast<int>(rows_->size());
}

QVariant QuickPickModel::data(const QModelIndex& index, int role) const {
  if (rows_ == nullptr || index.row() < 0 || index.row() >= static_cast<int>(rows_->size())) {
    return {};
  }
  // A row leads to a position in the document: with rows {4, 9}, row 1 reads entry 9 and comment
  // 9. A position past the end of its vector gives an empty value.
  auto pos = static_cast<std::size_t>((*rows_)[static_cast<std::size_t>(index.row())]);
  if (role == Qt::DisplayRole && pos < items_->size()) {
    return ToQt(FirstLine((*items_)[pos]));
  }
  if (role == kCommentRole && pos < comments_->size()) {
    return ToQt(FirstLine((*comments_)[pos]));
  }
  return {};
}

QuickPickWindow::QuickPickWindow() {
  setObjectName("quickpick");
  setWindowTitle(QStringLiteral("クイックピック"));
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  filter = new QLineEdit(this);
  filter->setObjectName("quickpickfilter");
  filter->setPlaceholderText(QStringLiteral("スペースで区切って複数の語を探せます"));
  list = new QListView(this);
  list->setObjectName("quickpicklist");
  // The focus stays in the filter box; the list only shows and takes clicks.
  list->setFocusPolicy(Qt::NoFocus);
  // Lets the view measure one row for all of them; PageRows counts on the same thing.
  list->setUniformItemSizes(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setItemDelegate(new RowDelegate(list));
  model = new QuickPickModel(list);
  list->setModel(model);
  paste = new QCheckBox(QStringLiteral("コピーの後に貼り付ける (Ctrl+V)"), this);
  paste->setObjectName("quickpickpaste");
  paste->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(filter);
  layout->addWidget(list);
  layout->addWidget(paste);
  resize(520, 340);

  // Lets eventFilter see the box's keys before the box acts on them.
  filter->installEventFilter(this);
  connect(filter, &QLineEdit::textChanged, this, [this](const QString& text) {
    // hiding_ is set while the window empties the box itself, so only other changes reach the core
    // as a new filter.
    if (app_ != nullptr && !hiding_) {
      OnQuickPickFilterChanged(*app_, text.toStdU16String());
    }
  });
  // clicked, not toggled: it is sent for the user's click but not for setChecked, so
  // ShowQuickPickPaste does not come back as a click.
  connect(paste, &QCheckBox::clicked, this, [this] {
    if (app_ != nullptr) {
      OnQuickPickPasteClicked(*app_);
    }
  });
  connect(list, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (app_ != nullptr) {
      OnQuickPickClick(*app_, index.row());
    }
  });
}

// Detaching also takes the vectors away from the model, so that no later repaint reads a document
// that may be gone.
void QuickPickWindow::Attach(App* app) {
  app_ = app;
  if (app == nullptr) {
    model->Show(nullptr, nullptr, nullptr);
  }
}

void QuickPickWindow::AddShortcut(QWidget* window) {
  // The shortcut belongs to window: it works while that window is active and is deleted with it.
  auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), window);
  shortcut->setObjectName("quickpickshortcut");
  connect(shortcut, &QShortcut::activated, this, [this] {
    if (app_ != nullptr) {
      OpenQuickPick(*app_);
    }
  });
}

// Whole rows that fit in the view: a height of 300 with rows of 18 gives 16. An empty list has a
// size hint of -1, which the first max turns into 1 before the division; the second keeps a page
// at one row or more.
int QuickPickWindow::PageRows() const {
  int row = std::max(list->sizeHintForRow(0), 1);
  return std::max(list->viewport()->height() / row, 1);
}

// Returning true keeps the event from the filter box; returning false lets the box handle it as
// usual.
bool QuickPickWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != filter || app_ == nullptr) {
    return QWidget::eventFilter(watched, event);
  }
  if (event->type() == QEvent::InputMethod) {
    // A preedit is no text of the box yet: only a commit changes it, and filters.
    auto* input = static_cast<QInputMethodEvent*>(event);
    OnQuickPickComposition(*app_, !input->preeditString().isEmpty());
    return false;
  }
  if (event->type() == QEvent::KeyPress) {
    std::optional<QuickPickKey> key = KeyOf(*static_cast<QKeyEvent*>(event));
    // Swallowed only if it is one of the quick pick's keys and the core says it used it; letters
    // therefore still reach the box.
    return key && OnQuickPickKey(*app_, *key, PageRows());
  }
  return QWidget::eventFilter(watched, event);
}

bool QuickPickWindow::event(QEvent* event) {
  // Once hidden, the window no longer reports losing the focus, so hiding it from the core does
  // not come back as a deactivation.
  if (event->type() == QEvent::WindowDeactivate && app_ != nullptr && isVisible()) {
    OnQuickPickDeactivated(*app_);
  }
  return QWidget::event(event);
}

void QuickPickWindow::ShowNearPointer() {
  // Has to be read before the window is shown, since afterwards it is the active one itself.
  // Another program's window is asked for only when none of this program's is active.
  previousOwn_ = QApplication::activeWindow();
  previousForeign_ = previousOwn_ ? 0 : X11ActiveWindow();
  {
    // Emptying the box is the core's own doing, not the user's typing.
    QScopedValueRollback<bool> quiet(hiding_, true);
    filter->clear();
  }
  QPoint pointer = QCursor::pos();
  QScreen* screen = QGuiApplication::screenAt(pointer);
  // The pointer can be on no screen, for instance in a gap between two.
  if (screen == nullptr) {
    screen = QGuiApplication::primaryScreen();
  }
  if (screen != nullptr) {
    QRect area = screen->availableGeometry();
    // Bounded by the screen so that the lower limit of each clamp never exceeds the upper one.
    QSize size = this->size().boundedTo(area.size());
    // Centred on the pointer but kept on the screen. On an area from 0 to 1919 with a width of
    // 520, a pointer at 1900 asks for 1640 and gets 1400; the +1 is there because QRect's right is
    // the last pixel inside.
    int x =
        std::clamp(pointer.x() - size.width() / 2, area.left(), area.right() - size.width() + 1);
    int y = std::clamp(pointer.y() - 20, area.top(), area.bottom() - size.height() + 1);
    move(x, y);
  }
  show();
  raise();
  activateWindow();
  // Comes after show, when the native window exists. The time of the hotkey's last press goes
  // along with the request.
  if (OnX11() && windowHandle() != nullptr) {
    X11Activate(static_cast<std::uint32_t>(winId()), hotkey_.lastPressTime);
  }
  filter->setFocus(Qt::OtherFocusReason);
}

// Hides first, then activates the window noted by ShowNearPointer. If that was one of this
// program's and has since been destroyed, previousOwn_ is null and previousForeign_ is 0, so
// nothing is activated.
void QuickPickWindow::HideAndGiveBack(bool giveFocusBack) {
  QScopedValueRollback<bool> quiet(hiding_, true);
  hide();
  if (!giveFocusBack) {
    return;
  }
  if (previousOwn_) {
    previousOwn_->activateWindow();
  } else if (previousForeign_ != 0) {
    X11Activate(previousForeign_, 0);
  }
}

// A negative row means that none is chosen; otherwise the row is selected and scrolled into view.
void QuickPickWindow::ShowChosen(int row) {
  if (row < 0) {
    list->clearSelection();
    return;
  }
  QModelIndex index = model->index(row);
  list->setCurrentIndex(index);
  list->scrollTo(index);
}

HotkeyResult QuickPickWindow::RegisterHotkey(const Hotkey& hotkey) {
  return hotkey_.Grab(hotkey, [this] {
    // While a modal box is up no event reaches the core: the command that
    // showed it has not finished.
    if (app_ != nullptr && QApplication::activeModalWidget() == nullptr) {
      OnQuickPickHotkey(*app_);
    }
  });
}

void QuickPickWindow::SendPaste() {
  // Copied now, because opening the quick pick again would change previousForeign_ while the timer
  // still runs.
  std::uint32_t target = previousForeign_;
  // Sent once the window given the focus has it, or after half a second.
  auto* timer = new QTimer(this);
  // Shared, since the slot's captures cannot be changed from inside it; the count lives as long as
  // the connection.
  auto tries = std::make_shared<int>(0);
  connect(timer, &QTimer::timeout, this, [timer, tries, target] {
    // Checked every 20 ms; the count rises only while another window is active, and 25 tries make
    // the half second.
    if (X11ActiveWindow() == target || ++*tries >= 25) {
      // Stopped at once because deleteLater waits for the event loop, and another timeout would
      // paste a second time.
      timer->stop();
      timer->deleteLater();
      X11SendPaste();
    }
  });
  timer->start(20);
}

// --- The platform's quick pick calls, on the window's quick pick.

void QtPlatform::ShowQuickPick() {
  window_.quickPick.ShowNearPointer();
}

void QtPlatform::HideQuickPick(bool giveFocusBack) {
  window_.quickPick.HideAndGiveBack(giveFocusBack);
}

void QtPlatform::ShowQuickPickRows(const std::vector<std::u16string>& items,
                                   const std::vector<std::u16string>& comments,
                                   const std::vector<Position>& rows) {
  // Only the addresses are passed on, so the caller's vectors have to stay in place while the rows
  // are shown.
  window_.quickPick.model->Show(&items, &comments, &rows);
}

void QtPlatform::ShowQuickPickChosen(int row) {
  window_.quickPick.ShowChosen(row);
}

void QtPlatform::ShowQuickPickPaste(bool on) {
  window_.quickPick.paste->setChecked(on);
}

HotkeyResult QtPlatform::RegisterHotkey(const Hotkey& hotkey) {
  return window_.quickPick.RegisterHotkey(hotkey);
}

void QtPlatform::SendPaste() {
  window_.quickPick.SendPaste();
}

}  // namespace kumo::qt
