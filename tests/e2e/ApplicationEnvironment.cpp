// The test process has a widget application of its own (offscreen), for the
// compositor it compares the program's export with.

#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace {

class E2EApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override { ensureCoreApplication(); }
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new E2EApplicationEnvironment);

} // namespace
