/*
 * Sorts the indexed recordings on a worker thread into those that still play and those that do
 * not, then asks about the playable ones one at a time. findKept() delivers the two groups through
 * a future, and present() takes them and is what changes the index, so a result that is not
 * presented leaves its entries listed. Asking, adding and revealing run through the hooks, which
 * keeps dialogs and windows out of this code.
 */
#include "app/KeptRecordingsPresenter.h"

#include "platform/media/MediaProbe.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtConcurrent>

namespace {

// The alert's texts, translated in the context "KeptRecordingsPresenter".
struct KeptText {
    Q_DECLARE_TR_FUNCTIONS(KeptRecordingsPresenter)
};

// A movie that a file manager or the import can do something with: a
// regular file holding a picture or sound that lasts.
bool plays(const QString& path)
{
    // isFile() follows symbolic links, so a link to a movie would pass it; the second test turns
    // links away.
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        return false;
    // A probe that throws counts as a movie that does not play, so one unreadable file puts its
    // entry in `gone` instead of failing the whole future.
    try {
        const MediaProbe probe = MediaProbe::probe(path);
        return (probe.hasVideo() || probe.hasAudio()) && probe.duration.seconds() > 0;
    } catch (...) {
        return false;
    }
}

} // namespace

namespace KeptRecordingsPresenter {

QFuture<Found> findKept()
{
    std::vector<RecordingIndex::Entry> listed = RecordingIndex::entries();
    // Nothing listed: a future that is already finished, without a task for the thread pool.
    if (listed.empty())
        return QtFuture::makeReadyFuture(Found{});
    return QtConcurrent::run([listed = std::move(listed)] {
        Found found;
        for (const RecordingIndex::Entry& entry : listed)
            (plays(entry.moviePath) ? found.kept : found.gone).push_back(entry);
        return found;
    });
}

QString message(const RecordingIndex::Entry& entry)
{
    return entry.kind == RecordingIndex::Kind::camera ? KeptText::tr("A camera recording was kept")
                                                      : KeptText::tr("A screen recording was kept");
}

QString informativeText(const RecordingIndex::Entry& entry, bool offerAdding)
{
    const QString file = QFileInfo(entry.moviePath).fileName();
    if (offerAdding) {
        // Both values go into one arg() call, so a file name that itself contains "%2" is not
        // filled in with the project name.
        return KeptText::tr(
                   "Quillmoor ended during the recording. What was recorded until then is kept as "
                   "\u201C%1\u201D in the recordings folder. Add it to \u201C%2\u201D, the project it "
                   "was made for?")
            .arg(file, entry.projectName);
    }
    return KeptText::tr(
               "Quillmoor ended during the recording. What was recorded until then is kept as "
               "\u201C%1\u201D in the recordings folder. It was made for \u201C%2\u201D, which is not "
               "open.")
        .arg(file, entry.projectName);
}

void present(const Found& found, const Hooks& hooks)
{
    // Done before the test of `ask`: without that hook the gone entries still leave the index,
    // while the kept ones stay listed.
    for (const RecordingIndex::Entry& entry : found.gone)
        RecordingIndex::remove(entry.moviePath);
    if (!hooks.ask)
        return;
    for (const RecordingIndex::Entry& entry : found.kept) {
        // True only when both hooks are set, so the addToProject case can call them without
        // testing them again.
        const bool offerAdding = hooks.isOpen && hooks.add && hooks.isOpen(entry.projectID);
        const Response response = hooks.ask(message(entry), informativeText(entry, offerAdding), offerAdding);
        // Answered: not mentioned again, whatever the answer.
        RecordingIndex::remove(entry.moviePath);
        switch (response) {
        case Response::addToProject:
            // The window may have closed while the question was up.
            if (offerAdding && hooks.isOpen(entry.projectID))
                hooks.add(entry.projectID, entry.moviePath, RecordingIndex::importLabel(entry.kind));
            break;
        case Response::showInFolder:
            if (hooks.reveal)
                hooks.reveal(entry.moviePath);
            break;
        case Response::close:
            break;
        }
    }
}

} // namespace KeptRecordingsPresenter
