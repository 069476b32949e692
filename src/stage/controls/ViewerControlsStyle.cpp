/*
 * Supplies the colours, fonts and divider line the viewer's controls draw with. Nothing here keeps
 * state: each colour or font function builds a fresh value, and accentMuted() derives its fill
 * from accent(), so a change to the accent carries over. The divider widget asks for its colour at
 * every paint instead of storing it.
 */
#include "stage/controls/ViewerControlsStyle.h"

#include <QPainter>
#include <QWidget>

namespace ViewerControlsStyle {

namespace {

QColor themeGrey(double white)
{
    return QColor::fromRgbF(float(white), float(white), float(white));
}

// Sizes are in pixels, as the theme's are, whatever the screen's resolution.
QFont sizedFont(const QString& family, double points, int weight)
{
    QFont font(family);
    font.setPixelSize(qRound(points));
    font.setWeight(QFont::Weight(weight));
    return font;
}

// A fixed-width, one-colour line.
class DividerLine final : public QWidget {
public:
    DividerLine(int height, QWidget* parent) : QWidget(parent)
    {
        setFixedSize(1, height);
        // Presses and hovers pass through the line to the widget beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), divider());
    }
};

} // namespace

QColor canvasBackground()
{
    return themeGrey(0.08);
}
QColor panelHeader()
{
    return themeGrey(0.15);
}
QColor panelElevated()
{
    return themeGrey(0.17);
}
QColor divider()
{
    return themeGrey(0.26);
}
QColor textPrimary()
{
    return themeGrey(0.94);
}
QColor textSecondary()
{
    return themeGrey(0.62);
}
QColor textTertiary()
{
    return themeGrey(0.45);
}
QColor accent()
{
    return QColor::fromRgbF(0.31f, 0.6f, 1.0f);
}
QColor accentMuted()
{
    return withOpacity(accent(), 0.22);
}
QColor warning()
{
    return QColor::fromRgbF(0.97f, 0.64f, 0.25f);
}

// Multiplies the alpha the colour already has instead of replacing it: an alpha of 0.5 with
// opacity 0.5 gives 0.25. The colour is taken by value, so the caller's copy stays as it was.
QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QFont labelFont()
{
    // Keeps the application's default family and fixes only the size.
    QFont font;
    font.setPixelSize(11);
    return font;
}

QFont valueFont()
{
    return sizedFont(QStringLiteral("DejaVu Sans"), 11, QFont::Normal);
}

QFont timecodeFont()
{
    return sizedFont(QStringLiteral("DejaVu Sans"), 13, QFont::Medium);
}

QFont panelTitleFont()
{
    QFont font;
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    font.setStretch(QFont::SemiCondensed);
    return font;
}

void setTip(QWidget* widget, const QString& tip)
{
    widget->setToolTip(tip);
    widget->setStatusTip(tip);
}

QWidget* verticalDivider(int height, QWidget* parent)
{
    // Without a parent nothing owns the line until the caller places it in a layout or deletes it.
    return new DividerLine(height, parent);
}

} // namespace ViewerControlsStyle
