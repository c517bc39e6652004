// A Platform that shows nothing and answers every box with Cancel: the
// starting point of a new front end, and a sink for tools that run commands
// without a window.
#pragma once

#include "platform/platform.h"

namespace kumo {

// Gives each pure virtual of Platform a body, so the class can be created as it is and a front end
// derived from it can replace one method at a time. Nothing is stored between calls, so what a
// setter receives cannot be read back. Methods that report success return the failing value, and
// the folder queries return empty paths.
class StubPlatform : public Platform {
 public:
  Answer ShowMessage(std::u16string_view, Buttons) override { return Answer::Cancel; }
  std::u16string InputBox(std::u16string_view) override { return {}; }
  std::optional<fs::path> ShowOpen(const FileDialogSettings&) override { return {}; }
  std::optional<fs::path> ShowSave(const FileDialogSettings&) override { return {}; }
  void ShowItems(const std::vector<std::u16string>&) override {}
  void AppendItem(std::u16string_view) override {}
  void InsertItem(Position, std::u16string_view) override {}
  void RemoveItem(Position) override {}
  void ReplaceItem(Position, std::u16string_view) override {}
  void ShowSelected(Position) override {}
  void SetCommentText(std::u16string_view) override {}
  // Stays empty even after SetCommentText, so a command that reads the comment back sees no text.
  std::u16string CommentText() override { return {}; }
  void SelectCommentText(int, int) override {}
  void SetPositionLabel(std::u16string_view) override {}
  void FocusList() override {}
  void ShowMainWindow(bool) override {}
  void SetBusy(bool) override {}
  void SetClientHeight(int) override {}
  void SetControlTop(Control, int) override {}
  void SetToolbarVisible(bool) override {}
  void SetChecked(MenuItem, bool) override {}
  bool SetTopmost(bool) override { return false; }
  // Returns to its caller, so statements after a Quit call still run with this class.
  void Quit() override {}
  void SetClipboardText(std::u16string_view) override {}
  bool OpenUrl(std::u16string_view) override { return false; }
  // Empty is the interface's own answer for a program folder that cannot be found.
  fs::path ProgramFolder() override { return {}; }
  fs::path UserConfigFolder() override { return {}; }
  fs::path KeptFolder(Kept) override { return {}; }
  fs::path HomeFolder() override { return {}; }
  bool IsInstalled() override { return false; }
  void ShowQuickPick() override {}
  void HideQuickPick(bool) override {}
  void ShowQuickPickRows(const std::vector<std::u16string>&, const std::vector<std::u16string>&,
                         const std::vector<Position>&) override {}
  void ShowQuickPickChosen(int) override {}
  void ShowQuickPickPaste(bool) override {}
  // Unsupported tells the caller that no global hotkey was set.
  HotkeyResult RegisterHotkey(const Hotkey&) override { return HotkeyResult::Unsupported; }
  void SendPaste() override {}
};

}  // namespace kumo
