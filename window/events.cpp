#include "window/events.h"

#include <algorithm>
#include <new>

#include "entries/copy_commands.h"
#include "entries/edit_commands.h"
#include "entries/search.h"
#include "window/option_effects.h"

namespace kumo {

namespace {

bool Checked(const App& app, Option option) {
  return app.options.checked[static_cast<int>(option)];
}

void Exit(App& app) {
  if (app.ui.ShowMessage(u"終了してよろしいですか？", Buttons::OkCancel) == Answer::Ok) {
    OnProgramEnding(app);
    app.ui.Quit();
  }
}

// Runs one handler so that memory running out inside it ends it alone, and
// the user is told. The commands allocate before they change the list, so it
// stays as it was; an entry whose comment could not be added is taken back,
// by shrinking alone, which needs no memory.
template <typename Handler>
void Guarded(App& app, Handler handler) {
  try {
    handler();
  } catch (const std::bad_alloc&) {
    Document& doc = app.doc;
    std::size_t both = std::min(doc.items.size(), doc.komento.size());
    doc.items.resize(both);
    doc.komento.resize(both);
    app.ui.ShowMessage(u"メモリが足りないため、操作を中止しました。\r\nリストはそのままです。",
                       Buttons::Ok);
  }
}

void Version(App& app) {
  app.ui.ShowMessage(u"クモ丸　Ver2.0", Buttons::Ok);
}

// FocusList may or may not raise the list's GotFocus (not when the list has
// the focus already, nor while the window is inactive): the core says it.
void FocusList(App& app) {
  app.ui.FocusList();
  app.cmbfocus = Focus::List;
}

}  // namespace

void StartUp(App& app) {
  OnLoad(app);
  app.ui.ShowMainWindow(true);
  FocusList(app);
}

void StartUpWith(App& app, const std::optional<fs::path>& listFile) {
  StartUp(app);
  if (listFile) {
    Guarded(app, [&] { OpenListFile(app.doc, app.dialog, app.ui, *listFile); });
  }
}

void OnFileDropped(App& app, const fs::path& file) {
  Guarded(app, [&] { OpenListFile(app.doc, app.dialog, app.ui, file); });
}

void OnLoad(App& app) {
  app.ui.SetPositionLabel(PositionText(app.doc));
  LoadSettings(app.options, app.ui);
}

void OnProgramEnding(App& app) {
  // Out of memory here, the list is lost anyway; the program must still end.
  try {
    KeepUnsaved(app.doc, app.dialog, app.ui);
  } catch (const std::bad_alloc&) {
  }
}

void OnListClick(App& app, Position pos) {
  if (pos != -1 && !IsEntry(app.doc, pos)) {
    return;
  }
  app.doc.selection = pos;
  ShowSelection(app.doc, app.ui);
}

void OnListGotFocus(App& app) {
  app.cmbfocus = Focus::List;
}

void OnListKeyDown(App& app, int keyCode) {
  RunCommand(app, ListKeyCommand(keyCode));
}

void OnCommentGotFocus(App& app) {
  app.cmbfocus = Focus::Comment;
  // Keys pressed before are no longer this box's to release.
  app.commentKeysDown.clear();
  app.ui.SelectCommentText(0, static_cast<int>(app.ui.CommentText().size()));
}

void OnCommentKeyDown(App& app, int key) {
  std::vector<int>& down = app.commentKeysDown;
  if (std::find(down.begin(), down.end(), key) == down.end()) {
    down.push_back(key);
  }
}

void OnCommentKeyUp(App& app, int key) {
  std::vector<int>& down = app.commentKeysDown;
  auto pressed = std::find(down.begin(), down.end(), key);
  if (pressed == down.end()) {
    return;
  }
  // Forgotten before StoreComment, whose message box may take the focus.
  down.erase(pressed);
  Guarded(app, [&] { StoreComment(app.doc, app.ui); });
}

void OnCommentEdited(App& app) {
  Guarded(app, [&] { StoreComment(app.doc, app.ui); });
}

void OnCommentClick(App& app) {
  if (Checked(app, Option::setbookmark)) {
    RunCommand(app, Command::OpenBookmark);
  }
}

void OnToolbarButton(App& app, int index) {
  RunCommand(app, ToolbarCommand(index));
}

void OnMenuClick(App& app, MenuItem item) {
  RunCommand(app, CommandOf(item));
}

namespace {

void RunUnguarded(App& app, Command command) {
  switch (command) {
    case Command::None:
      break;
    case Command::ClearList:
      ClearList(app.doc, app.ui);
      app.cmbfocus = Focus::List;  // ClearList moved the focus to cmb1
      break;
    case Command::OpenList:
      OpenList(app.doc, app.dialog, app.ui);
      break;
    case Command::SaveAs:
      SaveAs(app.doc, app.dialog, app.ui);
      break;
    case Command::Save:
      Save(app.doc, app.dialog, app.ui);
      break;
    case Command::AskAddEntry:
      AskAddEntry(app.doc, app.ui);
      break;
    case Command::RequestDelete:
      RequestDelete(app.doc, app.ui);
      break;
    case Command::EditEntry:
      EditEntry(app.doc, app.ui);
      break;
    case Command::CopyText:
      CopyText(app.doc, app.cmbfocus, app.ui);
      break;
    case Command::SearchList:
      SearchList(app.doc, app.ui,
                 {Checked(app, Option::setkubetu), Checked(app, Option::setkomesarch)});
      break;
    case Command::Exit:
      Exit(app);
      break;
    case Command::ToggleTemae:
      ToggleOption(app.options, app.ui, Option::settemae);
      break;
    case Command::TogglePro:
      ToggleOption(app.options, app.ui, Option::setpro);
      break;
    case Command::ToggleKubetu:
      ToggleOption(app.options, app.ui, Option::setkubetu);
      break;
    case Command::ToggleKomesarch:
      ToggleOption(app.options, app.ui, Option::setkomesarch);
      break;
    case Command::ToggleBookmark:
      ToggleOption(app.options, app.ui, Option::setbookmark);
      break;
    case Command::Version:
      Version(app);
      break;
    case Command::OpenBookmark:
      OpenBookmark(app.doc, app.cmbfocus, Checked(app, Option::setbookmark), app.ui);
      break;
  }
}

}  // namespace

void RunCommand(App& app, Command command) {
  Guarded(app, [&] { RunUnguarded(app, command); });
}

}  // namespace kumo
