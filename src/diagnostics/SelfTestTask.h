#pragma once

// The self-test's steps as coroutines on the GUI thread. A `SelfTestTask`
// starts when awaited and resumes its caller when it ends; `startDetached`
// runs one that nobody awaits. `wait(…)` suspends on a precise single-shot
// timer, so the event loop (and any nested one, such as a menu's) goes on
// handling events, the self-test's own posted input among them.
//
// `waitUntil(…)` ends as soon as the state it waits for is there, with the
// fixed wait it stands for as its limit; `postedEventsHandled()` ends once the
// events posted before it (the self-test's own input among them) are handled.
//
// Waits may be cut short (`setWaitsCutShort`): each then ends at once, as if
// it had elapsed, and every step still runs in its order.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <exception>
#include <type_traits>
#include <optional>
#include <set>
#include <utility>

namespace StageDiagnostics {

bool waitsCutShort();
void setWaitsCutShort(bool cutShort);

template <class T = void>
class SelfTestTask;

namespace detail {

struct TaskPromiseBase {
    std::coroutine_handle<> continuation;
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> done) noexcept
        {
            if (done.promise().continuation)
                return done.promise().continuation;
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() { std::terminate(); }
};

template <class T>
struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;
    SelfTestTask<T> get_return_object();
    void return_value(T result) { value = std::move(result); }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
    SelfTestTask<void> get_return_object();
    void return_void() {}
};

} // namespace detail

template <class T>
class [[nodiscard]] SelfTestTask {
public:
    using promise_type = detail::TaskPromise<T>;

    explicit SelfTestTask(std::coroutine_handle<promise_type> handle) : m_handle(handle) {}
    SelfTestTask(SelfTestTask&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    SelfTestTask& operator=(SelfTestTask&& other) noexcept
    {
        if (this != &other) {
            if (m_handle)
                m_handle.destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    SelfTestTask(const SelfTestTask&) = delete;
    SelfTestTask& operator=(const SelfTestTask&) = delete;
    ~SelfTestTask()
    {
        if (m_handle)
            m_handle.destroy();
    }

    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept
    {
        m_handle.promise().continuation = caller;
        return m_handle;
    }
    T await_resume()
    {
        if constexpr (!std::is_void_v<T>)
            return std::move(*m_handle.promise().value);
    }

private:
    std::coroutine_handle<promise_type> m_handle;
};

template <class T>
SelfTestTask<T> detail::TaskPromise<T>::get_return_object()
{
    return SelfTestTask<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}

inline SelfTestTask<void> detail::TaskPromise<void>::get_return_object()
{
    return SelfTestTask<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

namespace detail {

// The frames of detached tasks that have not ended.
inline std::set<void*>& unfinishedRoots()
{
    static std::set<void*> roots;
    return roots;
}

// Runs eagerly and frees itself at the end, or when the application quits
// while it waits (with the tasks it awaits).
struct Detached {
    struct promise_type {
        promise_type()
        {
            unfinishedRoots().insert(std::coroutine_handle<promise_type>::from_promise(*this).address());
        }
        ~promise_type()
        {
            unfinishedRoots().erase(std::coroutine_handle<promise_type>::from_promise(*this).address());
        }
        Detached get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
};

inline Detached runDetached(SelfTestTask<void> task)
{
    co_await std::move(task);
}

} // namespace detail

// Starts the task now; it runs up to its first wait before this returns.
inline void startDetached(SelfTestTask<void> task)
{
    static bool cleanupConnected = false;
    if (!cleanupConnected && QCoreApplication::instance()) {
        cleanupConnected = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
            const std::set<void*> roots = detail::unfinishedRoots();
            for (void* frame : roots)
                std::coroutine_handle<>::from_address(frame).destroy();
        });
    }
    detail::runDetached(std::move(task));
}

// A precise single-shot timer; none at all when waits are cut short.
class Wait {
public:
    explicit Wait(std::chrono::milliseconds duration) : m_duration(duration) {}
    bool await_ready() const noexcept { return m_duration.count() <= 0 || waitsCutShort(); }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QTimer::singleShot(m_duration, Qt::PreciseTimer, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}

private:
    std::chrono::milliseconds m_duration;
};

inline Wait wait(std::chrono::milliseconds duration)
{
    return Wait(duration);
}

// Ends when `done()` holds, asked now and then every `step`, or when `limit`
// has passed, whichever comes first. The caller reads the state afterwards
// as it did after a fixed wait, so a state that never comes is written as
// it is once the limit has passed.
//
// `done` is kept by reference: it lives in the awaiting statement. It must
// hold nothing with a destructor of its own (capture by reference): gcc 12
// may destroy the temporaries of a co_await expression twice.
template <class Done>
class WaitUntil {
    static_assert(std::is_trivially_destructible_v<Done>, "capture by reference");

public:
    WaitUntil(const Done& done, std::chrono::milliseconds limit, std::chrono::milliseconds step)
        : m_done(&done), m_limit(limit), m_step(step)
    {
    }
    bool await_ready() const { return m_limit.count() <= 0 || waitsCutShort() || (*m_done)(); }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        // A child of the application, so that a run ended by quitting
        // leaves no timer behind.
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(m_step);
        QElapsedTimer clock;
        clock.start();
        QObject::connect(timer, &QTimer::timeout, timer,
                         [timer, clock, handle, done = m_done, limit = m_limit.count()] {
                             if (!clock.hasExpired(limit) && !(*done)())
                                 return;
                             timer->stop();
                             timer->deleteLater();
                             handle.resume();
                         });
        timer->start();
    }
    void await_resume() const noexcept {}

private:
    const Done* m_done;
    std::chrono::milliseconds m_limit;
    std::chrono::milliseconds m_step;
};

template <class Done>
WaitUntil<Done> waitUntil(const Done& done, std::chrono::milliseconds limit,
                          std::chrono::milliseconds step = std::chrono::milliseconds(10))
{
    return WaitUntil<Done>(done, limit, step);
}

// Resumes from the application's event queue, behind every event posted
// before it: events of one priority are handled in the order posted.
class PostedEventsHandled {
public:
    bool await_ready() const noexcept { return waitsCutShort() || !QCoreApplication::instance(); }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

inline PostedEventsHandled postedEventsHandled()
{
    return {};
}

// A future's result, the event loop running meanwhile.
template <class T>
class FutureWait {
public:
    explicit FutureWait(QFuture<T> future) : m_future(std::move(future)) {}
    bool await_ready() const { return m_future.isFinished(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        auto* watcher = new QFutureWatcher<T>();
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, handle] {
            watcher->deleteLater();
            handle.resume();
        });
        watcher->setFuture(m_future);
    }
    T await_resume()
    {
        if constexpr (!std::is_void_v<T>)
            return m_future.result();
    }

private:
    QFuture<T> m_future;
};

template <class T>
FutureWait<T> result(QFuture<T> future)
{
    return FutureWait<T>(std::move(future));
}

} // namespace StageDiagnostics
