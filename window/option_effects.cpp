#include "window/option_effects.h"

#include "files/folders.h"
#include "files/settings_file.h"
#include "platform/layout.h"
#include "window/commands.h"

namespace kumo {

namespace {

int Index(Option option) {
  return static_cast<int>(option);
}

constexpr Control kBelowToolbar[] = {Control::List, Control::CommentLabel, Control::PositionLabel,
                                     Control::Comment};

// What an option does to the window besides its check mark, at start-up
// (loading) and after each toggle. The others change what a command does,
// and are read where it runs.
void ApplyEffect(const Options& options, Platform& ui, Option option, bool loading) {
  bool on = options.checked[Index(option)];
  switch (option) {
    case Option::settemae:
      // At start its mark is set off too, as is the window's place in the z-order.
      if (loading && !on) {
        ui.SetChecked(MenuOf(option), false);
      }
      SetTopmost(ui, on ? 1 : 0);
      break;
    case Option::setpro:
      // A toolbar shown at start is where it belongs already.
      if (on || !loading) {
        ApplyToolbar(options, ui);
      }
      break;
    default:
      break;
  }
}

}  // namespace

void LoadSettings(Options& options, Platform& ui) {
  options.flags = ReadSavedSettings(PortableFolder(ui), ui.UserConfigFolder());
  // Any value but 1 leaves its item unchecked; the value itself is kept for the next save.
  for (int i = 0; i < kOptionCount; ++i) {
    options.checked[i] = options.flags[i] == 1;
  }
  for (int i = 0; i < kOptionCount; ++i) {
    auto option = static_cast<Option>(i);
    if (options.checked[i]) {
      ui.SetChecked(MenuOf(option), true);
    }
    ApplyEffect(options, ui, option, true);
  }
}

void ToggleOption(Options& options, Platform& ui, Option option) {
  int i = Index(option);
  bool on = !options.checked[i];
  options.checked[i] = on;
  options.flags[i] = on ? 1 : 0;
  ui.SetChecked(MenuOf(option), on);
  ApplyEffect(options, ui, option, false);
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
  ui.SetToolbarVisible(!hidden);
  for (Control control : kBelowToolbar) {
    int top = layout::PlaceOf(control).top;
    ui.SetControlTop(control, hidden ? top - layout::kToolbarShift : top);
  }
  ui.SetOuterHeight(hidden ? layout::kOuterHeightWithoutToolbar : layout::kOuterHeightWithToolbar);
}

}  // namespace kumo
