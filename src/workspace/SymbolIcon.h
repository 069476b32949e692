#pragma once

// Icons named by the symbol names the interface uses ("play.fill",
// "plus", …), drawn from the Breeze icon theme whatever the desktop's theme
// is, or from our own small SVGs where Breeze has no fitting icon. The one
// table that maps symbol names to icons lives in SymbolIcon.cpp.

#include <QIcon>
#include <QString>

namespace SymbolIcon {

// The icon for a symbol name; a null icon for a name the table lacks.
QIcon icon(const QString& symbolName);

// The theme icon name a symbol maps to, or an empty string.
QString themeName(const QString& symbolName);

} // namespace SymbolIcon
