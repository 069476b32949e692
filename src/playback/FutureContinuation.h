#pragma once

// Continuing on the GUI thread once a future has finished.

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <utility>

namespace playback_detail {

// Calls `onResult` on the GUI thread with the future's result (a default
// value when it has none) once it finishes, unless `owner` is gone by then:
// the watcher is its child and dies with it.
template <class T, class F>
void whenFinished(QObject* owner, QFuture<T> future, F&& onResult)
{
    auto* watcher = new QFutureWatcher<T>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner,
                     [watcher, onResult = std::forward<F>(onResult)]() mutable {
                         watcher->deleteLater();
                         const QFuture<T> done = watcher->future();
                         onResult(done.resultCount() > 0 ? done.result() : T());
                     });
    watcher->setFuture(std::move(future));
}

} // namespace playback_detail
