#pragma once

// Small helpers for the recording's waits: futures made ready or failed at
// once, and a continuation on an object's thread that sees a failed future
// too.

#include <QFuture>
#include <QPointer>
#include <QObject>
#include <QPromise>

#include <exception>
#include <memory>
#include <utility>

namespace capture_detail {

template <class T, class E>
QFuture<T> failedFuture(const E& error)
{
    return QtFuture::makeExceptionalFuture<T>(std::make_exception_ptr(error));
}

template <class T>
QFuture<T> failedFuture(std::exception_ptr error)
{
    return QtFuture::makeExceptionalFuture<T>(std::move(error));
}

// Calls `handler(future)` on `context`'s thread once `future` has finished,
// failed or not, unless `context` is gone by then. The handler reads the
// outcome with result() or waitForFinished(), which rethrow a failure.
template <class T, class F>
void whenDone(QObject* context, QFuture<T> future, F&& handler)
{
    // Not Qt's then(context, …): that one asserts that the context is still
    // there when the future finishes. The guard drops the handler instead;
    // a call posted to a context deleted before it runs is dropped by Qt.
    future.then(QtFuture::Launch::Sync, [guard = QPointer<QObject>(context),
                                         handler = std::forward<F>(handler)](QFuture<T> done) mutable {
        if (QObject* target = guard.data())
            QMetaObject::invokeMethod(target, [handler = std::move(handler), done]() mutable { handler(done); });
    });
}

// A promise shared between the waits that settle it.
template <class T>
std::shared_ptr<QPromise<T>> startedPromise()
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    return promise;
}

// Settles `promise` with what the finished `done` holds, result or failure.
template <class T>
void settleWith(QPromise<T>& promise, QFuture<T> done)
{
    try {
        promise.addResult(done.result());
    } catch (...) {
        promise.setException(std::current_exception());
    }
    promise.finish();
}

} // namespace capture_detail
