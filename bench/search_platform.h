// The platform the search benchmarks run 文字列検索 through: it answers the
// prompt with the needle and OK to every box, and counts the boxes.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/platform_stub.h"

namespace kumo {

class SearchPlatform : public StubPlatform {
 public:
  explicit SearchPlatform(std::u16string needle) : needle_(std::move(needle)) {}
  Answer ShowMessage(std::u16string_view, Buttons) override {
    ++boxes;
    return Answer::Ok;
  }
  std::u16string InputBox(std::u16string_view) override { return needle_; }

  int boxes = 0;

 private:
  std::u16string needle_;
};

}  // namespace kumo
