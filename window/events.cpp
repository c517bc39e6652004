/*
 * Turns the window's events into operations on one App, which holds the document, the options, the
 * platform and the focus state. Menu items, toolbar buttons and list keys are looked up in the
 * command tables and meet in RunCommand, except option toggles, which OnMenuClick handles while it
 * still has the row. cmbfocus records whether the list or the comment box has the focus, and
 * copying and bookmark opening receive it. Comment keys are tracked from press to release, and the
 * release stores the text.
 */
#include "window/events.h"

#include <algorithm>

#include "entries/copy_commands.h"
#include "entries/edit_commands.h"
#include "entries/search.h"
#include "window/option_effects.h"

namespace kumo {

namespace {

bool Checked(const App& app, Option option) {
  return app.options.checked[static_cast<int>(option)];
}

// Quits on Ok alone; any other answer leaves the program running.
void Exit(App& app) {
  if (app.ui.ShowMessage(u"終了してよろしいですか？", Buttons::OkCancel) == Answer::Ok) {
    app.ui.Quit();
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
  // The saved options are applied before the window is shown, and the focus is set once it is
  // visible.
  OnLoad(app);
  app.ui.ShowMainWindow(true);
  FocusList(app);
}

void StartUpWith(App& app, const std::optional<fs::path>& listFile) {
  StartUp(app);
  if (listFile) {
    OpenListFile(app.doc, app.dialog, app.ui, *listFile);
  }
}

void OnFileDropped(App& app, const fs::path& file) {
  OpenListFile(app.doc, app.dialog, app.ui, file);
}

void OnLoad(App& app) {
  app.ui.SetPositionLabel(PositionText(app.doc));
  LoadSettings(app.options, app.ui);
}

void OnListClick(App& app, Position pos) {
  // -1 skips the entry test and still reaches ChoosePosition.
  if (pos != -1 && !IsEntry(app.doc, pos)) {
    return;
  }
  ChoosePosition(app.doc, app.ui, pos);
}

void OnListGotFocus(App& app) {
  app.cmbfocus = Focus::List;
}

void OnListKeyDown(App& app, KeyChord key) {
  RunCommand(app, ListKeyCommand(key));
}

void OnCommentGotFocus(App& app) {
  app.cmbfocus = Focus::Comment;
  // Keys pressed before are no longer this box's to release.
  app.commentKeysDown.clear();
  EndCommentStep(app.doc);
  // Remembered so that OnCommentClick can select the same range again.
  app.commentSelection = {0, static_cast<int>(app.ui.CommentText().size())};
  app.ui.SelectCommentText(app.commentSelection.start, app.commentSelection.length);
}

void OnCommentFocusingPress(App& app) {
  // Only marks the click. The range is read at the click itself, so this may come before or after
  // OnCommentGotFocus.
  app.commentFocusingClick = true;
}

void OnCommentKeyDown(App& app, int key) {
  std::vector<int>& down = app.commentKeysDown;
  // A held key that repeats keeps a single entry, so one release removes it completely.
  if (std::find(down.begin(), down.end(), key) == down.end()) {
    down.push_back(key);
  }
}

void OnCommentKeyUp(App& app, int key) {
  std::vector<int>& down = app.commentKeysDown;
  auto pressed = std::find(down.begin(), down.end(), key);
  // No press was recorded since the box got the focus, as when Enter closed a message box: nothing
  // is stored.
  if (pressed == down.end()) {
    return;
  }
  // Forgotten before StoreComment, whose message box may take the focus.
  down.erase(pressed);
  StoreComment(app.doc, app.ui);
}

void OnCommentEdited(App& app) {
  StoreComment(app.doc, app.ui);
}

void OnCommentClick(App& app) {
  if (app.commentFocusingClick) {
    // The click placed the caret over the selection its focus made: make it again.
    app.commentFocusingClick = false;
    app.ui.SelectCommentText(app.commentSelection.start, app.commentSelection.length);
  }
  // Tested on every click, not just the focusing one, and after the selection is restored.
  if (Checked(app, Option::setbookmark)) {
    RunCommand(app, Command::OpenBookmark);
  }
}

void OnToolbarButton(App& app, int index) {
  RunCommand(app, ToolbarCommand(index));
}

void OnMenuClick(App& app, MenuItem item) {
  const MenuRow* row = RowOf(item);
  if (row == nullptr) {
    return;
  }
  if (row->command == Command::ToggleOption) {
    ToggleOption(app.options, app.ui, row->option);
  } else {
    RunCommand(app, row->command);
  }
}

void RunCommand(App& app, Command command) {
  switch (command) {
    case Command::None:
      break;
    case Command::ClearList:
      ClearList(app.doc, app.ui, &app.dialog);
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
      // The options are read at each search, so a toggle takes effect with the next one.
      SearchList(app.doc, app.ui,
                 {Checked(app, Option::setkubetu), Checked(app, Option::setkomesarch)});
      break;
    case Command::Exit:
      Exit(app);
      break;
    case Command::ToggleOption:
      // Only a menu row says which option: OnMenuClick toggles it.
      break;
    case Command::Version:
      Version(app);
      break;
    case Command::OpenBookmark:
      // The bookmark option is passed along because Enter in the list arrives here without the
      // test OnCommentClick makes.
      OpenBookmark(app.doc, app.cmbfocus, Checked(app, Option::setbookmark), app.ui);
      break;
    case Command::Undo:
      Undo(app.doc, app.dialog, app.ui);
      break;
    case Command::Redo:
      Redo(app.doc, app.dialog, app.ui);
      break;
  }
}

}  // namespace kumo
