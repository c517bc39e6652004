#include "window/events.h"

#include <optional>

#include "entries/copy_commands.h"
#include "entries/edit_commands.h"
#include "entries/search.h"

namespace kumo {

namespace {

bool Checked(const App& app, Option option) {
  return app.options.checked[static_cast<int>(option)];
}

void Exit(App& app) {
  if (app.ui.ShowMessage(u"終了してよろしいですか？", Buttons::OkCancel) == Answer::Ok) {
    app.ui.Quit();
  }
}

void Version(App& app) {
  app.ui.ShowMessage(u"クモ丸　Ver2.0", Buttons::Ok);
}

// The menu item whose command a toolbar button runs; separators run nothing.
std::optional<MenuItem> ToolbarCommand(int index) {
  switch (index) {
    case 2:
      return MenuItem::menunew;
    case 3:
      return MenuItem::menuopen;
    case 4:
      return MenuItem::menuuesave;
    case 6:
      return MenuItem::menutuika;
    case 7:
      return MenuItem::menusyusei;
    case 8:
      return MenuItem::menudel;
    case 9:
      return MenuItem::menucopy;
    case 10:
      return MenuItem::menusarch;
    default:
      return std::nullopt;
  }
}

}  // namespace

void StartUp(App& app) {
  OnLoad(app);
  app.ui.ShowMainWindow(true);
  app.ui.FocusList();
}

void StartUpWith(App& app, const std::optional<std::filesystem::path>& listFile) {
  StartUp(app);
  if (listFile) {
    OpenListFile(app.doc, app.dialog, app.ui, *listFile);
  }
}

void OnFileDropped(App& app, const std::filesystem::path& file) {
  OpenListFile(app.doc, app.dialog, app.ui, file);
}

void OnLoad(App& app) {
  app.ui.SetPositionLabel(PositionText(app.doc));
  LoadSettings(app.options, app.ui);
}

void OnListClick(App& app, Position pos) {
  if (pos < -1 || pos >= Count(app.doc)) {
    return;
  }
  app.doc.selection = pos;
  ShowSelection(app.doc, app.ui);
}

void OnListGotFocus(App& app) {
  app.cmbfocus = 1;
}

void OnListKeyDown(App& app, int keyCode) {
  switch (keyCode) {
    case vk::Delete:
      RequestDelete(app.doc, app.ui);
      break;
    case vk::Return:
      OpenBookmark(app.doc, app.cmbfocus, Checked(app, Option::setbookmark), app.ui);
      break;
    default:
      // The list moves its own selection; the Click that follows shows it.
      break;
  }
}

void OnCommentGotFocus(App& app) {
  app.cmbfocus = 0;
  app.ui.SelectCommentText(0, static_cast<int>(app.ui.CommentText().size()));
}

void OnCommentKeyUp(App& app) {
  StoreComment(app.doc, app.ui);
}

void OnCommentEdited(App& app) {
  StoreComment(app.doc, app.ui);
}

void OnCommentClick(App& app) {
  if (Checked(app, Option::setbookmark)) {
    OpenBookmark(app.doc, app.cmbfocus, true, app.ui);
  }
}

void OnToolbarButton(App& app, int index) {
  if (std::optional<MenuItem> item = ToolbarCommand(index)) {
    OnMenuClick(app, *item);
  }
}

void OnMenuClick(App& app, MenuItem item) {
  switch (item) {
    case MenuItem::menunew:
      ClearList(app.doc, app.ui);
      break;
    case MenuItem::menuopen:
      OpenList(app.doc, app.dialog, app.ui);
      break;
    case MenuItem::menusave:
      SaveAs(app.doc, app.dialog, app.ui);
      break;
    case MenuItem::menuuesave:
      Save(app.doc, app.dialog, app.ui);
      break;
    case MenuItem::menutuika:
      AskAddEntry(app.doc, app.ui);
      break;
    case MenuItem::menudel:
      RequestDelete(app.doc, app.ui);
      break;
    case MenuItem::menusyusei:
      EditEntry(app.doc, app.ui);
      break;
    case MenuItem::menucopy:
      CopyText(app.doc, app.cmbfocus, app.ui);
      break;
    case MenuItem::menusarch:
      SearchList(app.doc, app.ui,
                 {Checked(app, Option::setkubetu), Checked(app, Option::setkomesarch)});
      break;
    case MenuItem::menuend:
      Exit(app);
      break;
    case MenuItem::menutemae:
      ToggleOption(app.options, app.ui, Option::settemae);
      break;
    case MenuItem::menupro:
      ToggleOption(app.options, app.ui, Option::setpro);
      break;
    case MenuItem::menukubetu:
      ToggleOption(app.options, app.ui, Option::setkubetu);
      break;
    case MenuItem::menukomesarch:
      ToggleOption(app.options, app.ui, Option::setkomesarch);
      break;
    case MenuItem::menubookmark:
      ToggleOption(app.options, app.ui, Option::setbookmark);
      break;
    case MenuItem::menuver:
      Version(app);
      break;
  }
}

}  // namespace kumo
