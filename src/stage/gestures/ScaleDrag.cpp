/*
 * Scales a layer by comparing the pointer's distance from the anchor with that at the press,
 * working from the scale stored when the drag began so that rounding and clamping do not build up
 * over the steps.
 */
#include "stage/gestures/ScaleDrag.h"

#include "document/ProjectDocument.h"
#include "document/PropertyAddress.h"
#include "model/layer/Layer.h"
#include "platform/log/StageDiagnostics.h"
#include "ui/WorkspaceContext.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

QString ScaleDrag::actionName() const
{
    return QCoreApplication::translate("StageDrag", "Scale Layer");
}

void ScaleDrag::begin(const DragValue&)
{
    StageDiagnostics::note([&] { return QStringLiteral("scale began corner=%1").arg(m_corner); });
    const std::optional<Layer> layer = liveLayer();
    // A layer that is gone, like a missing scale value, counts as 100 %.
    m_startValue =
        layer ? layer->transform.scale.pointValueAt(session().time, QMPoint(100, 100)).toPointF() : QPointF(100, 100);
    session().context().document().beginInteraction();
}

void ScaleDrag::step(const DragValue& value)
{
    const QPointF from = value.start - m_anchor;
    const QPointF to = value.location - m_anchor;
    // The floor of one view point avoids dividing by zero when the press lands on the anchor.
    const double startDistance = std::max(1.0, std::hypot(from.x(), from.y()));
    const double factor = std::hypot(to.x(), to.y()) / startDistance;
    // Pressed 50 from the anchor and now at 75, the factor is 1.5 and (100, 40) becomes (150, 60).
    // The axes are clamped separately, so the proportions can change once one of them reaches 1.
    const QMPoint scale(std::max(1.0, m_startValue.x() * factor), std::max(1.0, m_startValue.y() * factor));
    session().write(PropertyValue::fromPoint(scale),
                    PropertyAddress::transform(layerID(), LayerTransform::Channel::scale));
}
