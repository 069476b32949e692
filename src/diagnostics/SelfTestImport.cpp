/*
 * Starts a media import, suspends until it has finished and turns its result or its exception into
 * an ImportedFile, so callers need no handler of their own.
 */
#include "diagnostics/SelfTestImport.h"

#include "document/ErrorDescription.h"
#include "media/MediaImportService.h"

#include <QUrl>

namespace StageDiagnostics {

SelfTestTask<ImportedFile> importForSelfTest(QString path)
{
    QFuture<MediaAsset> import = MediaImportService().importAsset(QUrl::fromLocalFile(path));
    QFuture<void> done(import);
    // A named awaiter: gcc 12 frees temporaries of a co_await expression twice.
    FutureWait<void> finished = result(done);
    co_await finished;
    ImportedFile outcome;
    try {
        // Rethrows whatever the import stored, which is why it stands inside the try.
        outcome.asset = import.result();
    } catch (const MediaImportError& error) {
        outcome.failure = error.description();
    } catch (...) {
        outcome.failure = describeCurrentException();
    }
    co_return outcome;
}

} // namespace StageDiagnostics
