// Searching the entries, and by choice their comments, hit by hit.
#pragma once

#include "entries/entry_list.h"
#include "platform/platform.h"

namespace kumo {

// The two search options, read from their check marks once per search.
struct SearchOptions {
  bool caseSensitive = false;  // menukubetu
  bool skipComments = false;   // menukomesarch
};

// Asks for a text and walks the list from the first position, selecting each
// hit and asking whether to go on.
void SearchList(Document& doc, Platform& ui, SearchOptions options);

}  // namespace kumo
