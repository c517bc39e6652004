// The folders the program may write into: probing a folder, and telling an
// installed copy, which never writes where it was installed, from a portable one.
#pragma once

#include "platform/file_path.h"
#include "platform/platform.h"

namespace kumo {

// Whether a file can be created in folder. It tries, since permission bits do
// not tell everything (access control lists, read-only mounts, network file
// systems): a file of a fresh random name is created exclusively, never
// following a link, and removed again, so nothing that was there is touched.
bool FolderAcceptsWrites(const fs::path& folder);

// Whether programFolder is the folder of an installed copy: the folder the
// build installs the program into (installedBinFolder, empty when unknown), or
// any folder named "bin" whose parent holds share/applications/kumomaru.desktop,
// as an installation into another prefix does.
bool IsInstallationFolder(const fs::path& programFolder, const fs::path& installedBinFolder);

// The program folder where settings and file dialogs may use it, that is for a
// portable copy; empty for an installed one.
fs::path PortableFolder(Platform& ui);

}  // namespace kumo
