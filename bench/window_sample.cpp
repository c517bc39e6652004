/*
 * Builds repeatable lists of entries and comments from a seeded generator and fixed tables of text
 * pieces. One generator is handed by reference through the whole build, so each draw shifts what
 * the later ones return: adding, dropping or reordering a draw changes the rest of the sample. The
 * tables count too, since their sizes are the bounds of the draws.
 */
#include "bench/window_sample.h"

#include <iterator>
#include <string_view>

namespace kumo::bench {

namespace {

// A small generator whose sequence is the same with every standard library.
struct Random {
  // Must not be 0: shifts and xors of 0 give 0 again, so the sequence would stay there.
  std::uint32_t state;
  std::uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  std::size_t Below(std::size_t n) { return Next() % n; }
};

constexpr std::u16string_view kEntryWords[] = {
    u"山田太郎",   u"会議室", u"見積書",   u"ログイン",
    u"住所",       u"連絡先", u"mail",     u"ID",
    u"パスワード", u"東京都", u"大阪支店", u"ｶﾅ",
    u"2024年度",   u"請求書", u"担当",     u"https://example.co.jp/top",
    u"電話",       u"backup", u"ＡＢＣ",   u"予定表",
    u"お客様",     u"メモ",   u"v2.0",
};

constexpr std::u16string_view kCommentPieces[] = {
    u"今日は良い天気です。",
    u"The quick brown fox jumps over the lazy dog. ",
    u"カタカナとひらがなの混じった文章、",
    u"ｶﾀｶﾅﾃﾞｽ ",
    u"東京都千代田区丸の内1-2-3 ",
    u"https://www.example.co.jp/path/page?id=42 ",
    u"パスワードは別の場所に保管すること。",
    u"Meeting at 10:30, room B. ",
    u"ＡＢＣ全角英数字１２３ ",
    u"電話 03-1234-5678（代表） ",
    u"覚え書き・メモ帳・備忘録 ",
    u"よろしくお願いいたします。",
    u"user.name@example.com ",
    u"「括弧」と『二重括弧』、記号〜※ ",
};

// The do-while runs once even for 0, which gives "0". Digits come out last first and go in at the
// front: 305 yields 5, 0, 3 and reads "305".
void AddNumber(std::u16string& text, std::uint32_t n) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
    n /= 10;
  } while (n != 0);
  text += digits;
}

std::u16string Entry(Random& random, int index) {
  std::u16string entry;
  std::size_t words = 1 + random.Below(3);
  for (std::size_t i = 0; i < words; ++i) {
    if (i > 0) {
      entry += u' ';
    }
    entry += kEntryWords[random.Below(std::size(kEntryWords))];
  }
  entry += u" No.";
  AddNumber(entry, static_cast<std::uint32_t>(index));
  entry.shrink_to_fit();
  return entry;
}

std::u16string Comment(Random& random) {
  std::u16string comment;
  // A target of 150 to 449 units. The last piece is added whole, so a comment may run past it.
  std::size_t length = 150 + random.Below(300);
  while (comment.size() < length) {
    comment += kCommentPieces[random.Below(std::size(kCommentPieces))];
    if (random.Below(6) == 0) {
      comment += u"\r\n";
    }
  }
  // As a text freshly read from a file: no spare capacity.
  comment.shrink_to_fit();
  return comment;
}

}  // namespace

WindowSample MakeWindowSample(int count, std::uint32_t seed) {
  Random random{seed == 0 ? 1u : seed};
  WindowSample sample;
  sample.items.reserve(static_cast<std::size_t>(count));
  sample.komento.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // The entry is drawn before its comment, and both vectors grow once per turn, which keeps them
    // the same size.
    sample.items.push_back(Entry(random, i));
    // Now and then an entry without a comment, as in real lists.
    sample.komento.push_back(random.Below(10) == 0 ? std::u16string() : Comment(random));
  }
  return sample;
}

std::size_t Utf16Bytes(const WindowSample& sample) {
  std::size_t units = 0;
  for (const std::u16string& text : sample.items) {
    units += text.size();
  }
  for (const std::u16string& text : sample.komento) {
    units += text.size();
  }
  return units * sizeof(char16_t);
}

std::u16string OneLineComment(std::size_t characters) {
  Random random{7};
  std::u16string comment;
  // The last piece starts below the target and is shorter than 64 units, so the loop never
  // reallocates.
  comment.reserve(characters + 64);
  while (comment.size() < characters) {
    comment += kCommentPieces[random.Below(std::size(kCommentPieces))];
  }
  comment.resize(characters);
  return comment;
}

}  // namespace kumo::bench
