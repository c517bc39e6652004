// Taking text out of the program: the clipboard and links opened in the browser.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "entries/entry_list.h"
#include "platform/platform.h"

namespace kumo {

// Which of the two text-bearing boxes had the focus last (cmbfocus).
enum class Focus : std::uint8_t { Comment = 0, List = 1 };

// Puts the selected entry (Focus::List) or the whole comment on the clipboard.
void CopyText(const Document& doc, Focus cmbfocus, Platform& ui);

// With the bookmark feature on, opens the selected entry or the comment when it is a link.
void OpenBookmark(const Document& doc, Focus cmbfocus, bool bookmarkOn, Platform& ui);

}  // namespace kumo
