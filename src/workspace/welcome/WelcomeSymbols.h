#pragma once

// Icons for the symbol names of the welcome window: the shared symbol table
// first, then the few names only the welcome window uses.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace WelcomeSymbols {

// The icon for a symbol name; a null icon when neither table has it.
QIcon icon(const QString& symbolName);
// The symbol drawn in one colour, `side` by `side` logical pixels at the
// given pixel ratio; a null picture when there is no icon.
QPixmap tinted(const QString& symbolName, int side, const QColor& color, qreal devicePixelRatio = 1);

} // namespace WelcomeSymbols
