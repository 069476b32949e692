#pragma once

// Starting work on a QThreadPool so that ThreadSanitizer sees the hand-over.
// A pool passes a task to its thread under Qt's own lock, which such a build
// cannot see (Qt is not instrumented): without this, the task's first reads
// of what the starting thread wrote would be taken for races. In other
// builds this is QThreadPool::start and nothing more.

#include <QThreadPool>

#include <functional>

namespace PoolHandOver {

// Starts `task` on `pool`; everything written before the call is visible to
// the task, as the pool's queue makes it anyway.
void start(QThreadPool& pool, std::function<void()> task);

} // namespace PoolHandOver
