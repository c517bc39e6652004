#include "window/option_effects.h"

#include "files/folders.h"
#include "files/settings_file.h"
#include "platform/layout.h"

namespace kumo {

namespace {

int Index(Option option) {
  return static_cast<int>(option);
}

constexpr Control kBelowToolbar[] = {Control::List, Control::CommentLabel, Control::PositionLabel,
                                     Control::Comment};

}  // namespace

void LoadSettings(Options& options, Platform& ui) {
  options.flags = ReadSavedSettings(PortableFolder(ui), ui.UserConfigFolder());
  // Any value but 1 leaves its item unchecked; the value itself is kept for the next save.
  for (int i = 0; i < kOptionCount; ++i) {
    options.checked[i] = options.flags[i] == 1;
  }
  bool topmost = options.checked[Index(Option::settemae)];
  ui.SetChecked(MenuItem::menutemae, topmost);
  SetTopmost(ui, topmost ? 1 : 0);
  if (options.flags[Index(Option::setpro)] == 1) {
    ApplyToolbar(options, ui);
  }
  for (Option option : {Option::setkubetu, Option::setkomesarch, Option::setbookmark}) {
    if (options.checked[Index(option)]) {
      ui.SetChecked(MenuOf(option), true);
    }
  }
}

void ToggleOption(Options& options, Platform& ui, Option option) {
  int i = Index(option);
  bool on = !options.checked[i];
  options.checked[i] = on;
  options.flags[i] = on ? 1 : 0;
  ui.SetChecked(MenuOf(option), on);
  if (option == Option::settemae) {
    SetTopmost(ui, on ? 1 : 0);
  } else if (option == Option::setpro) {
    ApplyToolbar(options, ui);
  }
  SaveSettings(options, ui);
}

int SetTopmost(Platform& ui, int mode) {
  if (mode != 0 && mode != 1) {
    return 0;
  }
  return ui.SetTopmost(mode == 1) ? 1 : 0;
}

void ApplyToolbar(const Options& options, Platform& ui) {
  // Absolute places, so that applying the same state twice cannot drift the controls.
  bool hidden = options.flags[Index(Option::setpro)] == 1;
  ui.SetChecked(MenuItem::menupro, hidden);
  ui.SetToolbarVisible(!hidden);
  for (Control control : kBelowToolbar) {
    int top = layout::PlaceOf(control).top;
    ui.SetControlTop(control, hidden ? top - layout::kToolbarShift : top);
  }
  ui.SetClientHeight(ClientHeight(hidden));
}

int ClientHeight(bool toolbarHidden) {
  int outer = toolbarHidden ? layout::kOuterHeightWithoutToolbar : layout::kOuterHeightWithToolbar;
  return outer - layout::kNonClientHeight;
}

}  // namespace kumo
