#pragma once

// The theme's values under the names the property controls use, with the
// spacings as whole pixels for Qt's layouts.

#include "ui/controls/StatusTip.h"
#include "ui/theme/Theme.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace InspectorStyle {

inline QColor panelElevated()
{
    return QMTheme::Palette::panelElevated();
}
inline QColor divider()
{
    return QMTheme::Palette::divider();
}
inline QColor textTertiary()
{
    return QMTheme::Palette::textTertiary();
}
inline QColor textSecondary()
{
    return QMTheme::Palette::textSecondary();
}
inline QColor textPrimary()
{
    return QMTheme::Palette::textPrimary();
}
inline QColor accent()
{
    return QMTheme::Palette::accent();
}

constexpr int spacingTight = int(QMTheme::Spacing::tight);
constexpr int spacingSmall = int(QMTheme::Spacing::small);
constexpr int spacingMedium = int(QMTheme::Spacing::medium);
constexpr qreal radiusSmall = QMTheme::Radius::small;
constexpr int propertyRowHeight = int(QMTheme::Metrics::propertyRowHeight);

inline QFont labelFont()
{
    return QMTheme::Typography::label();
}
inline QFont sectionHeadingFont()
{
    return QMTheme::Typography::sectionHeading();
}
// Numbers in fields: digits of one width, so values do not jitter while
// they are scrubbed.
inline QFont valueFont()
{
    return QMTheme::Typography::value();
}

// The control's help text, as tooltip and in the window's status bar.
inline void setStatusTip(QWidget* widget, const QString& tip)
{
    applyStatusTip(widget, tip);
}

} // namespace InspectorStyle
