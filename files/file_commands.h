// Open, Save and Save As: moving the list between the window and a list file.
#pragma once

#include <filesystem>

#include "entries/entry_list.h"
#include "window/platform.h"

namespace kumo {

// What the file dialog keeps from one use to the next.
struct FileDialogState {
  std::filesystem::path FileName;  // the name last confirmed in either dialog; empty at start
};

// Writes the list, asking for a name when hasfile is 0; true only when the dialog was cancelled.
bool SaveList(Document& doc, FileDialogState& dialog, Platform& ui);
// Save: writes to the file in force, or asks for a name.
void Save(Document& doc, FileDialogState& dialog, Platform& ui);
// Save As: always asks for a name.
void SaveAs(Document& doc, FileDialogState& dialog, Platform& ui);
// Open: asks for a file and replaces the list with its records.
void OpenList(Document& doc, FileDialogState& dialog, Platform& ui);

}  // namespace kumo
