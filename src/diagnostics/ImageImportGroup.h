#pragma once

// The still-import check: a 200 × 200 PNG whose right half is opaque red and
// an SVG with a green circle, written into the private temporary folder and
// imported into the active composition, made transparent, at (300, 300) and
// (1600, 300); after a pause one frame of the player's plan is rendered and
// its pixels classed by alpha and by colour. Lines "images: imported …" or
// "images: import failed …" per file, then the frame line and the red and
// green boxes, or "images: could not render frame".

#include "diagnostics/SelfTestRunner.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class PlaybackController;

namespace StageDiagnostics {

struct AlphaClasses;

SelfTestTask<GroupEnd> runImageImportGroup(SelfTestRun& run);

// The PNG's picture and the SVG's text.
QImage halfRedStill();
QByteArray greenCircleSvg();

// The frame at time zero of the player's current plan; null without a plan
// or a picture.
QImage currentPlanFrame(const PlaybackController& playback);

// The two lines of a measured frame.
QString frameLine(const QImage& frame, const AlphaClasses& classes, qint64 stills);
QString boxesLine(const AlphaClasses& classes);

} // namespace StageDiagnostics
