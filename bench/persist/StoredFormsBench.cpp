// The cost of the replay and campaign readers and writers, each beside its reference: the same
// bytes parsed (or the same document dumped) by nlohmann-json alone, without our bounds, checks
// and shortest-form numbers. Compare the pairs: the ratio is what validation and exact numbers
// cost.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/CampaignCoding.h"
#include "engine/FlightReplay.h"
#include "engine/StoredJson.h"

namespace {

using namespace skerryvale;

// A full recording: 18,000 frames with a pointer target in every one.
FlightReplay fullReplay() {
    FlightReplay r;
    r.seed = 20260309;
    r.startBuild.levels = {{"cannon", 4}, {"laser", 2}};
    for (std::size_t i = 0; i < FlightReplay::kMaxSamples; ++i) {
        Control c;
        // Both axes stay from -0.5 to just under 0.5; frame 100 gives 3/97 - 0.5, about -0.469,
        // and 11/89 - 0.5, about -0.376. As 97 and 89 share no factor, the pair repeats only after
        // 8,633 frames.
        c.axis = {static_cast<double>(i % 97) / 97 - 0.5, static_cast<double>(i % 89) / 89 - 0.5};
        // The thirds give x a fractional part in two frames of three, while y stays whole.
        c.target = Point{64 + static_cast<double>(i % 896) / 3, 90 + static_cast<double>(i % 600)};
        c.held = i % 3 != 0;
        // Every multiple of 30 is also a multiple of 3, so the frames with pressed set are frames
        // with held clear.
        c.pressed = i % 30 == 0;
        r.record(1.0 / 60, c);
    }
    return r;
}

Campaign busyCampaign() {
    Campaign c;
    c.seed = 77;
    c.wave = 40;
    c.rank = 30;
    c.research = 100;
    c.credits = 12;
    c.score = 123456;
    c.lifetime = 9876543;
    c.build.levels = {{"cannon", 8}, {"laser", 6}, {"drones", 2}, {"laserTrigger", 2}};
    // Copied after the levels are filled in, so both builds carry the same four entries.
    c.entryBuild = c.build;
    // One entry for each catalogue key, so the size of this map follows the catalogue.
    for (const Upgrade& u : Loadout::catalog()) c.seen[u.key] = 40;
    c.threat = ThreatBasis{40, 31.5, 212.25, 0.2};
    c.bossWear = 0.2;
    return c;
}

void ReplayDecode(benchmark::State& state) {
    // Recording and encoding happen once, outside the loop, so only the decoding is timed.
    const std::string bytes = encodeReplay(fullReplay());
    for (auto _ : state) benchmark::DoNotOptimize(decodeReplay(bytes));
    // Lets the report show bytes per second, comparable with the plain parse of the identical
    // string.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
void ReplayParseReference(benchmark::State& state) {
    const std::string bytes = encodeReplay(fullReplay());
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(bytes));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
void ReplayEncode(benchmark::State& state) {
    const FlightReplay replay = fullReplay();
    for (auto _ : state) benchmark::DoNotOptimize(encodeReplay(replay));
}
void ReplayDumpReference(benchmark::State& state) {
    // The text is parsed once before timing, leaving only the dump of the finished document in the
    // loop. ReplayEncode starts from the FlightReplay instead, so its time also covers turning the
    // recording into text from its own fields.
    const StoredJson doc =
        storedjson::parse(encodeReplay(fullReplay()), FlightReplay::kMaxFileBytes);
    for (auto _ : state) benchmark::DoNotOptimize(doc.dump());
}
void CampaignDecode(benchmark::State& state) {
    const std::string bytes = encodeCampaign(busyCampaign());
    for (auto _ : state) benchmark::DoNotOptimize(decodeCampaign(bytes));
}
void CampaignParseReference(benchmark::State& state) {
    const std::string bytes = encodeCampaign(busyCampaign());
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(bytes));
}

// Each reference is registered just before its counterpart, so a pair is reported on neighbouring
// lines and in the same unit.
BENCHMARK(ReplayParseReference)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplayDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplayDumpReference)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplayEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(CampaignParseReference)->Unit(benchmark::kMicrosecond);
BENCHMARK(CampaignDecode)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
