#include "entries/entry_list.h"

#include <algorithm>
#include <new>
#include <utility>

#include "entries/text.h"

namespace kumo {

namespace {

std::size_t TextBytes(const std::u16string& text) {
  return sizeof(text) + (text.capacity() > 7 ? (text.capacity() + 1) * sizeof(char16_t) : 0);
}

std::size_t TextBytes(const std::vector<std::u16string>& texts) {
  std::size_t bytes = (texts.capacity() - texts.size()) * sizeof(std::u16string);
  for (const std::u16string& text : texts) {
    bytes += TextBytes(text);
  }
  return bytes;
}

// What a step holds, beyond the step itself when it holds nothing.
std::size_t StepBytes(const Step& step) {
  std::size_t bytes = sizeof(Step);
  switch (step.kind) {
    case Step::Kind::Inserted:
      break;
    case Step::Kind::Erased:
      bytes += TextBytes(step.text) + TextBytes(step.comment);
      break;
    case Step::Kind::Replaced:
      bytes += TextBytes(step.text);
      break;
    case Step::Kind::Comment:
      bytes += TextBytes(step.comment);
      break;
    case Step::Kind::List:
      bytes += TextBytes(step.items) + TextBytes(step.komento);
      break;
  }
  return bytes;
}

// Room for one more text, grown as push_back grows it, so that the insert
// after it cannot fail halfway.
void MakeRoom(std::vector<std::u16string>& texts) {
  if (texts.size() == texts.capacity()) {
    texts.reserve(std::max<std::size_t>(8, texts.size() * 2));
  }
}

// Keeps a change already made: the redo side is dropped, and the oldest steps
// beyond the bounds, the newest one always kept. Without memory for the step
// the change stands and the steps before it, which it would leave out of
// order, are dropped.
void Record(Document& doc, Step step) {
  History& history = doc.history;
  step.selection = doc.selection;
  step.bytes = StepBytes(step);
  history.commentOpen = false;
  for (const Step& dropped : history.redo) {
    history.bytes -= dropped.bytes;
  }
  history.redo.clear();
  try {
    history.undo.push_back(std::move(step));
  } catch (const std::bad_alloc&) {
    history = {};
    return;
  }
  history.bytes += history.undo.back().bytes;
  while (history.undo.size() > 1 &&
         (history.undo.size() > kUndoSteps || history.bytes > kUndoBytes)) {
    history.bytes -= history.undo.front().bytes;
    history.undo.pop_front();
  }
}

// Puts the document into the step's state and the step into the document's
// old one, then shows the step's selection. Fails, if at all, before any change.
void Apply(Document& doc, FileDialogState& file, Platform& ui, Step& step) {
  if (step.kind == Step::Kind::Erased) {
    MakeRoom(doc.items);
    MakeRoom(doc.komento);
  }
  switch (step.kind) {
    case Step::Kind::Inserted:
      step.text = std::move(doc.items[step.pos]);
      step.comment = std::move(doc.komento[step.pos]);
      doc.komento.erase(doc.komento.begin() + step.pos);
      doc.items.erase(doc.items.begin() + step.pos);
      ui.RemoveItem(step.pos);
      step.kind = Step::Kind::Erased;
      break;
    case Step::Kind::Erased:
      doc.items.insert(doc.items.begin() + step.pos, std::move(step.text));
      doc.komento.insert(doc.komento.begin() + step.pos, std::move(step.comment));
      step.text = {};
      step.comment = {};
      ui.InsertItem(step.pos, doc.items[step.pos]);
      step.kind = Step::Kind::Inserted;
      break;
    case Step::Kind::Replaced:
      doc.items[step.pos].swap(step.text);
      ui.ReplaceItem(step.pos, doc.items[step.pos]);
      break;
    case Step::Kind::Comment:
      doc.komento[step.pos].swap(step.comment);
      break;
    case Step::Kind::List:
      doc.items.swap(step.items);
      doc.komento.swap(step.komento);
      std::swap(doc.hasfile, step.hasfile);
      if (step.file) {
        std::swap(file, *step.file);
      }
      ui.ShowItems(doc.items);
      break;
  }
  std::swap(doc.selection, step.selection);
  SelectPosition(doc, ui, doc.selection);
}

// Applies the last step of from and moves it over to to.
bool Move(Document& doc, FileDialogState& file, Platform& ui, std::deque<Step>& from,
          std::deque<Step>& to) {
  History& history = doc.history;
  history.commentOpen = false;
  if (from.empty()) {
    return false;
  }
  Step& step = from.back();
  Apply(doc, file, ui, step);
  history.bytes -= step.bytes;
  step.bytes = StepBytes(step);
  history.bytes += step.bytes;
  try {
    to.push_back(std::move(step));
  } catch (const std::bad_alloc&) {
    // The step, applied, belongs on the other side: with no room there, no step fits any more.
    history = {};
    return true;
  }
  from.pop_back();
  return true;
}

}  // namespace

std::u16string SelectedText(const Document& doc) {
  return HasSelection(doc) ? doc.items[doc.selection] : std::u16string();
}

std::u16string PositionText(const Document& doc) {
  return NumberForm(doc.selection + 1) + u" /" + NumberForm(Count(doc));
}

void ShowSelection(const Document& doc, Platform& ui) {
  // Nothing selected shows an empty box.
  ui.SetCommentText(HasSelection(doc) ? std::u16string_view(doc.komento[doc.selection]) : u"");
  ui.SetPositionLabel(PositionText(doc));
}

void SelectPosition(Document& doc, Platform& ui, Position pos) {
  doc.selection = pos;
  ui.ShowSelected(pos);
  ShowSelection(doc, ui);
}

void ChoosePosition(Document& doc, Platform& ui, Position pos) {
  doc.selection = pos;
  ShowSelection(doc, ui);
}

// Each change below is made whole or not at all, then recorded.

void AppendEntry(Document& doc, Platform& ui, std::u16string_view text) {
  std::u16string entry(text);
  MakeRoom(doc.items);
  MakeRoom(doc.komento);
  doc.items.push_back(std::move(entry));
  doc.komento.emplace_back();
  Step step;
  step.kind = Step::Kind::Inserted;
  step.pos = static_cast<Position>(Count(doc) - 1);
  Record(doc, std::move(step));
  ui.AppendItem(text);
}

void ReplaceEntry(Document& doc, Platform& ui, Position pos, std::u16string_view text) {
  Step step;
  step.kind = Step::Kind::Replaced;
  step.pos = pos;
  step.text = text;
  doc.items[pos].swap(step.text);
  Record(doc, std::move(step));
  ui.ReplaceItem(pos, doc.items[pos]);
}

void EraseEntry(Document& doc, Platform& ui, Position pos) {
  Step step;
  step.kind = Step::Kind::Erased;
  step.pos = pos;
  step.text = std::move(doc.items[pos]);
  step.comment = std::move(doc.komento[pos]);
  doc.komento.erase(doc.komento.begin() + pos);
  doc.items.erase(doc.items.begin() + pos);
  Record(doc, std::move(step));
  ui.RemoveItem(pos);
}

void SetComment(Document& doc, Position pos, std::u16string comment) {
  std::u16string& stored = doc.komento[pos];
  if (stored == comment) {
    return;
  }
  History& history = doc.history;
  bool typing = history.commentOpen && !history.undo.empty() &&
                history.undo.back().kind == Step::Kind::Comment && history.undo.back().pos == pos;
  stored.swap(comment);
  if (!typing) {
    Step step;
    step.kind = Step::Kind::Comment;
    step.pos = pos;
    step.comment = std::move(comment);
    Record(doc, std::move(step));
    history.commentOpen = !history.undo.empty();
  }
}

void ReplaceAll(Document& doc, Platform& ui, std::vector<std::u16string> items,
                std::vector<std::u16string> komento, const FileDialogState* fileBefore) {
  Step step;
  step.kind = Step::Kind::List;
  if (fileBefore != nullptr) {
    step.file.emplace(*fileBefore);
  }
  komento.resize(items.size());
  bool change = !items.empty() || Count(doc) != 0 || doc.hasfile != 0;
  // Swapped in, so that the vectors the window was shown stay the document's
  // own; the old list goes into the step whole, without a copy.
  step.items.swap(doc.items);
  step.komento.swap(doc.komento);
  step.hasfile = doc.hasfile;
  doc.items.swap(items);
  doc.komento.swap(komento);
  // Emptying an empty list with no file to write to is no step.
  if (change) {
    Record(doc, std::move(step));
  }
  doc.selection = -1;
  ui.ShowItems(doc.items);
  ShowSelection(doc, ui);
}

bool Undo(Document& doc, FileDialogState& file, Platform& ui) {
  return Move(doc, file, ui, doc.history.undo, doc.history.redo);
}

bool Redo(Document& doc, FileDialogState& file, Platform& ui) {
  return Move(doc, file, ui, doc.history.redo, doc.history.undo);
}

void EndCommentStep(Document& doc) {
  doc.history.commentOpen = false;
}

}  // namespace kumo
