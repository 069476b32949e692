#pragma once

// The look the viewer's header controls, zoom group, guides and transport
// bar share: the workspace palette, fonts and metrics they use, how a control
// gets its one-line tip, and the thin vertical dividers between groups.

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace ViewerControlsStyle {

// Palette (opaque unless said otherwise).
QColor canvasBackground();
QColor panelHeader();
QColor panelElevated();
QColor divider();
QColor textPrimary();
QColor textSecondary();
QColor textTertiary();
QColor accent();
// The accent at opacity 0.22: the fill behind a switched-on toggle.
QColor accentMuted();
QColor warning();
QColor withOpacity(QColor color, double opacity);

// Spacing, radii and metrics, in points.
constexpr int spacingTight = 4;
constexpr int spacingSmall = 8;
constexpr int spacingMedium = 12;
constexpr int radiusSmall = 4;
constexpr int radiusMedium = 8;
constexpr int iconButton = 22;
constexpr int transportHeight = 44;

// 11 pt regular.
QFont labelFont();
// 11 pt with figures of one width (DejaVu Sans has tabular digits).
QFont valueFont();
// 13 pt medium with figures of one width.
QFont timecodeFont();
// 11 pt semibold, for small headings.
QFont panelTitleFont();

// Gives `widget` its one-line help: its tooltip and the tip the window's
// status bar shows while the pointer rests on it.
void setTip(QWidget* widget, const QString& tip);

// A vertical line `height` points high in the divider colour.
QWidget* verticalDivider(int height, QWidget* parent = nullptr);

} // namespace ViewerControlsStyle
