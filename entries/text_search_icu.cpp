#include "entries/text.h"

namespace kumo {

bool ContainsText(std::u16string_view haystack, std::u16string_view needle, bool) {
  return haystack.find(needle) != std::u16string_view::npos;
}

}  // namespace kumo
