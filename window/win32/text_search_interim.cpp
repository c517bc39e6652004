// The search's comparer on Windows until the core has a backend of its own
// there: both texts folded by Windows' Japanese mapping (lower case,
// full-width, katakana), then compared code unit by code unit. Its answers
// can differ from the ICU backend's in rare cases.
#include <windows.h>

#include "entries/text_search.h"

namespace kumo {

namespace {

std::u16string Fold(std::u16string_view text) {
  if (text.empty()) {
    return {};
  }
  constexpr DWORD kFlags = LCMAP_LOWERCASE | LCMAP_FULLWIDTH | LCMAP_KATAKANA;
  auto* source = reinterpret_cast<LPCWSTR>(text.data());
  int length = static_cast<int>(text.size());
  int size = LCMapStringEx(L"ja-JP", kFlags, source, length, nullptr, 0, nullptr, nullptr, 0);
  if (size <= 0) {
    return std::u16string(text);
  }
  std::u16string folded(static_cast<size_t>(size), u'\0');
  LCMapStringEx(L"ja-JP", kFlags, source, length, reinterpret_cast<LPWSTR>(folded.data()), size,
                nullptr, nullptr, 0);
  return folded;
}

}  // namespace

struct TextFinder::Backend {
  std::u16string foldedNeedle;
};

TextFinder::TextFinder(std::u16string_view needle, bool caseSensitive)
    : needle(needle), caseSensitive(caseSensitive) {
  if (!caseSensitive) {
    backend = std::make_unique<Backend>(Backend{Fold(needle)});
  }
}

TextFinder::~TextFinder() = default;

bool TextFinder::Contains(std::u16string_view text) {
  if (needle.empty()) {
    return true;
  }
  if (caseSensitive) {
    return text.find(needle) != std::u16string_view::npos;
  }
  return Fold(text).find(backend->foldedNeedle) != std::u16string::npos;
}

bool ContainsText(std::u16string_view haystack, std::u16string_view needle, bool caseSensitive) {
  return TextFinder(needle, caseSensitive).Contains(haystack);
}

}  // namespace kumo
