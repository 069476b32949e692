// Every test of the interface runs inside the one widget application of the
// process (offscreen unless another platform is asked for).
//
// Widget tests draw text, which loads fontconfig's configuration. Its loader
// loses a small block while it parses the configuration files; the fonts are
// loaded once, up front, with the leak checker told to overlook that, so it
// still watches everything the tests themselves allocate.

#include "support/EventLoop.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class WidgetTestEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        ensureCoreApplication();
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler overlookLoaderLeak;
#endif
        (void)QFontDatabase::families();
        (void)QFontMetrics(QFont()).height();
    }
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new WidgetTestEnvironment);

} // namespace
