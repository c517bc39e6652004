// Everything the program holds for the life of its one window.
#pragma once

#include <cstdint>

#include "entries/entry_list.h"
#include "files/file_commands.h"
#include "files/options.h"
#include "platform/platform.h"

namespace kumo {

struct App {
  explicit App(Platform& platform) : ui(platform) {}

  Platform& ui;
  Document doc;
  Options options;
  FileDialogState dialog;     // cmndlg1
  std::uint8_t cmbfocus = 0;  // 1: cmb1 had the focus last; 0: txtkomento
};

}  // namespace kumo
