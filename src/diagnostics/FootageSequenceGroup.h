#pragma once

// The footage sequence: a red and a green test movie imported into a new
// sequence "Footage Seq"; the red clip's end trimmed by a drag on its bar in
// the timeline (or by the document when no drag can be made), the green clip
// placed after it, moved into a crossfade, pushed too far, pulled apart and
// moved back; the first 4 s exported and the colours of four frames named.

#include "diagnostics/SelfTestRunner.h"

#include <QPointF>
#include <QRectF>
#include <QString>

struct Composition;
class QWindow;

namespace StageDiagnostics {

SelfTestTask<GroupEnd> runFootageSequenceGroup(SelfTestRun& run);

// The trim drag's press, in window coordinates with y up: 4 points inside
// the bar's right end, at its vertical middle, in a window whose content is
// `contentHeight` tall.
QPointF trimDragStart(const QRectF& clipFrame, double contentHeight);

// The rectangle with its edges moved out to whole points.
QRectF integralFrame(const QRectF& frame);

// The visible top-level window with the tallest content, the first of equals.
QWindow* tallestVisibleWindow();

// The composition's layers as "name start-end track=T", "name start-end
// in=I out=O" and "name in=I out=O", in their stored order.
QString layersWithTracks(const Composition& composition);
QString layersWithTimesAndFades(const Composition& composition);
QString layersWithFades(const Composition& composition);

} // namespace StageDiagnostics
