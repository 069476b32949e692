/*
 * Outlines the timeline body while the panel state reports a drop target. Visibility follows that
 * state, and painting only draws the frame.
 */
#include "timeline/overlays/DropHighlight.h"

#include "timeline/TimelinePanelParts.h"
#include "timeline/TimelinePanelState.h"
#include "ui/theme/Theme.h"

#include <QPainter>

DropHighlight::DropHighlight(TimelinePanelState& state, QWidget* parent) : QWidget(parent)
{
    setObjectName(QLatin1String(TimelinePartNames::dropHighlight));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // The signal reports later changes only, so the starting visibility is read here.
    setVisible(state.isDropTargeted());
    connect(&state, &TimelinePanelState::isDropTargetedChanged, this,
            [this, &state] { setVisible(state.isDropTargeted()); });
}

void DropHighlight::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QMTheme::Palette::accent(), lineWidth));
    painter.setBrush(Qt::NoBrush);
    // Inset by a point from the body's edges; the line is centred on it.
    const double inset = 1;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), QMTheme::Radius::small,
                            QMTheme::Radius::small);
}
