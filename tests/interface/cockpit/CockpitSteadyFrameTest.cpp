// A steady frame of the cockpit allocates nothing: the views are built and compared every frame,
// and laid out again when an effect moves, without touching the heap. Only a frame after the
// controller published a change may allocate (the texts of the new snapshot are made then).

#include <gtest/gtest.h>

#include <array>

#include "ControllerFakes.h"
#include "UiTestSupport.h"
#include "interface/cockpit/Cockpit.h"
#include "support/AllocationCounter.h"

namespace skerryvale::testing {
namespace {

TEST(CockpitSteadyFrame, BuildingTheViewsAllocatesNothingWhileNothingIsPublished) {
    struct Row {
        const char* name;
        RunMode mode;
        std::int64_t sector;
        bool pause;
    };
    const Row rows[] = {
        {"a busy practice sector", RunMode::practice, 20, false},
        {"a practice boss sector, its alert pulsing", RunMode::practice, 3, false},
        {"the pause menu", RunMode::practice, 20, true},
    };
    constexpr int kWarmUp = 120;
    constexpr int kMeasured = 240;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QuietControllerRig rig;
        FlightController& f = rig.start();
        FlightView view;
        view.resize(1280, 720, 1);
        Cockpit cockpit(f, view, ui::support::testFonts());
        f.attachViews(cockpit);
        f.toggleAutofire();
        f.startPractice(r.sector);
        double time = 50;
        auto frame = [&] {
            time += 1.0 / 60;
            f.draw(time);
            view.framePresented(0.25 / 60, 1.0 / 60);  // the frame's work, for its render size
        };
        for (int i = 0; i < kWarmUp; ++i) frame();
        if (r.pause) {
            f.pause();
            frame();
        }
        int steady = 0;
        bool publishedBefore = true;
        for (int i = 0; i < kMeasured; ++i) {
            const std::uint64_t published[] = {f.revision(), f.hudRevision(),
                                               f.escalation().revision(),
                                               f.escalation().pulse().revision()};
            // The controller publishes at the end of its frame, after the views were drawn:
            // the frame after a publication makes the new texts.
            const bool afterPublication = publishedBefore;
            AllocationScope scope;
            frame();
            if (r.pause) cockpit.draw(time);  // the paused window: the interface alone
            const std::size_t count = scope.count();
            const std::uint64_t after[] = {f.revision(), f.hudRevision(), f.escalation().revision(),
                                           f.escalation().pulse().revision()};
            publishedBefore =
                !std::equal(std::begin(published), std::end(published), std::begin(after));
            if (publishedBefore || afterPublication) continue;
            ++steady;
            EXPECT_EQ(count, 0u) << "frame " << i;
        }
        EXPECT_GT(steady, kMeasured / 4) << "enough frames without a published change";
    }
}

}  // namespace
}  // namespace skerryvale::testing
