/*
 * Keeps one context, or the reason there is none, in a state shared by all suites; each suite
 * refills it and drops it at its end.
 */
#include "support/GlTest.h"

#include <cstdlib>
#include <cstring>

namespace skerryvale::testing {

GlTest::State& GlTest::state() {
    static State shared;
    return shared;
}

void GlTest::SetUpTestSuite() {
    State& s = state();
    s.reason.clear();
    try {
        s.context = std::make_unique<gl::HeadlessContext>();
    } catch (const gl::ContextUnavailable& error) {
        s.reason = error.what();
    }
}

void GlTest::TearDownTestSuite() {
    state().context.reset();
}

void GlTest::SetUp() {
    const State& s = state();
    // Without a context both branches below keep the test body from running, so context() never
    // dereferences null.
    if (s.context) return;
    const char* require = std::getenv("SKERRYVALE_REQUIRE_GL");
    if (require != nullptr && std::strcmp(require, "1") == 0) {
        FAIL() << s.reason << " (SKERRYVALE_REQUIRE_GL=1)";
    }
    GTEST_SKIP() << s.reason;
}

}  // namespace skerryvale::testing
