#pragma once

// One still picture of the screen, brought into a window's project as an
// image asset and a selected layer at the playhead, without any dialog.
// Each call uses a screen session of its own, so it takes the first display
// whatever the record-screen sheet has picked, and leaves a running screen
// recording alone.

#include <QFuture>

#include <functional>
#include <memory>

class ScreenCaptureSession;
class WorkspaceContext;

namespace ScreenSnapshotAction {

// Makes the session of one call; none: a session of this desktop.
using SessionFactory = std::function<std::unique_ptr<ScreenCaptureSession>()>;

// Never fails: what goes wrong is shown in the window's alert and leaves the
// project as it was. The future ends once the picture is imported or the
// failure shown.
QFuture<void> capture(WorkspaceContext& context, const SessionFactory& makeSession = {});

} // namespace ScreenSnapshotAction
