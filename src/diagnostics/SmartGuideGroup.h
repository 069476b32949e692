#pragma once

// Snapping on the stage: an ellipse dragged sideways towards a rectangle
// that sits 400 pixels to its right and 3 higher, once with the smart-guides
// switch as stored (on unless turned off) and once with it off; afterwards
// the switch is left on.

#include "diagnostics/SelfTestRunner.h"

#include <QPointF>

class ProjectDocument;

namespace StageDiagnostics {

SelfTestTask<GroupEnd> runSmartGuideGroup(SelfTestRun& run);

// The layer's position at time zero; the zero point without the property.
QPointF layerPosition(const ProjectDocument& document, const QUuid& layerID);

// "true" when the two heights differ by less than 0.01.
bool heightUnchanged(double before, double after);

} // namespace StageDiagnostics
