#pragma once

// At the start after a run that ended during a screen or camera recording:
// says that the part recorded until then is kept in the recordings folder,
// and offers to add it to the project it was recorded for when that project
// is open (a recovered copy of it counts), else to show it in its folder.
// Each kept movie is mentioned until the user has answered once: any answer
// takes it off the recording index. A listed movie that is gone, or holds
// nothing that plays, is taken off without a word.

#include "capture/RecordingIndex.h"

#include <QFuture>
#include <QString>
#include <QUuid>

#include <functional>
#include <vector>

namespace KeptRecordingsPresenter {

enum class Response { addToProject, showInFolder, close };

struct Hooks {
    // The question: message, informative text, and whether adding to the
    // project is offered; the button chosen.
    std::function<Response(const QString& message, const QString& informative, bool offerAdding)> ask;
    // Whether the project with this identifier is open in a window.
    std::function<bool(const QUuid& projectID)> isOpen;
    // Adds the movie to that window's project, as a recording that just
    // ended would be; `label` opens its status text.
    std::function<void(const QUuid& projectID, const QString& moviePath, const QString& label)> add;
    // Shows the file selected in the file manager.
    std::function<void(const QString& path)> reveal;
};

// The listed recordings whose movie is there and plays (`kept`), and those
// whose movie is not (`gone`). The movies are looked at off the GUI thread.
struct Found {
    std::vector<RecordingIndex::Entry> kept;
    std::vector<RecordingIndex::Entry> gone;
};
QFuture<Found> findKept();

// Asks about each kept movie in turn, carries the answers out and takes the
// kept and the gone off the index. GUI thread.
void present(const Found& found, const Hooks& hooks);

QString message(const RecordingIndex::Entry& entry);
QString informativeText(const RecordingIndex::Entry& entry, bool offerAdding);

} // namespace KeptRecordingsPresenter
