// A Platform for the tests: it scripts the answers of message, input and file
// boxes, and records everything the core showed.
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace kumo::testing {

// What the window showed at a moment.
struct WindowView {
  bool windowShown = true;
  Position selection = -1;
  std::u16string comment;
  std::u16string label;
  bool operator==(const WindowView&) const = default;
};

void PrintTo(const WindowView& view, std::ostream* os);

struct ShownMessage {
  std::u16string text;
  Buttons buttons;
  WindowView view;  // the window behind the box
};

class FakePlatform : public Platform {
 public:
  // Fails the test when a scripted answer was never asked for.
  ~FakePlatform() override;

  // --- Scripted answers, taken in order. A box with no answer left fails the test,
  // and so does an answer left over at the end.
  std::deque<Answer> messageAnswers;
  std::deque<std::u16string> inputAnswers;
  std::deque<std::optional<std::filesystem::path>> openAnswers;
  std::deque<std::optional<std::filesystem::path>> saveAnswers;
  bool openUrlSucceeds = true;
  // The next input box, file dialog or read of the comment box throws
  // std::bad_alloc, as an allocation failing inside it would; once.
  bool outOfMemory = false;
  bool topmostSucceeds = true;

  // --- What was shown.
  std::vector<ShownMessage> messages;
  std::vector<std::u16string> prompts;
  std::vector<FileDialogSettings> openDialogs;
  std::vector<FileDialogSettings> saveDialogs;
  std::vector<bool> windowShownWhileDialog;  // window visibility at each file dialog
  std::vector<std::u16string> items;         // cmb1 as the user sees it
  Position shownSelection = -1;
  std::u16string commentText;
  int commentSelStart = 0;
  int commentSelLength = 0;
  std::u16string positionLabel;
  int focusListCalls = 0;
  bool windowShown = true;
  std::vector<bool> windowShowCalls;
  std::vector<bool> busyCalls;  // each SetBusy, in order
  int clientHeight = 0;         // 0 until set
  std::map<Control, int> controlTops;
  bool toolbarVisible = true;
  std::map<MenuItem, bool> checked;
  std::vector<bool> topmostCalls;
  bool quit = false;
  std::optional<std::u16string> clipboard;
  std::vector<std::u16string> openedUrls;
  // Beneath a device file, so that nothing can be written there unless a test says so.
  std::filesystem::path programFolder = "/dev/null/program-folder";
  std::filesystem::path userConfigFolder = "/dev/null/config-folder";
  std::filesystem::path homeFolder = "/dev/null/home-folder";
  // None unless a test gives them: nothing is kept.
  std::filesystem::path versionsFolder;
  std::filesystem::path unsavedFolder;
  bool installed = false;  // a portable copy unless a test says so
  // The quick pick. focus names the window that has the keyboard focus.
  std::string focus = "other program";
  std::string rememberedFocus;  // what ShowQuickPick remembered
  bool quickPickShown = false;
  int quickPickShows = 0;
  const std::vector<std::u16string>* quickPickItems = nullptr;
  const std::vector<std::u16string>* quickPickComments = nullptr;
  std::vector<Position> quickPickRows;
  int quickPickChosen = -1;
  std::optional<bool> quickPickPaste;  // the paste option's check mark, once set
  HotkeyResult hotkeyAnswer = HotkeyResult::Registered;
  std::vector<Hotkey> hotkeys;          // each RegisterHotkey
  std::vector<std::string> pastedInto;  // the focus at each SendPaste

  // The texts of the messages shown, in order.
  std::vector<std::u16string> MessageTexts() const;
  // What the window showed behind each message, in order.
  std::vector<WindowView> ViewsAtMessages() const;
  // Whether the check mark of item is on (off when never set).
  bool IsChecked(MenuItem item) const;

  Answer ShowMessage(std::u16string_view text, Buttons buttons) override;
  std::u16string InputBox(std::u16string_view prompt) override;
  std::optional<fs::path> ShowOpen(const FileDialogSettings& settings) override;
  std::optional<fs::path> ShowSave(const FileDialogSettings& settings) override;
  void ShowItems(const std::vector<std::u16string>& newItems) override;
  void AppendItem(std::u16string_view text) override;
  void InsertItem(Position pos, std::u16string_view text) override;
  void RemoveItem(Position pos) override;
  void ReplaceItem(Position pos, std::u16string_view text) override;
  void ShowSelected(Position pos) override;
  void SetCommentText(std::u16string_view text) override;
  std::u16string CommentText() override;
  void SelectCommentText(int start, int length) override;
  void SetPositionLabel(std::u16string_view text) override { positionLabel = text; }
  void FocusList() override { ++focusListCalls; }
  void ShowMainWindow(bool shown) override;
  void SetBusy(bool busy) override { busyCalls.push_back(busy); }
  void SetClientHeight(int twips) override { clientHeight = twips; }
  void SetControlTop(Control control, int twips) override { controlTops[control] = twips; }
  void SetToolbarVisible(bool visible) override { toolbarVisible = visible; }
  void SetChecked(MenuItem item, bool on) override { checked[item] = on; }
  bool SetTopmost(bool topmost) override;
  void Quit() override { quit = true; }
  void SetClipboardText(std::u16string_view text) override { clipboard = std::u16string(text); }
  bool OpenUrl(std::u16string_view url) override;
  fs::path ProgramFolder() override { return programFolder; }
  fs::path UserConfigFolder() override { return userConfigFolder; }
  fs::path HomeFolder() override { return homeFolder; }
  fs::path KeptFolder(Kept what) override {
    return what == Kept::Versions ? versionsFolder : unsavedFolder;
  }
  bool IsInstalled() override { return installed; }
  void ShowQuickPick() override;
  void HideQuickPick(bool giveFocusBack) override;
  void ShowQuickPickRows(const std::vector<std::u16string>& items,
                         const std::vector<std::u16string>& comments,
                         const std::vector<Position>& rows) override;
  void ShowQuickPickChosen(int row) override { quickPickChosen = row; }
  void ShowQuickPickPaste(bool on) override { quickPickPaste = on; }
  HotkeyResult RegisterHotkey(const Hotkey& hotkey) override;
  void SendPaste() override { pastedInto.push_back(focus); }
};

}  // namespace kumo::testing
