#pragma once

// The folder a file chooser opens in: the one last used for the same
// purpose, else the user's Videos folder, else the home folder; never the
// folder the program happened to be started from. The folders are kept
// with the application's settings.

#include <QString>

namespace ChooserFolders {

enum class Purpose {
    importMedia,  // media files to bring into a project
    chooseFolder, // a folder (of media, of a packaged project)
    openProject,  // project files to open
};

// Where a chooser for `purpose` starts: the remembered folder while it
// still exists, else the Videos folder (XDG) when it exists, else home.
QString startFolder(Purpose purpose);

// Remembers the folder of what was chosen: a chosen folder itself, the
// folder holding a chosen file. An empty path changes nothing.
void remember(Purpose purpose, const QString& chosenPath);

} // namespace ChooserFolders
