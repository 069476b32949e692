#pragma once

// A short screen recording into the run's project: the capture's displays
// and messages, the start, three seconds of recording, the stop and the
// assets it added.

#include "diagnostics/SelfTestRunner.h"

#include <QString>

struct MediaAsset;

namespace StageDiagnostics {

SelfTestTask<GroupEnd> runScreenRecordingGroup(SelfTestRun& run);

// "<name> <bytes>B <seconds>s"; the size is -1 when the file cannot be read.
QString recordedAssetText(const MediaAsset& asset);

// Whether this program can capture the screen it runs on, asking nobody:
// on an X display that lists at least one screen.
bool screenCapturePreflight();

} // namespace StageDiagnostics
