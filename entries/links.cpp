#include "entries/links.h"

#include "search/link_chars.h"
#include "entries/text.h"

namespace kumo {

namespace {

constexpr std::u16string_view kHttp = u"http://";
constexpr std::u16string_view kHttps = u"https://";

bool IsAsciiAlnum(char32_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsHex(char32_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Reads the code point at i and moves past it; an unpaired surrogate comes back as itself.
char32_t NextCodePoint(std::u16string_view text, std::size_t& i) {
  char32_t c = text[i++];
  if (IsLeadSurrogate(c) && i < text.size() && IsTrailSurrogate(text[i])) {
    c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
  }
  return c;
}

// Characters that could end the URL early, hide in it, or change how a
// browser, a desktop handler or a command line reads it.
bool IsForbidden(char32_t c) {
  if (c < 0x80) {
    return c <= 0x20 || c == 0x7F ||
           std::u16string_view(u"\"<>\\^`{|}").find(static_cast<char16_t>(c)) !=
               std::u16string_view::npos;
  }
  return ClassifyLinkChar(c) == LinkChar::kHidden;
}

bool IsHostCharacter(char32_t c) {
  if (c < 0x80) {
    return IsAsciiAlnum(c) || c == u'-' || c == u'_';
  }
  // Letters, marks and digits of an international name; no lookalike punctuation.
  return ClassifyLinkChar(c) == LinkChar::kName;
}

// Dot-separated labels, one trailing dot allowed, no label empty or starting or ending with '-'.
bool IsHostName(std::u16string_view host) {
  if (!host.empty() && host.back() == u'.') {
    host.remove_suffix(1);
  }
  if (host.empty()) {
    return false;
  }
  std::size_t start = 0;
  while (true) {
    std::size_t dot = host.find(u'.', start);
    std::u16string_view label =
        host.substr(start, dot == std::u16string_view::npos ? dot : dot - start);
    if (label.empty() || label.front() == u'-' || label.back() == u'-') {
      return false;
    }
    for (std::size_t i = 0; i < label.size();) {
      if (!IsHostCharacter(NextCodePoint(label, i))) {
        return false;
      }
    }
    if (dot == std::u16string_view::npos) {
      return true;
    }
    start = dot + 1;
  }
}

bool IsIpv6Literal(std::u16string_view inside) {
  if (inside.size() < 2 || inside.find(u':') == std::u16string_view::npos) {
    return false;
  }
  for (char16_t c : inside) {
    if (!IsHex(c) && c != u':' && c != u'.') {
      return false;
    }
  }
  return true;
}

bool IsPort(std::u16string_view port) {
  if (port.empty() || port.size() > 5) {
    return false;
  }
  long value = 0;
  for (char16_t c : port) {
    if (c < u'0' || c > u'9') {
      return false;
    }
    value = value * 10 + (c - u'0');
  }
  return value >= 1 && value <= 65535;
}

// host[:port] with no user information: "a@b" shows one host and opens another.
bool IsAuthority(std::u16string_view authority) {
  if (authority.find(u'@') != std::u16string_view::npos) {
    return false;
  }
  std::u16string_view host = authority;
  std::u16string_view afterHost;
  if (!authority.empty() && authority.front() == u'[') {
    std::size_t close = authority.find(u']');
    if (close == std::u16string_view::npos || !IsIpv6Literal(authority.substr(1, close - 1))) {
      return false;
    }
    afterHost = authority.substr(close + 1);
  } else {
    std::size_t colon = authority.find(u':');
    host = authority.substr(0, colon);
    afterHost =
        colon == std::u16string_view::npos ? std::u16string_view() : authority.substr(colon);
    if (!IsHostName(host)) {
      return false;
    }
  }
  return afterHost.empty() || (afterHost.front() == u':' && IsPort(afterHost.substr(1)));
}

// Every character allowed, and every '%' followed by two hex digits.
bool HasOnlyUrlCharacters(std::u16string_view url) {
  for (std::size_t i = 0; i < url.size();) {
    std::size_t at = i;
    char32_t c = NextCodePoint(url, i);
    if (IsForbidden(c)) {
      return false;
    }
    if (c == u'%' && (at + 2 >= url.size() || !IsHex(url[at + 1]) || !IsHex(url[at + 2]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsLink(std::u16string_view text) {
  return text.starts_with(kHttp) || text.starts_with(kHttps);
}

std::optional<std::u16string> LinkUrl(std::u16string_view text) {
  std::u16string_view line = text.substr(0, text.find_first_of(u"\r\n"));
  std::size_t schemeLength = 0;
  if (line.starts_with(kHttps)) {
    schemeLength = kHttps.size();
  } else if (line.starts_with(kHttp)) {
    schemeLength = kHttp.size();
  } else {
    return std::nullopt;
  }
  if (!HasOnlyUrlCharacters(line)) {
    return std::nullopt;
  }
  std::u16string_view rest = line.substr(schemeLength);
  if (!IsAuthority(rest.substr(0, rest.find_first_of(u"/?#")))) {
    return std::nullopt;
  }
  return std::u16string(line);
}

}  // namespace kumo
