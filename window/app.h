// Everything the program holds for the life of its one window.
#pragma once

#include <vector>

#include "entries/copy_commands.h"
#include "entries/entry_list.h"
#include "files/file_commands.h"
#include "files/options.h"
#include "platform/platform.h"
#include "window/quick_pick.h"

namespace kumo {

struct App {
  explicit App(Platform& platform) : ui(platform) {}

  Platform& ui;
  Document doc;
  Options options;
  FileDialogState dialog;            // cmndlg1
  Focus cmbfocus = Focus::Comment;   // 0 at start; start-up moves the focus to cmb1
  std::vector<int> commentKeysDown;  // pressed in txtkomento, not yet released
  struct {
    int start = 0;
    int length = 0;
  } commentSelection;                 // what txtkomento's GotFocus selected
  bool commentFocusingClick = false;  // a press gave txtkomento the focus; its Click is to come
  QuickPick quick;                    // the quick pick's window and settings
};

}  // namespace kumo
