#pragma once

// The self-test's first group: seven drags on the set-up layer (move, scale,
// rotate, a move cancelled with a right click, a move between two position
// keyframes, a keyframe dragged on the motion path, a scale with the
// position animated), each reported before and after; then the stage's
// sprite scene compared with a frame of the live renderer.

#include "diagnostics/SelfTestRunner.h"

#include <QImage>

class PlaybackController;

namespace StageDiagnostics {

SelfTestTask<GroupEnd> runStageDrags(SelfTestRun& run);

// Writes one "compare: …" line.
void compareSpriteScene(PlaybackController& playback);

// Pixels of two frames of the same size (premultiplied ARGB, read as bytes
// B, G, R, A) whose blue, green and red differ by 61 or more in sum; alpha
// is not compared.
qint64 differingPixels(const QImage& a, const QImage& b);

} // namespace StageDiagnostics
