/*
 * Moves a layer by writing its position at each step of a drag session. begin() records the
 * starting position, whether guides are on and the guide boxes, then opens the document
 * interaction; step() adds the total translation to that start and lets applyingSmartGuides()
 * shift the result. The boxes are captured once, so step() depends on begin() having run and sees
 * the other layers as they were then.
 */
#include "stage/gestures/MoveDrag.h"

#include "document/ProjectDocument.h"
#include "document/PropertyAddress.h"
#include "model/layer/Layer.h"
#include "platform/log/StageDiagnostics.h"
#include "render/FrameCompositor.h"
#include "render/LayerBounds.h"
#include "ui/WorkspaceContext.h"

#include <QCoreApplication>

QString MoveDrag::actionName() const
{
    return QCoreApplication::translate("StageDrag", "Move Layer");
}

void MoveDrag::begin(const DragValue& value)
{
    StageDragSession& s = session();
    const std::optional<Layer> layer = liveLayer();
    m_startValue = layer ? layer->transform.position.pointValueAt(s.time).toPointF() : QPointF();
    m_guidesOn = s.sources().smartGuidesEnabled();
    // A missing layer clears the box, which turns snapping off for the whole drag.
    if (layer)
        captureGuideBoxes(*layer);
    else
        m_startBox.reset();
    s.context().document().beginInteraction();
    StageDiagnostics::note([&] {
        return QStringLiteral("move began at ") + pointText(value.start)
             + QStringLiteral(" time=%1").arg(s.time.seconds());
    });
}

void MoveDrag::step(const DragValue& value)
{
    const StageDragSession& s = session();
    const double dx = s.geometry.compositionLength(value.translation().x());
    const double dy = s.geometry.compositionLength(value.translation().y());
    // View y grows downwards and the position's y upwards: from (100, 50), a drag of 10 right and
    // 20 down in composition units gives (110, 30).
    const QPointF position = applyingSmartGuides(QPointF(m_startValue.x() + dx, m_startValue.y() - dy));
    session().write(PropertyValue::fromPoint(QMPoint(position.x(), position.y())),
                    PropertyAddress::transform(layerID(), LayerTransform::Channel::position));
}

void MoveDrag::ending(const DragValue& value)
{
    StageDiagnostics::note([&] { return QStringLiteral("move ended translation=") + pointText(value.translation()); });
}

QPointF MoveDrag::applyingSmartGuides(const QPointF& p)
{
    StageDragSession& s = session();
    // The guide setting is fixed at the start of the drag, but Control is read at every step, so
    // pressing it suspends snapping at once.
    const bool snaps = m_guidesOn && !(s.sources().modifiers() & Qt::ControlModifier) && m_startBox;
    if (!snaps) {
        // Guides left by an earlier snapped step are removed, and nothing is set when there are
        // none.
        if (!s.guides().isEmpty())
            s.setGuides(SmartGuides::Result());
        return p;
    }
    // The starting box is shifted by the unsnapped movement, so an earlier snap does not influence
    // this one.
    const SmartGuides::Box moving = m_startBox->offsetBy(p.x() - m_startValue.x(), p.y() - m_startValue.y());
    // The threshold is a view length; converting it keeps the snapping reach equal on screen at
    // different zooms.
    const double tolerance = s.geometry.compositionLength(SmartGuides::threshold);
    SmartGuides::Result result =
        SmartGuides::resolveAmong(moving, m_otherBoxes, s.composition.size.toSizeF(), tolerance);
    // The offset is copied out before the result is moved away.
    const QPointF offset = result.offset;
    s.setGuides(std::move(result));
    return p + offset;
}

std::optional<SmartGuides::Box> MoveDrag::guideBox(const Layer& layer) const
{
    const StageDragSession& s = session();
    const std::optional<QSizeF> size = LayerBounds::size(layer, s.context().document().project());
    if (!size)
        return std::nullopt;
    const QTransform transform = FrameCompositor::placementTransform(layer, s.composition, s.time, *size, 1);
    const double w = size->width();
    const double h = size->height();
    // All four corners are mapped, since under rotation any of them can be the outermost.
    return SmartGuides::Box::fromCorners({transform.map(QPointF(0, 0)), transform.map(QPointF(w, 0)),
                                          transform.map(QPointF(w, h)), transform.map(QPointF(0, h))});
}

void MoveDrag::captureGuideBoxes(const Layer& dragged)
{
    const StageDragSession& s = session();
    m_startBox = guideBox(dragged);
    std::vector<SmartGuides::Box> others;
    for (const Layer& layer : s.composition.layers) {
        // The dragged layer is left out, or it would snap to its own starting place.
        if (layer.id == dragged.id || !layer.isVisual() || !layer.isActive(s.time))
            continue;
        if (const std::optional<SmartGuides::Box> box = guideBox(layer))
            others.push_back(*box);
    }
    m_otherBoxes = SmartGuides::Targets(std::move(others));
}
