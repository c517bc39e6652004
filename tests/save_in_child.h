// Save run in a child process, for faults that need a limit, a filter or
// another user that the test process itself must not take on.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "entries/entry_list.h"

namespace kumo::testing {

struct SaveReport {
  bool ran = false;  // the child ran Save to its end
  int hasfile = -1;  // after Save
  std::vector<std::u16string> messages;
};

// In a child: prepare, whose text when not empty says why the save cannot run;
// then Save of list over file, the file in force.
SaveReport SaveInChild(const std::filesystem::path& file, const Document& list,
                       const std::function<std::string()>& prepare);

}  // namespace kumo::testing
