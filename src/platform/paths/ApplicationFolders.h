#pragma once

// Where the program keeps its own files for the user. Paths only: nothing
// is created or checked here, and every call looks at the environment anew.

#include <QString>

namespace ApplicationFolders {

// "$XDG_DATA_HOME/Quillmoor"; "~/.local/share/Quillmoor" when XDG_DATA_HOME
// is unset, empty or not an absolute path.
QString applicationSupportPath();

} // namespace ApplicationFolders
