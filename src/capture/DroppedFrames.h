#pragma once

// How a recording tells that pictures were lost on the way into its movie:
// the recording panel and the sheets while it runs, the status after it.

#include <QString>

// "1 frame dropped", "12 frames dropped"; empty for none.
QString droppedFramesNote(int dropped);
// The status label of an imported recording with the count in brackets
// after it when pictures were dropped: "Screen recording (12 frames dropped)".
QString labelWithDroppedFrames(const QString& label, int dropped);
