/*
 * Checks the telemetry drawer on two levels. The first two tests call the static texts() with
 * hand-made BuildTelemetry values, so formatting, deltas and pills are tested apart from the
 * engine's calculation. The last one lays the drawer out on a Screen with real Loadouts and reads
 * lastTexts() after each frame, which covers the path from build and preview key to text. Figures
 * are checked by index, in the order DPS, shields, fire rate, amplifier, speed.
 */
#include <gtest/gtest.h>

#include "WorkshopRig.h"
#include "interface/workshop/BuildTelemetryDrawer.h"

namespace skerryvale::testing {
namespace {

BuildTelemetry figures(double dps, std::int64_t armor, std::int64_t fire, std::int64_t amp,
                       std::int64_t speed) {
    BuildTelemetry t;
    t.totalDPS = dps;
    t.armor = armor;
    t.fireRatePercent = fire;
    t.amplifierPercent = amp;
    t.speedPercent = speed;
    return t;
}

TEST(BuildTelemetryDrawer, DeltasShowOnlyWhenTheyRise) {
    struct Row {
        const char* name;
        BuildTelemetry now;
        std::optional<BuildTelemetry> then;
        const char* values[5];
        const char* deltas[5];
    };
    const BuildTelemetry base = figures(12.34, 13, 118, 112, 108);
    const Row rows[] = {
        {"no preview",
         base,
         std::nullopt,
         {"12.3", "13", "118%", "112%", "108%"},
         {"", "", "", "", ""}},
        // 0.05 - 0 is exactly the double 0.05: not more than 0.05.
        {"a DPS rise of exactly 0.05 shows nothing",
         figures(0, 3, 100, 100, 100),
         figures(0.05, 3, 100, 100, 100),
         {"0.0", "3", "100%", "100%", "100%"},
         {"", "", "", "", ""}},
        {"0.06 rounds to +0.1",
         figures(0, 3, 100, 100, 100),
         figures(0.06, 3, 100, 100, 100),
         {"0.0", "3", "100%", "100%", "100%"},
         {"+0.1", "", "", "", ""}},
        {"every figure up",
         base,
         figures(20.0, 23, 136, 124, 117),
         {"12.3", "13", "118%", "112%", "108%"},
         {"+7.7", "+10", "+18%", "+12%", "+9%"}},
        {"a fall or no change shows nothing",
         base,
         figures(10.0, 13, 100, 112, 90),
         {"12.3", "13", "118%", "112%", "108%"},
         {"", "", "", "", ""}},
    };
    const char* names[] = {"FLEET DPS", "SHIELDS", "FIRE RATE", "AMP", "ENGINES"};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A null pointer means no preview. Values come from the current figures, and a delta is
        // the rise to the preview: 20.0 - 12.34 = 7.66 shows as +7.7, and 23 - 13 as +10.
        const auto t = BuildTelemetryDrawer::texts(r.now, r.then ? &*r.then : nullptr);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(t.figures[i].name, names[i]);
            EXPECT_EQ(t.figures[i].value, r.values[i]) << names[i];
            EXPECT_EQ(t.figures[i].delta, r.deltas[i]) << names[i];
        }
    }
}

TEST(BuildTelemetryDrawer, OnePillPerMountOfTheCurrentBuild) {
    BuildTelemetry now = figures(0, 0, 100, 100, 100);
    // Order gives the label: the first mount is MAIN and the following ones D1 and D2, whichever
    // weapon they hold. The last two numbers of a mount appear in no pill text checked here.
    now.mounts = {{Weapon::lightning, 21.25, 3, 1.1},
                  {Weapon::missiles, 3.04, 1, 1.3},
                  {Weapon::plasma, 0.96, 1, 1.05}};
    const auto t = BuildTelemetryDrawer::texts(now, nullptr);
    ASSERT_EQ(t.pillCount, 3u);
    const char* labels[] = {"MAIN", "D1", "D2"};
    const char* weapons[] = {"LIGHTNING", "MISSILES", "PLASMA"};
    const char* dps[] = {"21.2", "3.0", "1.0"};  // "%.1f": 21.25 is 21.25 exactly, halves to even
    const std::uint32_t colours[] = {0x7F9FFF, 0xFFBC6B, 0x69FFD0};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(t.pills[i].label, labels[i]);
        EXPECT_EQ(t.pills[i].weapon, weapons[i]);
        EXPECT_EQ(t.pills[i].dps, dps[i]);
        EXPECT_EQ(t.pills[i].color, colours[i]);
    }
}

TEST(BuildTelemetryDrawer, MeasuresTheBuildAndItsPreview) {
    BuildTelemetryDrawer drawer;
    ui::Screen screen(ui::support::testFonts());
    // Each call lays out a new frame with the same drawer and screen. The plain auto return type
    // gives the caller its own copy, so atFull keeps its texts when the reactor frame follows.
    auto frame = [&](const Loadout& build, std::optional<std::string_view> key) {
        ui::support::layOut(screen, [&](ui::Ui& ui) { drawer.view(ui, build, key); });
        return drawer.lastTexts();
    };
    // Shields already at 100: previewing another shield level adds nothing to them.
    const Loadout full = buildOf({{"shield", 10}, {"drones", 2}, {"cannon", 3}});
    // The case depends on this: were the build below 100, an empty delta would say nothing about
    // the limit.
    ASSERT_EQ(full.armor(), 100);
    const auto atFull = frame(full, "shield");
    EXPECT_EQ(atFull.figures[1].value, "100");
    EXPECT_EQ(atFull.figures[1].delta, "");
    // Two drones: the ship and two escorts.
    ASSERT_EQ(atFull.pillCount, 3u);
    EXPECT_EQ(atFull.pills[0].label, "MAIN");
    EXPECT_EQ(atFull.pills[2].label, "D2");
    // The measured figures follow the engine's telemetry; a preview of the reactor raises the
    // amplifier by 12 points.
    const auto reactor = frame(full, "reactor");
    // The value stays that of the current build and only the delta carries the preview: 112 - 100
    // gives +12%.
    EXPECT_EQ(reactor.figures[3].value, "100%");
    EXPECT_EQ(reactor.figures[3].delta, "+12%");
    const BuildTelemetry measured = BuildTelemetry::measure(full);
    EXPECT_EQ(reactor.figures[2].value, std::to_string(measured.fireRatePercent) + "%");
    // No preview, no deltas.
    for (const auto& f : frame(full, std::nullopt).figures) EXPECT_TRUE(f.delta.empty());
}

}  // namespace
}  // namespace skerryvale::testing
