#include "entries/edit_commands.h"

#include <string>

#include "entries/text.h"

namespace kumo {

namespace {

std::u16string Quoted(std::u16string_view text) {
  std::u16string quoted(1, u'"');
  quoted += text;
  quoted += u'"';
  return quoted;
}

}  // namespace

bool AddEntry(Document& doc, Platform& ui, std::u16string_view text) {
  if (Count(doc) >= kMaxEntries) {
    return false;
  }
  AppendEntry(doc, ui, text);
  SelectPosition(doc, ui, static_cast<Position>(Count(doc) - 1));
  return true;
}

void AskAddEntry(Document& doc, Platform& ui) {
  // Refuse before asking, so that nothing the user types is thrown away.
  if (Count(doc) >= kMaxEntries) {
    ui.ShowMessage(u"これ以上文字列を追加できません。", Buttons::Ok);
    return;
  }
  std::u16string answer = ui.InputBox(u"追加する文字列を入力して下さい。");
  if (!answer.empty()) {
    AddEntry(doc, ui, answer);
  }
}

void EditEntry(Document& doc, Platform& ui) {
  if (!HasSelection(doc)) {
    ui.ShowMessage(u"修正する文字列を選択して下さい。", Buttons::Ok);
    return;
  }
  std::u16string prompt = u"文字列を入力して下さい。";
  prompt += crlf;
  prompt += crlf;
  prompt += u"現在の文字列 ";
  prompt += crlf;
  prompt += Quoted(SelectedText(doc));
  std::u16string answer = ui.InputBox(prompt);
  if (answer.empty()) {
    return;
  }
  ReplaceEntry(doc, ui, doc.selection, answer);
}

void StoreComment(Document& doc, Platform& ui) {
  if (HasSelection(doc)) {
    SetComment(doc, doc.selection, WithCrLf(ui.CommentText()));
    return;
  }
  ui.ShowMessage(u"コメントを入力する前に文字列を入力して下さい", Buttons::Ok);
  ui.SetCommentText(u"");
}

void RequestDelete(Document& doc, Platform& ui) {
  if (Count(doc) != 0) {
    DeleteEntry(doc, ui);
    return;
  }
  ui.ShowMessage(u"リストには削除出来る文字列はありません。", Buttons::Ok);
}

void DeleteEntry(Document& doc, Platform& ui) {
  // With nothing selected there is nothing to ask about, and nothing happens.
  if (!HasSelection(doc)) {
    return;
  }
  std::u16string question = u"リストから";
  question += crlf;
  question += Quoted(SelectedText(doc));
  question += u"を削除しますか？";
  if (ui.ShowMessage(question, Buttons::OkCancel) != Answer::Ok) {
    return;
  }
  // The box is emptied first; the comment goes with its entry.
  ui.SetCommentText(u"");

  Position removed = doc.selection;
  int next = Count(doc) >= 2 ? removed : 0;
  EraseEntry(doc, ui, removed);
  // Deleting position k >= 1 selects k - 1; deleting position 0 selects nothing.
  SelectPosition(doc, ui, static_cast<Position>(next - 1));
}

void ClearList(Document& doc, Platform& ui, const FileDialogState* file) {
  ReplaceAll(doc, ui, {}, {}, file);
  ui.FocusList();
  doc.hasfile = 0;
}

}  // namespace kumo
