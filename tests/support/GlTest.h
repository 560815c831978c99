#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gl/HeadlessContext.h"

namespace skerryvale::testing {

// Base fixture for tests that draw. Each suite opens one headless GL 4.5 core context, current
// for all of its tests. Where no such context can be made every test is skipped with the reason
// (never passed silently); with SKERRYVALE_REQUIRE_GL=1 in the environment (CI on machines that
// have Mesa's llvmpipe) the missing context is a failure instead.
class GlTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;

    static gl::HeadlessContext& context() { return *state().context; }

private:
    struct State {
        std::unique_ptr<gl::HeadlessContext> context;
        std::string reason;
    };
    static State& state();
};

}  // namespace skerryvale::testing
