// Taking text out of the program: the clipboard and links opened in the browser.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "entries/entry_list.h"
#include "platform/platform.h"

namespace kumo {

// Puts the selected entry (cmbfocus 1) or the whole comment (cmbfocus 0) on the clipboard.
void CopyText(const Document& doc, std::uint8_t cmbfocus, Platform& ui);

// With the bookmark feature on, opens the selected entry or the comment when it is a link.
void OpenBookmark(const Document& doc, std::uint8_t cmbfocus, bool bookmarkOn, Platform& ui);

}  // namespace kumo
