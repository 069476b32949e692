#pragma once

// The words of every control that shows a file in the desktop's file
// manager (the inspectors' buttons, the library's menus, the export
// banner), so they read alike; each runs WindowServices::revealFile or the
// revealer behind it.

#include <QString>

namespace RevealFile {

// "Show in Folder".
QString title();
// The control's status tip.
QString tip();

} // namespace RevealFile
