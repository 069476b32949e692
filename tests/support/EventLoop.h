#pragma once

// Test support for code that needs an application object and its event
// loop (timers, queued calls): one QCoreApplication for the whole test
// process, and ways to let the loop run.

#include <QCoreApplication>
#include <QElapsedTimer>
#if defined(QM_TESTS_WIDGETS_APPLICATION)
#include <QApplication>
#elif defined(QM_TESTS_GUI_APPLICATION)
#include <QGuiApplication>
#endif
#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

// Makes the process's application object unless one exists; it lives until
// the process ends. Test binaries that use the clipboard or fonts define
// QM_TESTS_GUI_APPLICATION and get a GUI application on the offscreen
// platform (unless another platform is asked for); those that build widgets
// define QM_TESTS_WIDGETS_APPLICATION and get a widget application there.
// Work still running on the shared thread pool when the last test ends
// (a preview render a test started and no longer waits for) finishes before
// the process tears down what that work draws with.
class DrainThreadPoolAtTheEnd final : public ::testing::Environment {
public:
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }
};

inline void ensureCoreApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "quillmoor-tests";
    static char* argv[] = {name, nullptr};
#if defined(QM_TESTS_WIDGETS_APPLICATION) || defined(QM_TESTS_GUI_APPLICATION)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
#if defined(QM_TESTS_WIDGETS_APPLICATION)
    static QCoreApplication* const application = new QApplication(argc, argv);
#elif defined(QM_TESTS_GUI_APPLICATION)
    static QCoreApplication* const application = new QGuiApplication(argc, argv);
#else
    static QCoreApplication* const application = new QCoreApplication(argc, argv);
#endif
    (void)application;
    ::testing::AddGlobalTestEnvironment(new DrainThreadPoolAtTheEnd);
}

// Runs the event loop for about `duration`; returns the time that really passed.
inline std::chrono::milliseconds runEventLoop(std::chrono::milliseconds duration)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return std::chrono::milliseconds(clock.elapsed());
}

// Runs the event loop until `done()` holds or `timeout` passed; whether it held.
template <class F>
bool runEventLoopUntil(F&& done, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeout.count())
            return false;
        runEventLoop(std::chrono::milliseconds(5));
    }
    return true;
}
