#pragma once

// The colours, fonts and spacings the inspector's controls are drawn with,
// in one place so that the rows, sections and fields stay alike. Sizes are
// in logical pixels, which stand for the interface's points.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace InspectorStyle {

// Opaque greys by white level, and the accent colours.
inline QColor grey(double white)
{
    return QColor::fromRgbF(float(white), float(white), float(white));
}
inline QColor panelBackground()
{
    return grey(0.13);
}
inline QColor panelElevated()
{
    return grey(0.17);
}
inline QColor divider()
{
    return grey(0.26);
}
inline QColor textTertiary()
{
    return grey(0.45);
}
inline QColor textSecondary()
{
    return grey(0.62);
}
inline QColor textPrimary()
{
    return grey(0.94);
}
inline QColor accent()
{
    return QColor::fromRgbF(0.31f, 0.6f, 1.0f);
}

constexpr int spacingTight = 4;
constexpr int spacingSmall = 8;
constexpr int spacingMedium = 12;
constexpr qreal radiusSmall = 4;
constexpr int propertyRowHeight = 24;

inline QFont systemFont(qreal pixelSize, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(weight);
    return font;
}
inline QFont labelFont()
{
    return systemFont(11);
}
inline QFont sectionHeadingFont()
{
    return systemFont(12, QFont::DemiBold);
}
// Numbers in fields: a face whose digits all have one width, so values do
// not jitter while they are scrubbed.
inline QFont valueFont()
{
    QFont font = systemFont(11);
    font.setFamily(QStringLiteral("DejaVu Sans"));
    return font;
}

// Attaches a one-line help text to a widget: its tooltip, and the text the
// window's status bar shows while the pointer is over it.
inline void setStatusTip(QWidget* widget, const QString& tip)
{
    widget->setToolTip(tip);
    widget->setStatusTip(tip);
}

} // namespace InspectorStyle
