#include "files/options.h"

namespace kumo {

MenuItem MenuOf(Option option) {
  switch (option) {
    case Option::settemae: return MenuItem::menutemae;
    case Option::setpro: return MenuItem::menupro;
    case Option::setkubetu: return MenuItem::menukubetu;
    case Option::setkomesarch: return MenuItem::menukomesarch;
    case Option::setbookmark: return MenuItem::menubookmark;
  }
  return MenuItem::menutemae;
}

void LoadSettings(Options&, Platform&) {}
void SaveSettings(Options&, Platform&) {}
void ToggleOption(Options&, Platform&, Option) {}
int SetTopmost(Platform&, int) { return 0; }
void ApplyToolbar(const Options&, Platform&) {}

}  // namespace kumo
