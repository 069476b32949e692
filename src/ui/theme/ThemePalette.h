#pragma once

// The dark look for Qt's standard widgets (push buttons, fields, menus,
// tooltips) inside a window, so they sit on the theme's surfaces the way the
// custom-painted views do.

#include <QPalette>

namespace ThemePalette {

// A palette of the theme's colours for standard widgets.
QPalette standardPalette();

} // namespace ThemePalette
