#pragma once

// The colours, spacings and fonts of the welcome window, in the shades of
// the rest of the interface: a dark canvas, lighter panels, one blue accent
// and the gold of the brand.

#include <QColor>
#include <QFont>

namespace WelcomeStyle {

inline QColor grey(double white)
{
    return QColor::fromRgbF(white, white, white);
}

inline QColor canvasBackground()
{
    return grey(0.08);
}
inline QColor panelBackground()
{
    return grey(0.13);
}
inline QColor panelHeader()
{
    return grey(0.15);
}
inline QColor panelElevated()
{
    return grey(0.17);
}
inline QColor divider()
{
    return grey(0.26);
}
inline QColor textPrimary()
{
    return grey(0.94);
}
inline QColor textSecondary()
{
    return grey(0.62);
}
inline QColor textTertiary()
{
    return grey(0.45);
}
inline QColor accent()
{
    return QColor::fromRgbF(0.31, 0.6, 1.0);
}
inline QColor accentMuted()
{
    QColor c = accent();
    c.setAlphaF(0.22);
    return c;
}
inline QColor brandGold()
{
    return QColor::fromRgbF(0.98, 0.79, 0.28);
}
inline QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(alpha);
    return c;
}

inline constexpr int spacingTight = 4;
inline constexpr int spacingSmall = 8;
inline constexpr int spacingMedium = 12;
inline constexpr int spacingLarge = 16;
inline constexpr int spacingXLarge = 24;
inline constexpr int radiusSmall = 4;
inline constexpr int radiusMedium = 8;
inline constexpr int radiusLarge = 12;

// A system font of the given size and weight. Sizes are the window's own
// units (one per logical pixel), like every other length of the window, so
// the layout holds whatever the screen's dots per inch.
inline QFont systemFont(double pointSize, QFont::Weight weight = QFont::Normal)
{
    QFont f;
    f.setPixelSize(qRound(pointSize));
    f.setWeight(weight);
    return f;
}
inline QFont panelTitleFont()
{
    QFont f = systemFont(11, QFont::DemiBold);
    f.setStretch(QFont::SemiCondensed);
    return f;
}
inline QFont labelFont()
{
    return systemFont(11);
}
inline QFont labelStrongFont()
{
    return systemFont(11, QFont::Medium);
}

// "#rrggbb" or "rgba(…)" for style sheets.
inline QString css(const QColor& c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

} // namespace WelcomeStyle
