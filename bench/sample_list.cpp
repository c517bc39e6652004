/*
 * Builds a list of made-up entries and comments from a seed and measures its size. SampleList
 * draws every choice from one generator, so each text depends on the draws before it: an added
 * draw or a new table row changes the list a seed gives. Cp932Bytes and Characters then walk a
 * finished list without changing it.
 */
#include "bench/sample_list.h"

#include <iterator>
#include <random>
#include <string>
#include <utility>

namespace kumo::bench {

namespace {

const char16_t* const kWords[] = {
    u"今日は",
    u"良い天気",
    u"です。",
    u"会議",
    u"打ち合わせ",
    u"資料",
    u"確認",
    u"お願いします。",
    u"東京都千代田区",
    u"大阪市北区",
    u"営業部",
    u"経理課",
    u"担当者",
    u"連絡先",
    u"電話番号",
    u"メール",
    u"パスワード",
    u"ユーザー名",
    u"サーバー",
    u"ログイン",
    u"アカウント",
    u"データ",
    u"バックアップ",
    u"ネットワーク",
    u"プリンター",
    u"コンピューター",
    u"ソフトウェア",
    u"ひらがな",
    u"かたかな",
    u"ありがとう",
    u"よろしく",
    u"おはよう",
    u"いつもの",
    u"あいさつ",
    u"ｶﾀｶﾅ",
    u"ﾊﾟｽﾜｰﾄﾞ",
    u"ﾃﾞｰﾀ",
    u"ｻｰﾊﾞｰ",
    u"ﾒｰﾙ",
    u"ｱｶｳﾝﾄ",
    u"ＡＢＣ",
    u"全角英数字",
    u"１２３",
    u"ｱｲｳ",
    u"覚え書き・メモ帳",
    u"更新日",
    u"有効期限",
    u"The quick brown fox ",
    u"Meeting at 10:30, room B ",
    u"user@example.com ",
    u"https://example.com/login ",
    u"ID: ",
    u"PIN ",
    u"Tel. 03-1234-5678 ",
    u"v2.1.0 ",
    u"admin ",
    u"guest ",
    u"Password: ",
    u"OK ",
    u"TODO ",
    u"see above ",
    u"2024/04/01 ",
    u"、",
    u"。",
    u"（",
    u"）",
    u"「",
    u"」",
    u"・",
    u" ",
    u"\r\n",
};

const char16_t* const kEntryHeads[] = {
    u"銀行", u"メール", u"社内システム", u"ショッピング", u"会員サイト", u"クラウド", u"Wi-Fi",
    u"VPN",  u"GitHub", u"図書館",       u"病院",         u"ｶｰﾄﾞ",       u"保険",     u"携帯",
};

std::u16string Digits(unsigned n) {
  std::string digits = std::to_string(n);
  return {digits.begin(), digits.end()};
}

}  // namespace

Document SampleList(int records, std::uint32_t seed) {
  // The standard fixes this generator's output for a seed, and the plain % below picks alike with
  // every standard library, which a distribution class would not promise.
  std::mt19937 random(seed);
  Document list;
  list.items.reserve(records);
  list.komento.reserve(records);
  for (int i = 0; i < records; ++i) {
    std::u16string entry = kEntryHeads[random() % std::size(kEntryHeads)];
    entry += u" No.";
    // The running number keeps entries distinct when head and ending repeat.
    entry += Digits(static_cast<unsigned>(i));
    entry += random() % 2 ? u" ログイン情報" : u" id=user" + Digits(random() % 10000);
    list.items.push_back(std::move(entry));
    std::u16string comment;
    // The least length, 280 to 519 UTF-16 units. Whole words are added until it is reached, so the
    // last may run past it, but a line break is never split.
    std::size_t length = 280 + random() % 240;
    while (comment.size() < length) {
      comment += kWords[random() % std::size(kWords)];
    }
    list.komento.push_back(std::move(comment));
  }
  return list;
}

std::size_t Cp932Bytes(const Document& doc) {
  std::size_t bytes = 0;
  auto add = [&](const std::u16string& text) {
    for (char16_t c : text) {
      // ﾃﾞｰﾀ is four one-byte units, 4 bytes; データ is three two-byte units, 6 bytes.
      bytes += (c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F)) ? 1 : 2;
    }
    bytes += 2;  // the record's separator
  };
  for (int i = 0; i < Count(doc); ++i) {
    add(doc.items[i]);
    add(doc.komento[i]);
  }
  return bytes;
}

std::size_t Characters(const Document& doc) {
  std::size_t total = 0;
  for (int i = 0; i < Count(doc); ++i) {
    total += doc.items[i].size() + doc.komento[i].size();
  }
  return total;
}

}  // namespace kumo::bench
