#pragma once

// The program's flat tool button: its title (and symbol) in one theme colour
// straight on the panel, with no edge, no fill and no menu arrow beside it
// (a menu button's title says what it opens). Like the push button's look it
// is drawn from the theme whatever widget style the desktop hands the
// program.

class QColor;
class QToolButton;

namespace ToolButtonLook {

// The title in `text`, `vertical` and `horizontal` pixels of room about it.
void apply(QToolButton* button, const QColor& text, int vertical = 0, int horizontal = 0);

} // namespace ToolButtonLook
