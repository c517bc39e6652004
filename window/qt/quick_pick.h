// The quick pick in Qt: a filter box over a list of the matching entries,
// each with the first line of its comment, dimmed, beside it. Its events go
// to the core (window/quick_pick.h); it decides nothing itself.
#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "window/app.h"
#include "window/qt/x11_desktop.h"

class QCheckBox;
class QLineEdit;
class QListView;

namespace kumo::qt {

// The rows of the quick pick, read straight from the document: positions only.
class QuickPickModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  static constexpr int kCommentRole = Qt::UserRole;

  void Show(const std::vector<std::u16string>* items, const std::vector<std::u16string>* comments,
            const std::vector<Position>* rows);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const std::vector<std::u16string>* items_ = nullptr;
  const std::vector<std::u16string>* comments_ = nullptr;
  const std::vector<Position>* rows_ = nullptr;
};

class QuickPickWindow : public QWidget {
 public:
  QuickPickWindow();

  // From now on its events go to app; nullptr stops them.
  void Attach(App* app);
  // Ctrl+F in window opens the quick pick.
  void AddShortcut(QWidget* window);

  // For the platform's calls.
  void ShowNearPointer();
  void HideAndGiveBack(bool giveFocusBack);
  void ShowChosen(int row);
  HotkeyResult RegisterHotkey(const Hotkey& hotkey);
  void SendPaste();

  QLineEdit* filter = nullptr;
  QListView* list = nullptr;
  QuickPickModel* model = nullptr;
  QCheckBox* paste = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  int PageRows() const;

  App* app_ = nullptr;
  X11Hotkey hotkey_;
  QPointer<QWidget> previousOwn_;      // a window of this program that had the focus
  std::uint32_t previousForeign_ = 0;  // else another program's X11 window
  bool hiding_ = false;
};

}  // namespace kumo::qt
