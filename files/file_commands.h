// Open, Save and Save As: moving the list between the window and a list file.
#pragma once

#include <cstdint>
#include <optional>

#include "entries/entry_list.h"
#include "files/atomic_write.h"
#include "platform/file_path.h"
#include "platform/platform.h"

namespace kumo {

// The largest list file Open reads: 32,767 records of 4 KiB each, an entry and
// a comment of some two thousand Japanese characters, six times a full list of
// usual texts; it also holds a single comment of several megabytes. A larger
// file is refused before it is read, so that Open's memory stays a small
// multiple of a file it takes.
inline constexpr std::uintmax_t kMaxListFileBytes = std::uintmax_t{128} << 20;

// Writes the list, asking for a name when hasfile is 0; true only when the dialog was cancelled.
// A failed write is told in a message box and leaves the list and the old file as they were.
bool SaveList(Document& doc, FileDialogState& dialog, Platform& ui);
// Save: writes to the file in force, or asks for a name. hasfile becomes 1 after
// a write, and stays as it was when the dialog is cancelled or the write fails.
// A file in force that changed on disk since this window read or wrote it is
// overwritten only when the user says so.
void Save(Document& doc, FileDialogState& dialog, Platform& ui);
// Save As: always asks for a name, with the window hidden meanwhile.
void SaveAs(Document& doc, FileDialogState& dialog, Platform& ui);
// Open: asks for a file and replaces the list with its records. Cancelling
// changes nothing; a file that cannot be read at all leaves the list as it was;
// a file that fails partway keeps the records before the failure. Anything but a
// complete read is told in a message box and leaves hasfile at 0.
void OpenList(Document& doc, FileDialogState& dialog, Platform& ui);
// What Open does once a file is chosen: name becomes the name in force and its
// records replace the list, with the same messages; the window ends shown.
// Also for a file named on the command line or dropped onto the window.
void OpenListFile(Document& doc, FileDialogState& dialog, Platform& ui, const fs::path& name);

// The settings the Save and the Open dialog are given.
FileDialogSettings SaveDialogSettings(const FileDialogState& dialog, Platform& ui);
FileDialogSettings OpenDialogSettings(const FileDialogState& dialog, Platform& ui);

}  // namespace kumo
