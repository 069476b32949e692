/*
 * Takes a picture through a short-lived session and imports it, in two chained waits joined by one
 * promise. The session is kept alive by the first wait's callback, which holds a reference to it.
 * Errors are shown in the window, if it is still there, and the promise then finishes normally.
 */
#include "capture/ScreenSnapshotAction.h"

#include "capture/CaptureError.h"
#include "capture/FutureSupport.h"
#include "capture/ScreenCaptureSession.h"
#include "ui/import/CaptureImport.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>

using namespace capture_detail;

namespace ScreenSnapshotAction {

QFuture<void> capture(WorkspaceContext& context, const SessionFactory& makeSession)
{
    // The session lives until the picture is written, and goes once the
    // wait that ends with it has returned.
    std::unique_ptr<ScreenCaptureSession> made =
        makeSession ? makeSession() : std::make_unique<ScreenCaptureSession>();
    // The last reference may be dropped inside a callback of the session's own future, so deletion
    // is left to the event loop.
    const std::shared_ptr<ScreenCaptureSession> session(made.release(),
                                                        [](ScreenCaptureSession* done) { done->deleteLater(); });
    session->prepare();
    if (const std::optional<QString>& denied = session->permissionDeniedMessage()) {
        context.editor().showError(*denied);
        return QtFuture::makeReadyFuture();
    }
    auto promise = startedPromise<void>();
    const QPointer<WorkspaceContext> target = &context;
    // Bound to the application, not the window, so this callback still runs and ends the promise
    // when the window has been closed meanwhile.
    whenDone(
        QCoreApplication::instance(), session->takeSnapshot(), [session, target, promise](QFuture<QString> taken) {
            QString picture;
            try {
                picture = taken.result();
            } catch (const std::exception& error) {
                if (target)
                    target->editor().showError(captureErrorDescription(error));
                promise->finish();
                return;
            }
            // Without the window there is no project; the picture stays in its file.
            if (!target) {
                promise->finish();
                return;
            }
            whenDone(target.data(),
                     CaptureImport::importCapture(QUrl::fromLocalFile(picture), *target,
                                                  QCoreApplication::translate("ScreenSnapshotAction", "Snapshot")),
                     [promise](const QFuture<std::optional<MediaAsset>>&) { promise->finish(); });
        });
    return promise->future();
}

} // namespace ScreenSnapshotAction
