/*
 * Words the count of dropped frames, alone or after a label; zero and negative counts add nothing.
 */
#include "capture/DroppedFrames.h"

#include <QCoreApplication>

QString droppedFramesNote(int dropped)
{
    if (dropped <= 0)
        return {};
    if (dropped == 1)
        return QCoreApplication::translate("DroppedFrames", "1 frame dropped");
    return QCoreApplication::translate("DroppedFrames", "%1 frames dropped").arg(dropped);
}

QString labelWithDroppedFrames(const QString& label, int dropped)
{
    if (dropped <= 0)
        return label;
    // One arg() call fills both places, so a "%" in the label is harmless.
    return QCoreApplication::translate("DroppedFrames", "%1 (%2)").arg(label, droppedFramesNote(dropped));
}
