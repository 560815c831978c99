#pragma once
// The mood of a frame: the colour grade that drifts from cool blue in the first sectors through
// violet and orange to red in boss fights, the warp pulse when the sector number rises, the music
// pulse, the white flash and camera shake set by explosions, the rumble of a boss's entry and of
// its overdrive, and the mix between the two nebula looks. ArenaLook eases these numbers once per
// frame and turns them into the rim light's colour, the sky's tint, the camera's offset and zoom
// and the four frame-constant vectors the effect programs read.
//
// It holds only numbers; the arena applies the result to its nodes. Nothing here allocates.

#include <cstdint>

#include "engine/FlightRandom.h"
#include "engine/FlightRecords.h"
#include "engine/Hull.h"
#include "graphics/EffectRecords.h"
#include "platform/scene/Color.h"

namespace skerryvale::graphics {

namespace look {

// x clamped to 0 ... 1; anything below 0, or not a number, gives 0.
double clamp01(double x);
// The smooth step x² (3 − 2x), for x in 0 ... 1.
double smooth(double x);
// Grade target for sector n (0 in the hangar), with or without a boss on the field.
double gradeTarget(std::int64_t sector, bool boss, bool overdrive);
// The rim light's colour along the grade ramp: 0x3B93FF at 0, 0x8A5CFF at 0.5, 0xFF6A3A at 1,
// 0xFF4326 at 1.2, mixed in linear light.
scene::Color rimColour(double grade);
// The sky plane's multiply colour: its resting 0x566A84 leaning towards the rim colour.
scene::Color skyTint(double grade, scene::Color rim);
// The warp zoom amount for the seconds left of the warp animation (1.05 s in all).
double warpAmount(double warpClock);
// The nebula look a sector asks for: 0 (cyclone) for sectors 1–3, 1 (quasar) for 4–6, and so on.
double backdropTarget(std::int64_t sector);
// (a)(1 − t) + (b)t per channel, alpha 1; t is not limited.
scene::Color mix(scene::Color a, scene::Color b, double t);

}  // namespace look

class ArenaLook {
public:
    static constexpr double kWarpSeconds = 1.05;
    static constexpr double kOverdriveRumbleSeconds = 1.8;

    // What one frame's easing reads of the run.
    struct Input {
        Phase phase = Phase::hangar;
        std::int64_t wave = 1;        // campaign.wave
        const Enemy* boss = nullptr;  // the live boss, if any
        double elapsed = 0;           // the run's seconds
        double investment = 0;        // the build's investment
        double time = 0;              // the scene clock, this frame's dt already added
        double dt = 0;
        double beat = 0;
        bool reduced = false;  // reduce motion
    };

    // What the arena applies to its nodes.
    struct Output {
        bool recolour = false;  // the grade moved by a 1/256 step: rim and sky take new colours
        scene::Color rim;
        scene::Color skyTint;
        double cameraX = 0;
        double cameraY = 0;
        double orthographicScale = 450;
    };

    // Eases every value by one frame (two draws from rng for the camera jitter, always) and
    // fills `frame`.
    Output advance(const Input& in, FlightRandom& rng, FXFrame& frame);

    // A blast: raises the shake (and for a boss whites out the screen). Does nothing with
    // reduce motion on.
    void kick(Hull hull, bool big, bool reduced);

    // The start of a run: every eased value back to rest; the backdrop mix and the last
    // recolouring step carry on.
    void reset();

    std::int64_t wave = 0;        // sector seen at the last update (0 in the hangar)
    double warpClock = 0;         // seconds left of the sector warp
    double overdriveClock = 0;    // seconds left of the boss-overdrive rumble
    double music = 0;             // beat pulse eased toward the music
    double grade = 0;             // colour grade, 0 ... 1.2
    double blend = 0;             // backdrop mix, 0 cyclone ... 1 quasar
    double shake = 0;             // camera shake amplitude, scene units
    double whiteout = 0;          // white flash, 0 ... 1
    int lastBossPhase = 0;        // 0 none, 1 boss, 2 boss in overdrive
    bool gradeReady = false;      // the first grade is taken, not eased
    std::int64_t gradeStep = -1;  // grade × 256 at the last recolouring
};

}  // namespace skerryvale::graphics
