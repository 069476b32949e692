/*
 * Flattens a tool button with a style sheet of its own.
 */
#include "ui/controls/ToolButtonLook.h"

#include "ui/theme/Theme.h"

#include <QToolButton>

namespace ToolButtonLook {

void apply(QToolButton* button, const QColor& text, int vertical, int horizontal)
{
    button->setAutoRaise(true);
    // The numbers fill in order: `vertical` 2 and `horizontal` 6 give "padding: 2px 6px", top and
    // bottom first, then the sides.
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; padding: %2px %3px; }"
                                         "QToolButton::menu-indicator { image: none; width: 0px; }")
                              .arg(QMTheme::css(text))
                              .arg(vertical)
                              .arg(horizontal));
}

} // namespace ToolButtonLook
