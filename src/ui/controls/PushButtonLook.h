#pragma once

// The program's push button: text on the theme's button grey with a thin
// divider-coloured edge, darker while pressed, dimmed while disabled and
// ringed in the focus colour while it has the keyboard focus. It is drawn
// from the theme whatever widget style and palette the desktop hands the
// program (a desktop's own style may draw buttons in its light colours and
// ignore the program's palette), so a button never stands out light on a
// dark panel. The mini size is as wide as its title, for buttons inside a
// row. A prominent button is the default one, filled with a tint.

class QColor;
class QPushButton;

namespace PushButtonLook {

enum class Size { regular, mini };

void apply(QPushButton* button, Size size = Size::regular);
// The filled default button (Return) in `tint`.
void makeProminent(QPushButton* button, const QColor& tint);

} // namespace PushButtonLook
