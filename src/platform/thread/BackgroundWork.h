#pragma once

// Work the interface waits for but must never wait on: a picture decoded for
// a preview, a file looked at before it is shown. It runs on a pool of its
// own whose threads the system schedules as batch work: at the same share of
// the processor as any other thread (so a busy machine does not starve it),
// but never preempting the interface thread when they wake up, so that on a
// single free core a stretch of interface work is not cut in two by a
// decoder's time slice. Where the system has no such class, a plain pool.

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

namespace BackgroundWork {

// The pool's threads; work started on it directly should call
// enterBatchClass() first.
QThreadPool& pool();

// Whether the pool can still take work: false once it was let go at the
// program's end.
bool poolAvailable();

// Puts the calling thread in the batch class, once per thread.
void enterBatchClass();

// Runs `work` on the pool; its result in the future (an exception as
// QtConcurrent::run hands it on).
template <class Work>
auto run(Work&& work) -> QFuture<std::invoke_result_t<std::decay_t<Work>>>
{
    return QtConcurrent::run(&pool(), [work = std::forward<Work>(work)]() mutable {
        enterBatchClass();
        return work();
    });
}

// Lets go of `value` on the pool: the memory of a large picture is given
// back to the system there rather than on the interface thread. A value
// still shared elsewhere simply loses one holder.
template <class Value>
void dispose(Value value)
{
    pool().start([held = std::move(value)]() mutable {
        enterBatchClass();
        held = Value();
    });
}

} // namespace BackgroundWork
