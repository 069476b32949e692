/*
 * Builds the theme's colours and fonts behind plain accessor functions. Two macros write the
 * accessors; each accessor keeps one constant object, made on its first call and returned by
 * reference. Fonts come from themeFont, which asks themeFamily for the face, and translucent
 * variants such as accentMuted change the opacity of a copy. grey, systemFont, withAlpha and css
 * can also be called directly and return a fresh value on each call.
 */
#include "ui/theme/Theme.h"

#include <QFontDatabase>

namespace {

QColor themeSRGB(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), 1.0f);
}

// The face the interface is set in: the desktop's general font, and DejaVu
// Sans where digits must have equal widths (its figures are tabular).
QString themeFamily(bool tabularDigits)
{
    if (tabularDigits)
        return QStringLiteral("DejaVu Sans");
    // Asked anew on each call, so systemFont() can follow a changed desktop font, while the cached
    // Typography fonts keep the family they were made with.
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont themeFont(double size, QFont::Weight weight, bool tabularDigits = false,
                QFont::Stretch stretch = QFont::Unstretched)
{
    QFont font(themeFamily(tabularDigits));
    // Pixels rather than points keep the text size independent of the screen's DPI setting. Qt
    // takes whole pixels, so 11.4 becomes 11 and 11.5 becomes 12; a size that rounds to 0 is
    // refused by Qt.
    font.setPixelSize(qRound(size));
    font.setWeight(weight);
    font.setStretch(stretch);
    return font;
}

} // namespace

namespace QMTheme {

QColor grey(double white)
{
    return QColor::fromRgbF(float(white), float(white), float(white), 1.0f);
}

QFont systemFont(double size, QFont::Weight weight)
{
    return themeFont(size, weight);
}

// Works on its own copy, so a shared palette colour passed in stays unchanged. The old opacity is
// replaced, not multiplied: accentMuted() at 0.22 passed with 0.5 comes back at 0.5, not 0.11.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// A plain %4 ignores the locale, so the opacity gets a decimal point and never a comma, which
// would read as another component. shadow(), with alpha 102, gives "rgba(0,0,0,0.4)".
QString css(const QColor& color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF());
}

// Function-local statics: made once, on first use, safely from any thread.
#define QM_THEME_COLOR(name, expression)                                                                              \
    const QColor& name()                                                                                              \
    {                                                                                                                 \
        static const QColor color = expression;                                                                       \
        return color;                                                                                                 \
    }

namespace Palette {
QM_THEME_COLOR(canvasBackground, grey(0.08))
QM_THEME_COLOR(panelBackground, grey(0.13))
QM_THEME_COLOR(panelElevated, grey(0.17))
QM_THEME_COLOR(panelHeader, grey(0.15))
QM_THEME_COLOR(divider, grey(0.26))
QM_THEME_COLOR(trackBackground, grey(0.11))
QM_THEME_COLOR(trackAlternate, grey(0.145))
QM_THEME_COLOR(textPrimary, grey(0.94))
QM_THEME_COLOR(textSecondary, grey(0.62))
QM_THEME_COLOR(textTertiary, grey(0.45))
QM_THEME_COLOR(brandGold, themeSRGB(0.98, 0.79, 0.28))
QM_THEME_COLOR(accent, themeSRGB(0.31, 0.6, 1.0))
QM_THEME_COLOR(accentMuted, [] {
    // Changes only a copy of the shared accent. The first read here also makes accent(), so accent
    // must not be defined through this colour. A comma outside parentheses in this body would
    // split the macro's argument.
    QColor color = accent();
    color.setAlphaF(0.22f);
    return color;
}())
QM_THEME_COLOR(focusRing, [] {
    QColor color = accent();
    color.setAlphaF(0.85f);
    return color;
}())
QM_THEME_COLOR(playhead, themeSRGB(1.0, 0.36, 0.36))
QM_THEME_COLOR(workArea, themeSRGB(0.98, 0.79, 0.28))
QM_THEME_COLOR(keyframe, themeSRGB(0.85, 0.85, 0.9))
QM_THEME_COLOR(keyframeSelected, grey(1))
QM_THEME_COLOR(keyframeOutline, [] {
    QColor color = grey(0);
    color.setAlphaF(0.6f);
    return color;
}())
QM_THEME_COLOR(warning, themeSRGB(0.97, 0.64, 0.25))
QM_THEME_COLOR(danger, themeSRGB(0.93, 0.35, 0.35))
QM_THEME_COLOR(success, themeSRGB(0.35, 0.78, 0.48))
QM_THEME_COLOR(graphBackground, grey(0.09))
QM_THEME_COLOR(graphGrid, grey(0.22))
QM_THEME_COLOR(onAccent, QColor(Qt::white))
QM_THEME_COLOR(buttonBackground, grey(0.22))
QM_THEME_COLOR(segmentBackground, grey(0.2))
QM_THEME_COLOR(shadow, QColor(0, 0, 0, 102))
QM_THEME_COLOR(pictureBackground, QColor(Qt::black))
QM_THEME_COLOR(guideLine, QColor(Qt::white))
QM_THEME_COLOR(smartGuide, themeSRGB(1.0, 0.19, 0.55))
QM_THEME_COLOR(transparencyGridDark, grey(0.28))
QM_THEME_COLOR(transparencyGridLight, grey(0.36))

namespace Channel {
QM_THEME_COLOR(position, themeSRGB(0.42, 0.68, 1.0))
QM_THEME_COLOR(positionY, themeSRGB(1.0, 0.55, 0.28))
QM_THEME_COLOR(scale, themeSRGB(0.44, 0.84, 0.55))
QM_THEME_COLOR(scaleY, themeSRGB(0.2, 0.72, 0.62))
QM_THEME_COLOR(rotation, themeSRGB(0.98, 0.7, 0.3))
QM_THEME_COLOR(anchor, themeSRGB(0.76, 0.58, 0.98))
QM_THEME_COLOR(anchorY, themeSRGB(0.92, 0.48, 0.86))
QM_THEME_COLOR(opacity, themeSRGB(0.96, 0.86, 0.4))
QM_THEME_COLOR(skew, themeSRGB(0.4, 0.85, 0.86))
QM_THEME_COLOR(audio, themeSRGB(0.98, 0.55, 0.72))
QM_THEME_COLOR(effect, themeSRGB(0.58, 0.76, 0.98))
} // namespace Channel
} // namespace Palette

#undef QM_THEME_COLOR

// Fonts in the desktop's face ask Qt for it on their first call, which needs an existing
// QGuiApplication, so they must not be read from static initialisers.
#define QM_THEME_FONT(name, expression)                                                                               \
    const QFont& name()                                                                                               \
    {                                                                                                                 \
        static const QFont font = expression;                                                                         \
        return font;                                                                                                  \
    }

namespace Typography {
// The false only fills the tabularDigits place so that the stretch after it can be given.
QM_THEME_FONT(panelTitle, themeFont(11, QFont::DemiBold, false, QFont::Condensed))
QM_THEME_FONT(label, themeFont(11, QFont::Normal))
QM_THEME_FONT(labelStrong, themeFont(11, QFont::Medium))
QM_THEME_FONT(value, themeFont(11, QFont::Normal, true))
QM_THEME_FONT(timecode, themeFont(13, QFont::Medium, true))
QM_THEME_FONT(sectionHeading, themeFont(12, QFont::DemiBold))
QM_THEME_FONT(smallHeading, themeFont(11, QFont::DemiBold, false, QFont::SemiCondensed))
} // namespace Typography

#undef QM_THEME_FONT

} // namespace QMTheme
