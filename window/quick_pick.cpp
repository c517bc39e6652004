/*
 * Keeps the state of the quick pick in app.quick and tells the front end what to show through
 * app.ui. Opening and typing both run the filter and pass its rows to ShowRows, which also settles
 * the chosen row; the movement keys change only that choice. Enter and a click end in Pick, which
 * selects, copies, hides and may paste. The shown flag guards most events, so one that arrives
 * late, after hiding, does nothing.
 */
#include "window/quick_pick.h"

#include <algorithm>
#include <string>

#include "entries/copy_commands.h"
#include "files/codepage.h"
#include "window/app.h"

namespace kumo {

namespace {

// Ends both hotkey messages, since Ctrl+F works without the hotkey.
const std::u16string kCtrlFStill = u"クイックピックはメイン ウィンドウの Ctrl+F で開けます。";

// The setting as the user wrote it (UTF-8), for a message: a byte that is no
// UTF-8 shows as U+FFFD, and a long value is cut.
std::u16string Shown(std::string_view setting) {
  constexpr std::size_t kLongest = 40;
  std::u16string text;
  // A fallback with one U+FFFD per byte outside ASCII, replaced as a whole below when the setting
  // decodes as UTF-8.
  for (char c : setting) {
    auto byte = static_cast<unsigned char>(c);
    text += byte < 0x80 ? static_cast<char16_t>(byte) : u'\uFFFD';
  }
  if (DecodedText decoded = DecodeUtf8(setting); decoded.ok) {
    text = decoded.text;
  }
  if (text.size() <= kLongest) {
    return text;
  }
  // Steps back one unit if the cut would split a surrogate pair: with a high surrogate at index
  // 39, 39 units are kept instead of 40.
  std::size_t cut = kLongest - (text[kLongest - 1] >= 0xD800 && text[kLongest - 1] <= 0xDBFF);
  return text.substr(0, cut) + u"…";
}

// The row of pos in rows (sorted), or -1.
int RowOf(const std::vector<Position>& rows, Position pos) {
  // The binary search relies on the rows being in ascending order.
  auto at = std::lower_bound(rows.begin(), rows.end(), pos);
  return at != rows.end() && *at == pos ? static_cast<int>(at - rows.begin()) : -1;
}

// Keeps chosen valid: with 10 rows, 14 becomes 9 and -1 becomes 0, so moves stop at the ends and
// do not wrap. With no rows it is -1.
void Choose(App& app, int row) {
  QuickPick& quick = app.quick;
  int last = static_cast<int>(quick.rows.size()) - 1;
  quick.chosen = last < 0 ? -1 : std::clamp(row, 0, last);
  app.ui.ShowQuickPickChosen(quick.chosen);
}

// Keeps the choice on the entry keep if it is still listed, else takes the first row. The rows are
// replaced before Choose, which clamps against them.
void ShowRows(App& app, const std::vector<Position>& rows, Position keep) {
  QuickPick& quick = app.quick;
  quick.rows = rows;
  app.ui.ShowQuickPickRows(app.doc.items, app.doc.komento, quick.rows);
  Choose(app, std::max(RowOf(quick.rows, keep), 0));
}

void Hide(App& app, bool giveFocusBack) {
  // Cleared before the window hides, so a loss of focus reported during the hiding does not hide
  // it again.
  app.quick.shown = false;
  app.quick.composing = false;
  app.ui.HideQuickPick(giveFocusBack);
}

// Enter on the chosen row: copies as Copy does from the list (the entry) or
// from the comment box (its comment), then the main window shows the entry.
void Pick(App& app, bool comment) {
  QuickPick& quick = app.quick;
  if (quick.chosen < 0) {
    return;
  }
  Position pos = quick.rows[static_cast<std::size_t>(quick.chosen)];
  // The row may name an entry that the document no longer has; then nothing is copied and the
  // quick pick stays open.
  if (!IsEntry(app.doc, pos)) {
    return;
  }
  quick.lastPicked = pos;
  SelectPosition(app.doc, app.ui, pos);
  CopyText(app.doc, comment ? Focus::Comment : Focus::List, app.ui);
  // Hidden before the paste, because the keys go to whatever window has the focus and that must be
  // the user's program.
  Hide(app, true);
  if (quick.settings.paste) {
    app.ui.SendPaste();
  }
}

}  // namespace

void StartQuickPick(App& app) {
  QuickPick& quick = app.quick;
  quick.settings = LoadQuickPickSettings(app.ui);
  std::u16string name = Shown(quick.settings.hotkey);
  std::optional<Hotkey> hotkey = ParseHotkey(quick.settings.hotkey);
  // The settings are already in place here, so a bad hotkey costs nothing but the hotkey.
  if (!hotkey) {
    app.ui.ShowMessage(
        u"ホットキー「" + name + u"」はキーの組み合わせになっていません。" + kCtrlFStill,
        Buttons::Ok);
    return;
  }
  // Only Taken is reported; a system without global hotkeys gives another result and passes in
  // silence.
  if (app.ui.RegisterHotkey(*hotkey) == HotkeyResult::Taken) {
    app.ui.ShowMessage(u"ホットキー「" + name +
                           u"」はほかのプログラムが使っているため登録できませんでした。" +
                           kCtrlFStill,
                       Buttons::Ok);
  }
}

void OnQuickPickHotkey(App& app) {
  OpenQuickPick(app);
}

void OpenQuickPick(App& app) {
  QuickPick& quick = app.quick;
  // A second press while it is open keeps the typed text and the choice.
  if (quick.shown) {
    return;
  }
  // The entries may have changed since the last opening.
  ResetFilter(quick.filter);
  quick.composing = false;
  quick.shown = true;
  // An empty filter text for a fresh start. Position -1 matches no row, so without a valid last
  // pick the first row is chosen.
  ShowRows(app, ApplyFilter(quick.filter, app.doc, u""),
           IsEntry(app.doc, quick.lastPicked) ? quick.lastPicked : Position{-1});
  app.ui.ShowQuickPickPaste(quick.settings.paste);
  app.ui.ShowQuickPick();
}

void OnQuickPickFilterChanged(App& app, std::u16string_view committed) {
  QuickPick& quick = app.quick;
  if (!quick.shown) {
    return;
  }
  // Read before ShowRows replaces the rows, as chosen is an index into the old ones.
  Position kept =
      quick.chosen < 0 ? Position{-1} : quick.rows[static_cast<std::size_t>(quick.chosen)];
  ShowRows(app, ApplyFilter(quick.filter, app.doc, committed), kept);
}

void OnQuickPickComposition(App& app, bool composing) {
  app.quick.composing = composing;
}

bool OnQuickPickKey(App& app, QuickPickKey key, int pageRows) {
  QuickPick& quick = app.quick;
  if (!quick.shown) {
    return false;
  }
  // The input method owns every key while it composes.
  if (quick.composing) {
    return false;
  }
  // A list that reports no visible rows still moves by one.
  int page = std::max(pageRows, 1);
  switch (key) {
    case QuickPickKey::Up:
      Choose(app, quick.chosen - 1);
      break;
    case QuickPickKey::Down:
      Choose(app, quick.chosen + 1);
      break;
    case QuickPickKey::PageUp:
      Choose(app, quick.chosen - page);
      break;
    case QuickPickKey::PageDown:
      Choose(app, quick.chosen + page);
      break;
    case QuickPickKey::Home:
      Choose(app, 0);
      break;
    case QuickPickKey::End:
      Choose(app, static_cast<int>(quick.rows.size()) - 1);
      break;
    case QuickPickKey::Enter:
      // The key counts as taken even when there is no row to pick.
      Pick(app, false);
      break;
    case QuickPickKey::ShiftEnter:
      Pick(app, true);
      break;
    case QuickPickKey::Escape:
      Hide(app, true);
      break;
  }
  return true;
}

void OnQuickPickClick(App& app, int row) {
  QuickPick& quick = app.quick;
  // Checked against the current rows, since Pick uses the index unchecked.
  if (!quick.shown || row < 0 || row >= static_cast<int>(quick.rows.size())) {
    return;
  }
  quick.chosen = row;
  Pick(app, false);
}

void OnQuickPickDeactivated(App& app) {
  if (app.quick.shown) {
    // The user has already moved to another window, so the focus is not pulled back.
    Hide(app, false);
  }
}

void OnQuickPickPasteClicked(App& app) {
  QuickPick& quick = app.quick;
  quick.settings.paste = !quick.settings.paste;
  app.ui.ShowQuickPickPaste(quick.settings.paste);
  // Saving is tried at each click; the flag silences only the repeated message. The new option
  // stays in force for this run even if the file could not be written.
  if (!SaveQuickPickSettings(quick.settings, app.ui) && !quick.saveFailureShown) {
    quick.saveFailureShown = true;
    app.ui.ShowMessage(u"クイックピックの設定を保存できませんでした。", Buttons::Ok);
  }
}

}  // namespace kumo
