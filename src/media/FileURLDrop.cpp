/*
 * Filters a drop's URLs down to local files and posts them to the receiver's event loop.
 */
#include "media/FileURLDrop.h"

#include <QMetaObject>
#include <QMimeData>

#include <utility>

QList<QUrl> FileURLDrop::localFileURLs(const QMimeData& data)
{
    QList<QUrl> files;
    if (!data.hasUrls())
        return files;
    const QList<QUrl> urls = data.urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.append(url);
    }
    return files;
}

void FileURLDrop::loadURLs(const QMimeData& data, QObject* receiver,
                           std::function<void(const QList<QUrl>&)> completion)
{
    // The list is built while the lambda is made, before the call is queued, so `data` is not
    // touched later.
    QMetaObject::invokeMethod(
        receiver, [urls = localFileURLs(data), completion = std::move(completion)] { completion(urls); },
        Qt::QueuedConnection);
}
