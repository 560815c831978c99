#pragma once
// Burning wreck debris: the pieces a destroyed ship breaks into, flying apart, tumbling, shedding
// slag sparks and burning away until their life is over.
//
// Pieces cut from a hull's fragment templates come from pools of burn-ready copies made while
// the scene is built, keyed by the template they were copied from, and go back to them when they
// retire; a pool that runs dry makes a fresh copy, which joins the pool when it retires. Pieces
// of the fighter's equipment are copied at the blast and never pooled. At most 96 pieces live at
// once, so a steady frame allocates nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/FlightRandom.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneMath.h"

namespace skerryvale::graphics {

class FlightEffects;

// One live piece.
struct Wreck {
    std::shared_ptr<scene::Node> node;    // a direct child of the scene's root
    scene::Vec3f spin;                    // Euler angle change, radians per second
    double life = 0;                      // seconds from spawn to retirement (and burn duration)
    const scene::Node* source = nullptr;  // the fragment template whose pool takes it back
    scene::Vec3f v;                       // scene units per second
    double age = 0;
};

class Wrecks {
public:
    static constexpr std::size_t kMaxLive = 96;
    static constexpr std::size_t kReducedPieces = 6;  // per blast, with reduce motion on
    static constexpr int kMaxSlagPerFrame = 24;
    static constexpr double kSlagInterval = 1.0 / 35;

    Wrecks();

    // Hands the pool of one fragment template over (its nodes are not in the scene).
    void preparePool(const scene::Node& fragment, std::vector<std::shared_ptr<scene::Node>> nodes);
    // The pool of a template; null for a template that has none.
    const std::vector<std::shared_ptr<scene::Node>>* pool(const scene::Node& fragment) const;

    // How many of a blast's `pieces` may spawn: all of them within the live cap, 6 at most with
    // reduce motion on.
    std::size_t budget(std::size_t pieces, bool reduced) const;

    // Spawns one piece at scene time `time`: a copy of `piece` placed by `transform` and added to
    // `root`. `fragment` says the piece is a hull fragment template (pooled); otherwise it is an
    // equipment part (copied). The fighter's pieces fly faster. Seven draws from rng.
    void spawn(const scene::Node& piece, bool fragment, const scene::Mat4& transform, bool fighter,
               double time, FlightRandom& rng, scene::Node& root);

    // Ages every piece by dt: retires the spent ones, moves, turns and slows the others and lets
    // up to 24 of them shed a slag spark every 1/35 s (never with reduce motion on).
    void advance(double dt, bool reduced, FlightEffects& effects);

    // Takes every piece out of the scene at once, the pooled ones back into their pools.
    void clear();

    const std::vector<Wreck>& live() const { return live_; }
    double slagClock() const { return slagClock_; }
    // Pieces copied at a blast (equipment, or a pool that ran dry) since construction.
    std::uint64_t copiesMade() const { return copiesMade_; }

private:
    void retire(Wreck& wreck);

    std::unordered_map<const scene::Node*, std::vector<std::shared_ptr<scene::Node>>> pools_;
    std::vector<Wreck> live_;
    double slagClock_ = 0;
    std::uint64_t copiesMade_ = 0;
};

// Sets a node's position, orientation and scale from a transform made of a translation, a
// rotation and a positive scale per axis (no shear).
void placeNode(scene::Node& node, const scene::Mat4& transform);

}  // namespace skerryvale::graphics
