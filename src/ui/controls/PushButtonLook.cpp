/*
 * Styles push buttons through style sheets filled from the theme. apply sets the font and the look
 * of each state; makeProminent sets a whole new sheet, so it must come after apply where both are
 * used, and the font set by apply stays.
 */
#include "ui/controls/PushButtonLook.h"

#include "ui/theme/Theme.h"

#include <QPushButton>

namespace PushButtonLook {

void apply(QPushButton* button, Size size)
{
    using namespace QMTheme;
    const bool mini = size == Size::mini;
    button->setFont(Typography::label());
    // Each arg call fills the lowest place markers still left, so the calls must keep the order of
    // the numbers. Of rules that match together the later one wins: a hovered button that is
    // pressed takes the pressed background.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: %4px;"
                       " padding: %5; min-width: 0px; }"
                       "QPushButton:hover { background: %6; }"
                       "QPushButton:pressed { background: %7; }"
                       "QPushButton:disabled { color: %8; background: %9; }"
                       "QPushButton:focus { border-color: %10; }")
            .arg(css(Palette::textPrimary()), css(Palette::buttonBackground()), css(Palette::divider()))
            .arg(int(Radius::small))
            .arg(mini ? QStringLiteral("1px 6px") : QStringLiteral("3px 10px"))
            .arg(css(grey(0.26)), css(Palette::panelElevated()), css(Palette::textTertiary()),
                 css(Palette::segmentBackground()), css(Palette::focusRing())));
}

void makeProminent(QPushButton* button, const QColor& tint)
{
    using namespace QMTheme;
    button->setDefault(true);
    button->setAutoDefault(true);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px;"
                       " padding: 4px 14px; }"
                       "QPushButton:pressed { background: %4; }"
                       "QPushButton:disabled { background: %5; color: %6; }")
            .arg(css(tint), css(Palette::onAccent()))
            .arg(int(Radius::small))
            .arg(css(tint.darker(125)), css(Palette::buttonBackground()), css(Palette::textTertiary())));
}

} // namespace PushButtonLook
