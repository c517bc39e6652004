// The quick pick: a filter box over the entries that hold every word typed,
// opened from any program by a global hotkey or from the main window by
// Ctrl+F. Enter copies the chosen entry as Copy does, selects it in the main
// window and gives the focus back. A front end shows its widgets, forwards
// the events below and decides nothing itself.
#pragma once

#include <string_view>
#include <vector>

#include "entries/entry_filter.h"
#include "files/quick_pick_settings.h"

namespace kumo {

struct App;

struct QuickPick {
  QuickPickSettings settings;
  EntryFilter filter;
  std::vector<Position> rows;  // the entries listed, in list order
  int chosen = -1;             // index into rows; -1 when rows is empty
  Position lastPicked = -1;    // chosen first at the next opening
  bool shown = false;
  bool composing = false;         // the input method is composing in the filter box
  bool saveFailureShown = false;  // the user is told once per run
};

// The keys the filter box hands to the core; every other key types.
enum class QuickPickKey { Up, Down, PageUp, PageDown, Home, End, Enter, ShiftEnter, Escape };

// At start-up, after the main window: reads the quick pick's settings and
// registers its hotkey. A hotkey that names no key or that the system refuses
// is said in one message; Ctrl+F opens the quick pick all the same.
void StartQuickPick(App& app);

// The global hotkey was pressed, in whatever program.
void OnQuickPickHotkey(App& app);
// Ctrl+F in the main window.
void OpenQuickPick(App& app);

// The filter box's text changed. committed is its text without what the
// input method is still composing: a front end reports commits, not preedits.
void OnQuickPickFilterChanged(App& app, std::u16string_view committed);
// The input method began (true) or ended (false) a composition in the filter box.
void OnQuickPickComposition(App& app, bool composing);
// A key pressed in the filter box; pageRows is how many rows the list shows.
// True when the core took the key, so the filter box must not see it; false
// leaves it to the box (Enter during a composition ends the composition).
bool OnQuickPickKey(App& app, QuickPickKey key, int pageRows);
// A click on row of the list: as Enter on that row.
void OnQuickPickClick(App& app, int row);
// The quick pick lost the focus to another window: it hides.
void OnQuickPickDeactivated(App& app);
// A click on the paste option's check box: the option flips, and the quick
// pick's settings file is written; when it cannot be, that is said once per run.
void OnQuickPickPasteClicked(App& app);

}  // namespace kumo
