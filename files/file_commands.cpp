#include "files/file_commands.h"

namespace kumo {

bool SaveList(Document&, FileDialogState&, Platform&) { return true; }
void Save(Document&, FileDialogState&, Platform&) {}
void SaveAs(Document&, FileDialogState&, Platform&) {}
void OpenList(Document&, FileDialogState&, Platform&) {}

}  // namespace kumo
