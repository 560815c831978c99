#pragma once
// The effect layer: pools of sparks, timed bursts, heavy-hit glints, lightning bolts and the
// background stars, filled by the simulation's visual events, the frame's sound cues and the
// burning wreck debris, and turned every frame into one sorted list of effect quads for the GPU.
//
// Every pool is bounded and reserved at construction: a spawn that finds its pool full is
// dropped, nothing is evicted, and a steady frame allocates nothing. The layer has its own random
// source, so effects never disturb the simulation's.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Combat.h"
#include "engine/FlightRandom.h"
#include "engine/FlightRecords.h"
#include "engine/Point.h"
#include "engine/RamWarning.h"
#include "graphics/EffectQuadList.h"
#include "graphics/EffectRecords.h"
#include "graphics/LightningBolt.h"

namespace skerryvale::graphics {

// A linear colour; lanes may exceed 1 (glow).
struct Rgb {
    float r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One spark.
struct Ember {
    Point p;
    Point v;  // playfield units per second
    Rgb color;
    double size = 0;  // playfield units
    double life = 0;  // seconds
    double z = 0;     // world z of its quad
    double vz = 0;    // world-z velocity
    double age = 0;
};

// One timed burst: a ring, an explosion or a nova; a glint is a nova kept in a glint slot.
struct Burst {
    Point p;
    Rgb color;
    double radius = 0;
    double duration = 0;  // seconds
    Program type = Program::ring;
    double stretch = 1;  // horizontal scale of the drawn quad
    double age = 0;
};

struct Star {
    Point p;
    double z = 0;
};

class FlightEffects {
public:
    static constexpr std::size_t kMaxSparks = 1400;
    static constexpr std::size_t kMaxRings = 20;
    static constexpr std::size_t kMaxOtherBursts = 18;
    static constexpr std::size_t kMaxBolts = 16;
    static constexpr std::size_t kGlintSlots = 4;
    static constexpr std::size_t kStarCount = 210;
    static constexpr std::uint32_t kSeed = 0x6D2B79F5u;

    // An empty layer with its star field; `reduced` is the reduce-motion setting at this moment.
    explicit FlightEffects(bool reduced);

    // Empties the pools for a new run; the stars and both random states carry over.
    void reset();
    // Rings for the named sound cues that have one ("upgrade", "beam-fire").
    void cue(std::string_view name, Point at);
    // Particles for one visual event of the simulation.
    void event(const Effect& effect);
    // Sparks and a glint for a heavy hit on an elite or a boss at p.
    void heavyImpact(Point p, const Enemy& enemy);
    // One slag spark shed by burning wreck debris.
    void slag(Point p, Point v, double z);

    // Advances every pool by dt seconds and rebuilds the frame's quad list from the simulation.
    // `frame` gives the colour grade (clock.z) and the warp (travel.x); `bank` is the fighter's
    // bank angle; `elapsed` the scene clock, which drives blinking and pulsing.
    void update(const Combat& game, double dt, const FXFrame& frame, double bank, double elapsed);

    // The frame's quads, sorted by sort key, at most EffectQuadList::kCapacity.
    const std::vector<FXQuad>& quads() const { return list_.quads(); }
    const EffectQuadList& quadList() const { return list_; }

    bool reduced() const { return reduced_; }
    void setReduced(bool reduced) { reduced_ = reduced; }

    const std::vector<Ember>& sparks() const { return sparks_; }
    const std::vector<Burst>& bursts() const { return bursts_; }
    const std::vector<Bolt>& bolts() const { return bolts_; }
    const std::vector<Star>& stars() const { return stars_; }
    const std::array<std::optional<Burst>, kGlintSlots>& glints() const { return glints_; }
    std::size_t glintIndex() const { return glintIndex_; }
    std::uint32_t lightningSeed() const { return lightningSeed_; }
    const FlightRandom& random() const { return rng_; }
    double exhaustClock() const { return exhaustClock_; }
    double shieldFlash() const { return shieldFlash_; }

    // Live bursts of type ring, and of every other type.
    std::size_t ringCount() const;
    std::size_t otherBurstCount() const;

private:
    void spark(Point p, Point v, Rgb color, double size, double life, double z);
    void ring(Point p, std::uint32_t hex, double radius, double duration, double stretch);
    void blast(Point p, Program program, Rgb color, double radius, double duration);

    void muzzle(const ShotEffect& e);
    void impact(Point p);
    void nova(Point p, double radius, bool big);
    void arc(const ArcEffect& e);
    void explode(const BlastEffect& e);

    // What the passes of one frame read.
    struct FrameInputs {
        const Combat& game;
        double dt;
        double bank;
        double elapsed;
        double grade = 0;
        double warp = 0;
        bool hangar = false;
        bool gone = false;    // dying or lost: no fighter on the field
        bool flying = false;  // the fighter's engines run (in the hangar too)
    };
    // Where the fighter is drawn, at what scale, and whether it shows this frame.
    struct FighterPose {
        Point centre;
        double scale;
        bool visible;
    };
    // The passes of a frame, in the order they add their quads.
    FighterPose fighterPose(const FrameInputs& in) const;
    void addBackdrop(const FrameInputs& in);
    bool addEngines(const FrameInputs& in, const FighterPose& pose);
    void addShield(const FrameInputs& in, const FighterPose& pose);
    void addRounds(const FrameInputs& in, bool emit);
    void addPickups(const FrameInputs& in);
    void addEnemyMarkers(const FrameInputs& in);
    void addRamWarnings(const FrameInputs& in);
    void addLance(const FrameInputs& in);
    void addBolts(const FrameInputs& in, const FighterPose& pose);
    void addGlints(const FrameInputs& in);
    void addBursts(const FrameInputs& in);
    void addSparks(const FrameInputs& in);

    EffectQuadList list_;
    std::vector<Ember> sparks_;
    std::vector<Burst> bursts_;
    std::vector<Bolt> bolts_;
    std::vector<Star> stars_;
    std::array<std::optional<Burst>, kGlintSlots> glints_{};
    std::size_t glintIndex_ = 0;
    std::uint32_t lightningSeed_ = kSeed;
    FlightRandom rng_{kSeed};
    double exhaustClock_ = 0;
    double shieldFlash_ = 0;
    bool reduced_ = false;
    std::vector<RamWarning> warnings_;
};

}  // namespace skerryvale::graphics
