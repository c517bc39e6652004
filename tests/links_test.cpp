#include "entries/links.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kumo {
namespace {

TEST(IsLink, BeginsWithHttpOrHttpsExactly) {
  struct Case {
    std::u16string_view text;
    bool link;
  };
  const Case cases[] = {
      {u"http://example.com", true},
      {u"https://example.com", true},
      {u"http://", true},  // seven characters are enough to be a link
      {u"http:/", false},  // shorter than seven never is
      {u"", false},
      {u"HTTP://example.com", false},
      {u"Http://example.com", false},
      {u"HTTPS://example.com", false},
      {u" http://example.com", false},
      {u"\thttp://example.com", false},
      {u"\r\nhttp://example.com", false},
      {u"ｈｔｔｐ://example.com", false},
      {u"ftp://example.com", false},
      {u"file:///etc/passwd", false},
      {u"javascript:alert(1)", false},
      {u"mailto:someone@example.com", false},
      {u"http:example.com", false},
      {u"https:/example.com", false},
      {u"www.example.com", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLink(c.text), c.link) << ::testing::PrintToString(std::u16string(c.text));
  }
}

TEST(LinkUrl, OpensTheFirstLineOfAWellFormedLink) {
  struct Case {
    std::u16string_view text;
    std::u16string_view url;
  };
  const Case cases[] = {
      {u"http://example.com", u"http://example.com"},
      {u"https://example.com/", u"https://example.com/"},
      {u"https://example.com/a/b?q=1&r=%E3%81%82#top",
       u"https://example.com/a/b?q=1&r=%E3%81%82#top"},
      {u"http://example.com:8080/path", u"http://example.com:8080/path"},
      {u"http://sub_domain.example-site.co.jp./", u"http://sub_domain.example-site.co.jp./"},
      {u"http://192.168.0.1/", u"http://192.168.0.1/"},
      {u"http://[::1]:8080/", u"http://[::1]:8080/"},
      {u"http://[2001:db8::ffff:1.2.3.4]", u"http://[2001:db8::ffff:1.2.3.4]"},
      {u"http://例え.jp/パス?検索=日本語", u"http://例え.jp/パス?検索=日本語"},
      {u"https://example.com?x", u"https://example.com?x"},
      {u"https://example.com#x", u"https://example.com#x"},
      {u"http://example.com/wiki/Foo_(bar)'s;x=*,!$+",
       u"http://example.com/wiki/Foo_(bar)'s;x=*,!$+"},
      // An option-like path stays inside the one URL handed over.
      {u"http://example.com/-x", u"http://example.com/-x"},
      // A comment of several lines opens its first line only.
      {u"http://example.com/a\r\nsecond line with spaces", u"http://example.com/a"},
      {u"http://example.com/a\nsecond", u"http://example.com/a"},
      {u"http://example.com/a\rsecond", u"http://example.com/a"},
      {u"https://example.com\r\n", u"https://example.com"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinkUrl(c.text), std::optional<std::u16string>(c.url))
        << ::testing::PrintToString(std::u16string(c.text));
  }
}

TEST(LinkUrl, RefusesWhatIsNotOneClearHttpUrl) {
  const std::u16string_view refused[] = {
      // not links at all
      u"",
      u"HTTP://example.com",
      u" http://example.com",
      u"ftp://example.com",
      u"javascript:alert(1)",
      // no host
      u"http://",
      u"https://",
      u"http:///path",
      u"http://?q",
      u"http://#x",
      u"http://:80/",
      u"http://\r\nexample.com",
      // spaces
      u"http://exa mple.com",
      u"http://example.com/a b",
      u"http://example.com/ -x",
      u"http:// -x",
      u"http://example.com\u3000/",
      u"http://example.com/\u00A0",
      // control and invisible characters
      u"http://example.com/\ta",
      u"http://example.com/\x01",
      u"http://example.com/\x7F",
      u"http://example.com/\u0085",
      u"http://example.com/\u200B",
      u"http://example.com/\u202Etxt.exe",
      u"http://example.com/\u2028",
      u"http://example.com/\xD800",
      u"http://example.com/\uFFFE",
      std::u16string_view(u"http://example.com/\0x", 21),
      // user information shows one host and opens another
      u"http://user:pass@example.com/",
      u"http://good.example@evil.example/",
      u"http://@example.com",
      u"http://evil.example\\@good.example/",
      // characters that a handler's command line or a page could read another way
      u"http://example.com/\"onclick",
      u"http://example.com/<script>",
      u"http://example.com/a|b",
      u"http://example.com/a^b",
      u"http://example.com/a`b",
      u"http://example.com/{a}",
      u"http://example.com\\path",
      // host names that are not names
      u"http://-x",
      u"http://--help",
      u"http://-x.example.com",
      u"http://example-.com",
      u"http://a..b",
      u"http://.example.com",
      u"http://example.com..",
      u"http://ex%41mple.com",
      u"http://example\u3002com",
      u"http://example\uFF0Ecom",
      u"http://ex!ample.com",
      u"http://https://evil.example",
      // ports
      u"http://example.com:",
      u"http://example.com:0",
      u"http://example.com:65536",
      u"http://example.com:123456",
      u"http://example.com:8x",
      u"http://example.com:80:80",
      // address literals
      u"http://[::1",
      u"http://[zz::1]/",
      u"http://[]/",
      u"http://[::1]x",
      u"http://[fe80::1%25eth0]/",
      // broken percent signs
      u"http://example.com/%",
      u"http://example.com/%4",
      u"http://example.com/%zz",
  };
  for (std::u16string_view text : refused) {
    EXPECT_EQ(LinkUrl(text), std::nullopt) << ::testing::PrintToString(std::u16string(text));
  }
}

}  // namespace
}  // namespace kumo
