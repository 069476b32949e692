/*
 * Draws a symbol button by tinting an icon into a pixmap and painting it centred over an optional
 * rounded fill. The setters store state and schedule a repaint; colours are settled only in
 * paintEvent, so a toggle's look follows the on state its owner last set. The tinted pixmap is
 * kept between paints under a key built from everything that affects it.
 */
#include "stage/controls/ViewerControlsButtons.h"

#include "ui/controls/SharedControls.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The symbol drawn in one flat colour, whatever colours the icon has, as a
// `side`-point square at the screen's pixel ratio. The icon is asked for the
// ratio itself: asked for a pixel size instead, it would scale by the
// application's ratio once more.
QPixmap tintedSymbol(const QString& symbol, int side, qreal devicePixelRatio, const QColor& color)
{
    const QIcon icon = SymbolIcon::icon(symbol);
    if (icon.isNull())
        return {};
    QPixmap pixmap = icon.pixmap(QSize(side, side), devicePixelRatio);
    if (pixmap.isNull())
        return {};
    // SourceIn keeps the icon's alpha and replaces its colour, so antialiased edges survive the
    // tint. The painter works in device-independent units: at ratio 2 a 26-pixel pixmap is covered
    // by a 13 × 13 rectangle.
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(QPointF(0, 0), pixmap.deviceIndependentSize()), color);
    return pixmap;
}

} // namespace

QWidget* verticalDivider(int height, QWidget* parent)
{
    auto* line = new DividerLine(Qt::Vertical, parent);
    line->setFixedHeight(height);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    return line;
}

StageIconButton::StageIconButton(const QString& symbol, QWidget* parent)
    : QAbstractButton(parent), m_symbol(symbol), m_color(QMTheme::Palette::textSecondary())
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setFixedSize(m_frame);
}

void StageIconButton::setSymbol(const QString& symbol)
{
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    update();
}

void StageIconButton::setLook(Look look)
{
    m_look = look;
    update();
}

void StageIconButton::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    update();
}

void StageIconButton::setColor(const QColor& color)
{
    m_color = color;
    update();
}

// Only the plain look paints this fill; the toggle look picks its own, though it still uses the
// radius given here.
void StageIconButton::setFill(const QColor& fill, qreal radius)
{
    m_fill = fill;
    m_fillRadius = radius;
    update();
}

void StageIconButton::setFrameSize(const QSize& size)
{
    // sizeHint() reports m_frame, so it must change together with the fixed size.
    m_frame = size;
    setFixedSize(size);
    updateGeometry();
}

void StageIconButton::setSymbolSize(int points)
{
    m_symbolSize = points;
    update();
}

QSize StageIconButton::sizeHint() const
{
    return m_frame;
}

void StageIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pressed buttons fade; disabled ones fade further.
    if (!isEnabled())
        painter.setOpacity(0.35);
    else if (isDown())
        painter.setOpacity(0.6);

    QColor fill = m_fill;
    QColor symbolColor = m_color;
    // A toggle ignores m_fill and m_color. While off, its invalid QColor makes the check below
    // skip the background.
    if (m_look == Look::toggle) {
        fill = m_on ? QMTheme::Palette::accentMuted() : QColor();
        symbolColor = m_on ? QMTheme::Palette::accent() : QMTheme::Palette::textTertiary();
    }
    const QRectF frame = rect();
    if (fill.isValid() && fill.alpha() > 0) {
        QPainterPath background;
        background.addRoundedRect(frame, m_fillRadius, m_fillRadius);
        painter.fillPath(background, fill);
    }
    // Symbols are sized in points like text; icons look right a little larger.
    const int side = qRound(m_symbolSize * 1.3);
    // With the default 10-point symbol, side is 13. The icon may return a smaller pixmap than
    // asked for, so centring uses the pixmap's real size.
    const QPixmap& symbol = symbolPixmap(side, symbolColor);
    if (!symbol.isNull()) {
        QRectF target(QPointF(0, 0), symbol.deviceIndependentSize());
        target.moveCenter(frame.center());
        painter.drawPixmap(target.topLeft(), symbol);
    }
}

const QPixmap& StageIconButton::symbolPixmap(int side, const QColor& color)
{
    const qreal ratio = devicePixelRatioF();
    // Whatever changes the pixmap must be part of this key, or a stale symbol would be drawn. The
    // ratio is included so that moving to a screen of another density renders again.
    const QString key =
        QStringLiteral("%1|%2|%3|%4").arg(m_symbol).arg(side).arg(ratio).arg(color.name(QColor::HexArgb));
    if (key != m_pixmapKey) {
        m_pixmap = tintedSymbol(m_symbol, side, ratio, color);
        // The key is stored even for a null pixmap, so an unknown symbol is not looked up again on
        // every paint.
        m_pixmapKey = key;
    }
    return m_pixmap;
}
