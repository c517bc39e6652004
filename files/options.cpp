#include "files/options.h"

#include "files/folders.h"
#include "files/settings_file.h"

namespace kumo {

void SaveSettings(Options& options, Platform& ui) {
  if (WriteSettings(PortableFolder(ui), ui.UserConfigFolder(), options.flags)) {
    return;
  }
  // The toggle stays in force; saying so at every toggle would only nag.
  if (!options.saveFailureShown) {
    options.saveFailureShown = true;
    ui.ShowMessage(u"設定を保存できませんでした。", Buttons::Ok);
  }
}

}  // namespace kumo
