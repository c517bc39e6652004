/*
 * Searches with one finder prepared before the walk, stopping at the first prompt not answered Ok.
 */
#include "entries/search.h"

#include <string>

#include "search/text_search.h"

namespace kumo {

void SearchList(Document& doc, Platform& ui, SearchOptions options) {
  std::u16string needle = ui.InputBox(u"検索する文字列を入力して下さい。");
  // An empty needle would occur in every text.
  if (needle.empty()) {
    return;
  }
  TextFinder finder(needle, options.caseSensitive);
  for (int i = 0; i < Count(doc); ++i) {
    bool hit =
        finder.Contains(doc.items[i]) || (!options.skipComments && finder.Contains(doc.komento[i]));
    if (!hit) {
      continue;
    }
    SelectPosition(doc, ui, static_cast<Position>(i));
    if (ui.ShowMessage(u"検索を続けますか？", Buttons::OkCancel) != Answer::Ok) {
      return;
    }
  }
  // Reached after the last entry, even when earlier hits were answered Ok.
  ui.ShowMessage(u"指定の文字列は見つかりませんでした。", Buttons::Ok);
}

}  // namespace kumo
