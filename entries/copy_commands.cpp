#include "entries/copy_commands.h"

namespace kumo {

void CopyText(const Document&, std::uint8_t, Platform&) {}

void OpenBookmark(const Document&, std::uint8_t, bool, Platform&) {}

}  // namespace kumo
