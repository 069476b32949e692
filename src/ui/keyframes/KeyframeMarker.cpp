/*
 * Draws a keyframe glyph, either as a widget or through the static `paint` on another view's
 * painter. The widget holds a single `Look`; setters change it and schedule a repaint, and
 * `paintEvent` hands it to `paint`, where `fill` decides the inside. Only a change of size also
 * involves the layout.
 */
#include "ui/keyframes/KeyframeMarker.h"

#include "ui/controls/SharedControls.h"
#include "ui/theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace {

KeyframeMarker::Look withDefaultColor(KeyframeMarker::Look look)
{
    if (!look.color.isValid())
        look.color = QMTheme::Palette::keyframe();
    return look;
}

} // namespace

KeyframeMarker::KeyframeMarker(InterpolationMode mode, QWidget* parent) : KeyframeMarker(Look{.mode = mode}, parent)
{
}

KeyframeMarker::KeyframeMarker(const Look& look, QWidget* parent) : QWidget(parent), m_look(withDefaultColor(look))
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void KeyframeMarker::setLook(const Look& look)
{
    // Only a new size asks the layout for room: a marker that turns filled
    // or hollow as the playhead passes keeps its place.
    const bool resized = look.size != m_look.size;
    // Must follow the size comparison, which needs the old look.
    m_look = withDefaultColor(look);
    if (resized)
        updateGeometry();
    update();
}

void KeyframeMarker::setMode(InterpolationMode mode)
{
    m_look.mode = mode;
    update();
}

void KeyframeMarker::setColor(const QColor& color)
{
    m_look.color = color;
    update();
}

void KeyframeMarker::setSelected(bool isSelected)
{
    m_look.isSelected = isSelected;
    update();
}

void KeyframeMarker::setFilled(bool isFilled)
{
    m_look.isFilled = isFilled;
    update();
}

// Selection is tested first, so a selected marker is white inside even when it isn't filled.
QColor KeyframeMarker::fill(const Look& look)
{
    if (look.isSelected)
        return QMTheme::Palette::keyframeSelected();
    if (!look.isFilled)
        return Qt::transparent;
    return look.color;
}

// Uses the look's colour as given, so direct callers must pass a valid one. A size of 8 centred at
// (10, 10) covers 6 to 14 on both axes. Saving and restoring leaves the caller's painter settings
// as they were.
void KeyframeMarker::paint(QPainter& painter, const Look& look, const QPointF& centre)
{
    const QRectF square(centre.x() - look.size / 2, centre.y() - look.size / 2, look.size, look.size);
    const QPainterPath path = KeyframeGlyph::shape(look.mode, square);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, fill(look));
    painter.strokePath(path, KeyframeGlyph::outlinePen(look.color));
    painter.restore();
}

QSize KeyframeMarker::sizeHint() const
{
    // Rounds up so a fractional size isn't cut short: 7.5 asks for 8.
    const int side = int(std::ceil(m_look.size));
    return {side, side};
}

void KeyframeMarker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(QMPlainButton::labelOpacity(this));
    // The centre is taken in floating point: a 7 pixel side gives 3.5, where the integer rectangle
    // would give 3 and shift the glyph.
    paint(painter, m_look, QRectF(rect()).center());
}
