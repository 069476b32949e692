#include "stage/gestures/RotateDrag.h"

#include "document/ProjectDocument.h"
#include "document/PropertyAddress.h"
#include "model/layer/Layer.h"
#include "platform/log/StageDiagnostics.h"
#include "ui/WorkspaceContext.h"

#include <QCoreApplication>

#include <cmath>
#include <numbers>

QString RotateDrag::actionName() const
{
    return QCoreApplication::translate("StageDrag", "Rotate Layer");
}

void RotateDrag::begin(const DragValue&)
{
    StageDiagnostics::note([] { return QStringLiteral("rotate began"); });
    const std::optional<Layer> layer = liveLayer();
    m_startAngle = layer ? layer->transform.rotation.doubleValueAt(session().time) : 0;
    session().context().document().beginInteraction();
}

void RotateDrag::step(const DragValue& value)
{
    const double a0 = std::atan2(value.start.y() - m_anchor.y(), value.start.x() - m_anchor.x());
    const double a1 = std::atan2(value.location.y() - m_anchor.y(), value.location.x() - m_anchor.x());
    // View y grows downwards: a counter-clockwise turn on screen raises the angle.
    const double rotation = m_startAngle + (a1 - a0) * 180 / -std::numbers::pi;
    session().write(PropertyValue::fromDouble(rotation),
                    PropertyAddress::transform(layerID(), LayerTransform::Channel::rotation));
}
