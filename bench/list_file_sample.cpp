/*
 * Builds a list of numbered entries by gluing fixed phrases together in a pseudo-random but
 * repeatable order.
 */
#include "bench/list_file_sample.h"

#include <iterator>
#include <random>
#include <string>

namespace kumo {

namespace {

std::u16string Digits(int n) {
  // to_string gives only ASCII, so widening each char by itself yields valid UTF-16.
  std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

Document SampleList(int count) {
  const std::u16string pieces[] = {
      u"今日は良い天気です。",
      u"The quick brown fox jumps. ",
      u"カタカナとひらがな、漢字の混じった文。",
      u"ｶﾀｶﾅﾃﾞｽ ",
      u"東京都千代田区丸の内1-2-3 ",
      u"https://example.com/path/page.html ",
      u"パスワードは別の場所に保管すること。",
      u"Meeting at 10:30, room B. ",
      u"\r\n",
      u"ＡＢＣ全角英数字 ",
      u"電話 03-1234-5678（代表） ",
      u"覚え書き・メモ帳・備忘録 ",
      u"「引用」や『書名』～①② ",
  };
  // The fixed seed makes a shorter list the exact beginning of a longer one.
  std::mt19937 random(2024);
  Document list;
  list.items.reserve(count);
  list.komento.reserve(count);
  for (int i = 0; i < count; ++i) {
    list.items.push_back(u"項目 No." + Digits(i) + u" " + pieces[random() % std::size(pieces)]);
    std::u16string comment = u"メモ: ";
    // A target of 200 to 539 UTF-16 units, prefix included; whole pieces are added, so the last
    // may run past it.
    std::size_t length = 200 + random() % 340;
    while (comment.size() < length) {
      comment += pieces[random() % std::size(pieces)];
    }
    list.komento.push_back(std::move(comment));
  }
  return list;
}

}  // namespace kumo
