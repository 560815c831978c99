// Loading the ship models and the fittings from the generated assets, against the reference of
// only reading the same files' bytes; and one frame of alien hull updates for a full sector.
//
//   build/bench/scene_bench

#include <benchmark/benchmark.h>

#include "engine/Hull.h"
#include "graphics/AlienHull.h"
#include "graphics/Fittings.h"
#include "graphics/Hulls.h"

using namespace skerryvale;
using namespace skerryvale::graphics;

namespace {

const scene::Art& art() {
    static const scene::Art folder = scene::Art::forExecutable();
    return folder;
}

// Reference: the bytes of the same eleven files, read whole.
void ReadAssetBytes(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t total = 0;
        for (Hull hull : kAllHulls) {
            total += scene::readFile(art().url(std::string(rawValue(hull)) + ".glb")).size();
        }
        total += scene::readFile(art().url("fittings.json")).size();
        total += scene::readFile(art().url("fittings.bin")).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(ReadAssetBytes)->Unit(benchmark::kMillisecond);

void LoadHullsAndFittings(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t nodes = 0;
        for (Hull hull : kAllHulls) nodes += HullAsset::load(art(), hull).fragments.size();
        Fittings fittings(art());
        benchmark::DoNotOptimize(nodes);
        benchmark::DoNotOptimize(fittings.models().size());
    }
}
BENCHMARK(LoadHullsAndFittings)->Unit(benchmark::kMillisecond);

// Reference: the same number of plain node transform writes.
void WriteTransforms(benchmark::State& state) {
    std::vector<std::shared_ptr<scene::Node>> nodes;
    for (int i = 0; i < 64 * 3; ++i) nodes.push_back(scene::Node::make());
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60;
        for (auto& n : nodes) {
            n->setPosition({static_cast<float>(t), 0, 5});
            n->setScale(static_cast<float>(t));
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(WriteTransforms)->Unit(benchmark::kMicrosecond);

void UpdateSixtyFourHulls(benchmark::State& state) {
    HullAsset asset = HullAsset::load(art(), Hull::manta);
    std::vector<Enemy> enemies(64);
    std::vector<std::unique_ptr<AlienHull>> hulls;
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        enemies[i].id = static_cast<std::int64_t>(i);
        enemies[i].radius = 30;
        enemies[i].swarm = i % 2 == 0;
        if (i % 3 == 0) enemies[i].elite = Elite::lancer;
        hulls.push_back(std::make_unique<AlienHull>(enemies[i], *asset.intact));
    }
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60;
        for (std::size_t i = 0; i < hulls.size(); ++i) hulls[i]->update(enemies[i], t, t, t - 0.05);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(UpdateSixtyFourHulls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
