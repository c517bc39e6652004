// The main window in Qt: its widgets, and the forwarding of their events to
// the core. It decides nothing itself.
#pragma once

#include <QMainWindow>
#include <map>

#include "window/app.h"
#include "window/qt/comment_box.h"
#include "window/qt/quick_pick.h"

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QToolBar;

namespace kumo::qt {

class ListModel;

// Twips to logical pixels, rounded to the nearest.
int Pixels(int twips);

// The application-wide settings of the front end: the font, and the toolkit's
// own texts (file dialogs, context menus) in Japanese like the rest.
void SetUpApplication();

class Frmkumomaru : public QMainWindow {
 public:
  Frmkumomaru();

  // From now on the widgets' events go to app, and the list shows its
  // document's entries; nullptr stops both.
  void Attach(App* app);

  // Selects the comment box's positions start to start + length.
  void SelectComment(int start, int length);

  // The control of the given kind.
  QWidget* ControlWidget(Control control) const;

  QWidget* client = nullptr;  // everything below the menu bar
  QToolBar* toolber1 = nullptr;
  QComboBox* cmb1 = nullptr;
  ListModel* cmb1Items = nullptr;  // cmb1's model, over the document's entries
  QPlainTextEdit* txtkomento = nullptr;
  HeldComment txtkomentoText;  // what txtkomento holds, exactly
  QLabel* lbl1 = nullptr;
  QLabel* lblindex = nullptr;
  std::map<MenuItem, QAction*> menuItems;
  std::map<int, QAction*> toolbarButtons;  // by the 1-based index ButtonClick reports
  QuickPickWindow quickPick;               // a window of its own, opened by Ctrl+F here

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The close box ends the program without a question; the core keeps a changed list.
  void closeEvent(QCloseEvent* event) override;
  // A list file dropped onto the window opens as Open would open it.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolbar();
  void BuildControls();
  bool IsMenuShortcut(const QKeyEvent& key) const;
  bool FilterComment(QObject* watched, QEvent* event);
  void Redeliver(QObject* target, QEvent* event);
  bool FilterFileDrop(QEvent* event);

  App* app_ = nullptr;
  bool typing_ = false;        // inside a key press of the comment box
  bool redelivering_ = false;  // an event the filter hands on to its widget itself
};

}  // namespace kumo::qt
