// A realistic list for the list-file benchmarks: entries of a few words and
// comments of a few hundred characters of mixed Japanese and ASCII, all in
// code page 932, about 20 MB of it at 32,767 records.
#pragma once

#include "entries/entry_list.h"

namespace kumo {

Document SampleList(int count);

}  // namespace kumo
