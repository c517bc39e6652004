/*
 * Plays the part of the window and the system while a test runs. Calls that put up a box record
 * what they were given, then take the next scripted answer through TakeAnswer; calls that change
 * the window update public fields, which a test reads back. A test fills the answer queues before
 * it calls the core, and the destructor checks that they were used up. A list position out of
 * range is reported as a test failure.
 */
#include "tests/fake_platform.h"

#include <gtest/gtest.h>

#include <new>

namespace kumo::testing {

namespace {

// ADD_FAILURE marks the test as failed but does not stop it, so whenNone must be a value the
// caller can go on with: Cancel, an empty text or no path.
template <typename T>
T TakeAnswer(std::deque<T>& answers, const char* box, std::u16string_view text, T whenNone) {
  if (answers.empty()) {
    ADD_FAILURE() << "unexpected " << box << ": " << ::testing::PrintToString(std::u16string(text));
    return whenNone;
  }
  T answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

// Throws as an allocation that fails would, when a test asked for it.
void RunOutOfMemoryIfAsked(bool& asked) {
  if (asked) {
    // Cleared before the throw, so that a retry by the core succeeds.
    asked = false;
    throw std::bad_alloc();
  }
}

}  // namespace

// EXPECT and not ASSERT: the ASSERT macros return from the function, which a destructor does not
// allow. This way all four queues are reported, too.
FakePlatform::~FakePlatform() {
  EXPECT_TRUE(messageAnswers.empty()) << messageAnswers.size() << " message answers left";
  EXPECT_TRUE(inputAnswers.empty()) << inputAnswers.size() << " input answers left";
  EXPECT_TRUE(openAnswers.empty()) << openAnswers.size() << " open dialog answers left";
  EXPECT_TRUE(saveAnswers.empty()) << saveAnswers.size() << " save dialog answers left";
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WindowView.
void PrintTo(const WindowView& view, std::ostream* os) {
  *os << "{shown " << view.windowShown << ", selection " << view.selection << ", comment "
      << ::testing::PrintToString(view.comment) << ", label "
      << ::testing::PrintToString(view.label) << "}";
}

std::vector<std::u16string> FakePlatform::MessageTexts() const {
  std::vector<std::u16string> texts;
  for (const ShownMessage& m : messages) {
    texts.push_back(m.text);
  }
  return texts;
}

std::vector<WindowView> FakePlatform::ViewsAtMessages() const {
  std::vector<WindowView> views;
  for (const ShownMessage& m : messages) {
    views.push_back(m.view);
  }
  return views;
}

bool FakePlatform::IsChecked(MenuItem item) const {
  auto it = checked.find(item);
  return it != checked.end() && it->second;
}

Answer FakePlatform::ShowMessage(std::u16string_view text, Buttons buttons) {
  // The view is copied now, since the window can change after the box. Its values follow the field
  // order of WindowView.
  messages.push_back(
      {std::u16string(text), buttons, {windowShown, shownSelection, commentText, positionLabel}});
  // An OK-only box needs no script: OK is its one answer.
  if (buttons == Buttons::Ok) {
    return Answer::Ok;
  }
  return TakeAnswer(messageAnswers, "message box", text, Answer::Cancel);
}

std::u16string FakePlatform::CommentText() {
  RunOutOfMemoryIfAsked(outOfMemory);
  return commentText;
}

std::u16string FakePlatform::InputBox(std::u16string_view prompt) {
  // Throws before the prompt is recorded, so a failed call leaves no trace in prompts.
  RunOutOfMemoryIfAsked(outOfMemory);
  prompts.emplace_back(prompt);
  return TakeAnswer(inputAnswers, "input box", prompt, std::u16string());
}

std::optional<fs::path> FakePlatform::ShowOpen(const FileDialogSettings& settings) {
  RunOutOfMemoryIfAsked(outOfMemory);
  openDialogs.push_back(settings);
  windowShownWhileDialog.push_back(windowShown);
  return TakeAnswer(openAnswers, "open dialog", u"", std::optional<std::filesystem::path>());
}

std::optional<fs::path> FakePlatform::ShowSave(const FileDialogSettings& settings) {
  RunOutOfMemoryIfAsked(outOfMemory);
  saveDialogs.push_back(settings);
  windowShownWhileDialog.push_back(windowShown);
  return TakeAnswer(saveAnswers, "save dialog", u"", std::optional<std::filesystem::path>());
}

void FakePlatform::ShowItems(const std::vector<std::u16string>& newItems) {
  items = newItems;
  // Filling the list drops the selection; the core has to call ShowSelected afterwards.
  shownSelection = -1;
}

void FakePlatform::AppendItem(std::u16string_view text) {
  items.emplace_back(text);
}

void FakePlatform::InsertItem(Position pos, std::u16string_view text) {
  // pos may equal the size, which appends. A bad pos returns here, before an invalid iterator is
  // formed.
  ASSERT_TRUE(pos >= 0 && pos <= static_cast<int>(items.size())) << "insert at " << pos;
  items.emplace(items.begin() + pos, text);
}

void FakePlatform::RemoveItem(Position pos) {
  ASSERT_TRUE(pos >= 0 && pos < static_cast<int>(items.size())) << "remove at " << pos;
  items.erase(items.begin() + pos);
}

void FakePlatform::ReplaceItem(Position pos, std::u16string_view text) {
  ASSERT_TRUE(pos >= 0 && pos < static_cast<int>(items.size())) << "replace at " << pos;
  items[pos] = text;
}

void FakePlatform::ShowSelected(Position pos) {
  // -1 means no selection. A bad position fails the test but is still recorded.
  EXPECT_TRUE(pos >= -1 && pos < static_cast<int>(items.size())) << "select " << pos;
  shownSelection = pos;
}

void FakePlatform::SetCommentText(std::u16string_view text) {
  commentText = text;
  commentSelStart = 0;
  commentSelLength = 0;
}

void FakePlatform::SelectCommentText(int start, int length) {
  commentSelStart = start;
  commentSelLength = length;
}

void FakePlatform::ShowMainWindow(bool shown) {
  windowShown = shown;
  windowShowCalls.push_back(shown);
}

bool FakePlatform::SetTopmost(bool topmost) {
  topmostCalls.push_back(topmost);
  return topmostSucceeds;
}

bool FakePlatform::OpenUrl(std::u16string_view url) {
  openedUrls.emplace_back(url);
  return openUrlSucceeds;
}

void FakePlatform::ShowQuickPick() {
  EXPECT_FALSE(quickPickShown) << "the quick pick was shown twice";
  rememberedFocus = focus;
  focus = "quick pick";
  quickPickShown = true;
  ++quickPickShows;
}

void FakePlatform::HideQuickPick(bool giveFocusBack) {
  quickPickShown = false;
  if (giveFocusBack) {
    focus = rememberedFocus;
  } else if (focus == "quick pick") {
    focus = "whatever took it";
  }
}

void FakePlatform::ShowQuickPickRows(const std::vector<std::u16string>& items,
                                     const std::vector<std::u16string>& comments,
                                     const std::vector<Position>& rows) {
  // Items and comments are kept as pointers, so the caller's vectors must outlive any look at
  // them; rows is copied.
  quickPickItems = &items;
  quickPickComments = &comments;
  quickPickRows = rows;
}

HotkeyResult FakePlatform::RegisterHotkey(const Hotkey& hotkey) {
  hotkeys.push_back(hotkey);
  return hotkeyAnswer;
}

}  // namespace kumo::testing
