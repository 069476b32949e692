#pragma once

// Icons named by the symbol names the interface uses ("play.fill",
// "plus", …), drawn from the Breeze icon theme whatever the desktop's theme
// is, or from our own small SVGs where Breeze has no fitting icon. The one
// table that maps symbol names to icons lives in SymbolIcon.cpp.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace SymbolIcon {

// The icon theme of the whole program: Breeze's dark variant.
inline constexpr const char* iconThemeName = "breeze-dark";

// Makes the icon theme the program's own; asking for any icon does it too.
void installIconTheme();

// The icon for a symbol name; a null icon for a name the table lacks.
QIcon icon(const QString& symbolName);

// The theme icon name a symbol maps to, or an empty string (also for the
// symbols drawn by our own SVGs).
QString themeName(const QString& symbolName);

// Whether the table has an icon for the symbol name.
bool isKnown(const QString& symbolName);

// The side in pixels of a symbol set in a font of `fontSize` pixels.
int pixelSize(double fontSize);

// The symbol as a `size`-pixel square in one colour, the way a symbol of a
// font takes the text colour; null for an unknown name. Cached.
QPixmap pixmap(const QString& symbolName, int size, const QColor& color, qreal devicePixelRatio = 1);

// The symbol as a menu item's icon: a 16-pixel glyph in the menu's text
// colour (the tertiary text colour while the item is disabled), so that
// the marks of every menu (a check mark, say) look alike whatever the icon
// theme draws in colour.
QIcon menuIcon(const QString& symbolName);

// Draws the symbol, sized for a font of `fontSize` pixels and in `color`,
// centred in `frame`.
void paint(QPainter& painter, const QString& symbolName, const QRectF& frame, double fontSize, const QColor& color);

} // namespace SymbolIcon
