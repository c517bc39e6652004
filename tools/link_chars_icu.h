// The link check's character classes as ICU's character database defines
// them: what the generated table holds, and what its test compares it with.
#pragma once

#include <unicode/uchar.h>

#include "search/link_chars.h"

namespace kumo {

inline LinkChar LinkCharFromIcu(UChar32 c) {
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SURROGATE:
      return LinkChar::kHidden;
    default:
      break;
  }
  if (U_IS_UNICODE_NONCHAR(c)) {
    return LinkChar::kHidden;
  }
  if ((U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0) {
    return LinkChar::kName;
  }
  return LinkChar::kOther;
}

}  // namespace kumo
