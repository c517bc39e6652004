// Links in entries and comments, and the one URL the browser is given for one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kumo {

// True when text begins with "http://" or "https://", compared exactly.
bool IsLink(std::u16string_view text);

// The URL to open for a link: its first line, when that is an absolute http or
// https URL with a host, no user name, and no space, control or invisible
// character; nothing otherwise.
std::optional<std::u16string> LinkUrl(std::u16string_view text);

}  // namespace kumo
