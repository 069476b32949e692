/*
 * Maps the theme's colours onto the roles of a QPalette. The active and inactive groups are filled
 * first, then selected disabled roles, some of them copied from the active group.
 */
#include "ui/theme/ThemePalette.h"

#include "ui/theme/Theme.h"

namespace ThemePalette {

QPalette standardPalette()
{
    using namespace QMTheme;
    QPalette palette;
    // Writing both groups alike keeps widgets from changing colour when their window loses focus.
    // The disabled group is left alone here and keeps the default palette's values except where
    // the loops below set it.
    const auto setBoth = [&](QPalette::ColorRole role, const QColor& color) {
        palette.setColor(QPalette::Active, role, color);
        palette.setColor(QPalette::Inactive, role, color);
    };
    setBoth(QPalette::Window, Palette::canvasBackground());
    setBoth(QPalette::WindowText, Palette::textPrimary());
    setBoth(QPalette::Base, Palette::panelElevated());
    setBoth(QPalette::AlternateBase, Palette::trackAlternate());
    setBoth(QPalette::Text, Palette::textPrimary());
    setBoth(QPalette::PlaceholderText, Palette::textTertiary());
    setBoth(QPalette::Button, Palette::panelElevated());
    setBoth(QPalette::ButtonText, Palette::textPrimary());
    setBoth(QPalette::BrightText, Qt::white);
    setBoth(QPalette::Highlight, Palette::accent());
    setBoth(QPalette::HighlightedText, Qt::white);
    setBoth(QPalette::Link, Palette::accent());
    setBoth(QPalette::ToolTipBase, Palette::panelElevated());
    setBoth(QPalette::ToolTipText, Palette::textPrimary());
    setBoth(QPalette::Light, grey(0.30));
    setBoth(QPalette::Midlight, grey(0.22));
    setBoth(QPalette::Mid, Palette::divider());
    setBoth(QPalette::Dark, grey(0.06));
    setBoth(QPalette::Shadow, Qt::black);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, Palette::textTertiary());
    // Surfaces look the same when disabled; only the text dims. This reads back the active
    // colours, so it must come after the setBoth calls.
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    return palette;
}

} // namespace ThemePalette
