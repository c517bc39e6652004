// The platform's services in Qt, on the widgets of one Frmkumomaru.
#pragma once

#include <QUrl>
#include <functional>

#include "platform/platform.h"
#include "window/qt/frmkumomaru.h"

namespace kumo::qt {

class QtPlatform : public Platform {
 public:
  explicit QtPlatform(Frmkumomaru& window) : window_(window) {}

  // Called by Quit; main ends the event loop, tests record it.
  std::function<void()> onQuit;
  // When set, OpenUrl hands a valid link here instead of to the desktop's
  // browser, and returns its answer: tests record it.
  std::function<bool(const QUrl&)> openUrlWith;

  Answer ShowMessage(std::u16string_view text, Buttons buttons) override;
  std::u16string InputBox(std::u16string_view prompt) override;
  std::optional<std::filesystem::path> ShowOpen(const FileDialogSettings& settings) override;
  std::optional<std::filesystem::path> ShowSave(const FileDialogSettings& settings) override;
  void ShowItems(const std::vector<std::u16string>& items) override;
  void AppendItem(std::u16string_view text) override;
  void InsertItem(Position pos, std::u16string_view text) override;
  void RemoveItem(Position pos) override;
  void ReplaceItem(Position pos, std::u16string_view text) override;
  void ShowSelected(Position pos) override;
  void SetCommentText(std::u16string_view text) override;
  std::u16string CommentText() override;
  void SelectCommentText(int start, int length) override;
  void SetPositionLabel(std::u16string_view text) override;
  void FocusList() override;
  void ShowMainWindow(bool shown) override;
  void SetBusy(bool busy) override;
  void SetClientHeight(int twips) override;
  void SetControlTop(Control control, int twips) override;
  void SetToolbarVisible(bool visible) override;
  void SetChecked(MenuItem item, bool checked) override;
  bool SetTopmost(bool topmost) override;
  void Quit() override;
  void SetClipboardText(std::u16string_view text) override;
  bool OpenUrl(std::u16string_view url) override;
  std::filesystem::path ProgramFolder() override;
  std::filesystem::path UserConfigFolder() override;
  std::filesystem::path HomeFolder() override;
  std::filesystem::path KeptFolder(Kept what) override;
  bool IsInstalled() override;
  // The quick pick's, beside its window in quick_pick.cpp.
  void ShowQuickPick() override;
  void HideQuickPick(bool giveFocusBack) override;
  void ShowQuickPickRows(const std::vector<std::u16string>& items,
                         const std::vector<std::u16string>& comments,
                         const std::vector<Position>& rows) override;
  void ShowQuickPickChosen(int row) override;
  void ShowQuickPickPaste(bool on) override;
  HotkeyResult RegisterHotkey(const Hotkey& hotkey) override;
  void SendPaste() override;

 private:
  std::optional<std::filesystem::path> ShowFileDialog(const FileDialogSettings& settings,
                                                      bool save);

  Frmkumomaru& window_;
};

}  // namespace kumo::qt
