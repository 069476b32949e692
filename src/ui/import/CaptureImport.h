#pragma once

// Brings a finished recording or snapshot into a window's project: the file
// becomes a media asset (the one already there for the same file, if any)
// and, by default, a new selected layer at the playhead of the active
// composition; the status bar says what happened. Shared by the recording
// controller, the record sheets and the snapshot command.

#include "model/project/MediaAsset.h"

#include <QFuture>
#include <QString>
#include <QUrl>

#include <optional>

class WorkspaceContext;

namespace CaptureImport {

// Probes the file off the GUI thread, then edits the document of `context`
// on it: "Import Media" when the file is new to the project, then "Add
// <name>" for the layer. The asset that stands for the file, or none when
// the import failed (its description goes to the window's error message)
// or the window went away meanwhile. `statusLabel` opens the status text
// ("Screen recording", "Webcam", "Snapshot").
QFuture<std::optional<MediaAsset>> importCapture(const QUrl& url, WorkspaceContext& context,
                                                 const QString& statusLabel, bool addToTimeline = true);

} // namespace CaptureImport
