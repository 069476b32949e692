#pragma once

// The files carried by a drag-and-drop, handed to the drop's receiver on its
// own thread once the drop handler has returned.

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

class QMimeData;

namespace FileURLDrop {

// The local file URLs among the drop's URLs, in the drop's order. Any other
// URL (a web address, a URL of another scheme, an empty file URL) is left
// out without a message.
QList<QUrl> localFileURLs(const QMimeData& data);

// Reads the drop's local file URLs now, while the drop's data is alive, and
// calls `completion` with them exactly once, through a queued call on
// `receiver`'s thread: after the calling code has returned, even when the
// list is empty. Nothing is called when `receiver` is gone by then.
void loadURLs(const QMimeData& data, QObject* receiver, std::function<void(const QList<QUrl>&)> completion);

} // namespace FileURLDrop
