#include "entries/search.h"

namespace kumo {

void SearchList(Document&, Platform&, SearchOptions) {}

}  // namespace kumo
