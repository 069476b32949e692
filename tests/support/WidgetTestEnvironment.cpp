// Every test of the interface runs inside the one widget application of the
// process (offscreen unless another platform is asked for).
//
// Widget tests draw text, which loads fontconfig's configuration. Its loader
// loses a small block while it parses the configuration files; the fonts are
// loaded once, up front, with the leak checker told to overlook that, so it
// still watches everything the tests themselves allocate.
//
// A drawing fault is a test failure: Qt's warnings of a painter misused (two
// painters on one device, a painter used after it failed to begin, graphics
// effects nested in each other) fail the test that was running, or, when
// no test was running, the test program at its end. The message still goes
// to stderr as it would.

#include "support/EventLoop.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

bool isDrawingFault(const QString& message)
{
    static const char* const prefixes[] = {
        "QPainter::",       "QPaintDevice",         "QPaintEngine", "QWidgetEffectSourcePrivate::",
        "QWidget::repaint", "QWidget::paintEngine", "QPixmap::",    "QBackingStore::",
    };
    for (const char* prefix : prefixes)
        if (message.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

std::mutex faultsLock;
QStringList faultsOutsideTests;
bool environmentTornDown = false;
QtMessageHandler previousHandler = nullptr;

void failOnDrawingFaults(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg) {
        if (isDrawingFault(message)) {
            if (testing::UnitTest::GetInstance()->current_test_info()) {
                ADD_FAILURE() << "drawing fault: " << message.toStdString();
            } else {
                const std::lock_guard<std::mutex> lock(faultsLock);
                if (environmentTornDown) {
                    std::fprintf(stderr, "drawing fault after the last test: %s\n", qPrintable(message));
                    std::_Exit(EXIT_FAILURE);
                }
                faultsOutsideTests << message;
            }
        }
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

class WidgetTestEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        previousHandler = qInstallMessageHandler(failOnDrawingFaults);
        ensureCoreApplication();
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler overlookLoaderLeak;
#endif
        (void)QFontDatabase::families();
        (void)QFontMetrics(QFont()).height();
    }

    void TearDown() override
    {
        const std::lock_guard<std::mutex> lock(faultsLock);
        environmentTornDown = true;
        if (!faultsOutsideTests.isEmpty())
            ADD_FAILURE() << "drawing faults outside the tests:\n"
                          << faultsOutsideTests.join(QLatin1Char('\n')).toStdString();
    }
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new WidgetTestEnvironment);

} // namespace
