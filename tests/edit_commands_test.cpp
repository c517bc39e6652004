#include "entries/edit_commands.h"

#include <gtest/gtest.h>

#include "tests/fake_platform.h"

namespace kumo {
namespace {

using testing::FakePlatform;

TEST(AddEntry, ToEmptyListSelectsItAndShowsItsEmptyComment) {
  FakePlatform ui;
  Document doc;
  ui.inputAnswers = {u"abc"};
  AskAddEntry(doc, ui);
  EXPECT_EQ(doc.items, std::vector<std::u16string>{u"abc"});
  EXPECT_EQ(doc.selection, 0);
  EXPECT_EQ(ui.items, doc.items);
  EXPECT_EQ(ui.shownSelection, 0);
  EXPECT_EQ(ui.commentText, u"");
  EXPECT_EQ(ui.positionLabel, u" 1 / 1");
}

}  // namespace
}  // namespace kumo
