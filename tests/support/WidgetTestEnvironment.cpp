// Every test of the interface runs inside the one widget application of the
// process (offscreen unless another platform is asked for).

#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace {

class ApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override { ensureCoreApplication(); }
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace
