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

double RotateDrag::pointerAngle(const QPointF& location) const
{
    return std::atan2(location.y() - m_anchor.y(), location.x() - m_anchor.x());
}

void RotateDrag::begin(const DragValue& value)
{
    StageDiagnostics::note([] { return QStringLiteral("rotate began"); });
    const std::optional<Layer> layer = liveLayer();
    m_startAngle = layer ? layer->transform.rotation.doubleValueAt(session().time) : 0;
    m_lastPointerAngle = pointerAngle(value.start);
    m_swept = 0;
    session().context().document().beginInteraction();
}

void RotateDrag::step(const DragValue& value)
{
    constexpr double pi = std::numbers::pi;
    const double angle = pointerAngle(value.location);
    // The change since the last step in (-pi, pi]: atan2 jumps by a whole
    // turn where the pointer crosses the anchor's left, the swept angle not.
    double change = std::remainder(angle - m_lastPointerAngle, 2 * pi);
    if (change <= -pi)
        change += 2 * pi;
    m_swept += change;
    m_lastPointerAngle = angle;
    // View y grows downwards: a counter-clockwise turn on screen raises the angle.
    const double rotation = m_startAngle + m_swept * 180 / -pi;
    session().write(PropertyValue::fromDouble(rotation),
                    PropertyAddress::transform(layerID(), LayerTransform::Channel::rotation));
}
