// The Unicode classes the link check asks about, from a table generated from
// ICU's character database, so that every platform gives the same answers.
#pragma once

namespace kumo {

enum class LinkChar : unsigned char {
  kOther,
  kHidden,  // controls, format characters, separators, surrogates, noncharacters
  kName,    // letters, marks and digits, which a host name may hold
};

// The class of a code point from U+0080 up; ASCII is the caller's to judge.
LinkChar ClassifyLinkChar(char32_t c);

}  // namespace kumo
