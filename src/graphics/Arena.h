#pragma once
// The arena: the scene director that turns the simulation into pictures.
//
// It owns the scene graph (camera, lights, the sky and cloud planes, the fighter with its gear
// and drones, one node tree per visible enemy, burning wreck debris), the hull models, the
// fighter's fittings and the effect layer, and eases the frame's mood (ArenaLook). Every frame
// the controller hands it the frame's effects (event), then the simulation (update), which
// mirrors the run into the nodes and rebuilds the effect quads; a renderer then draws root(),
// frame() and quads(). It only reads the simulation.
//
// Threads: the constructor does no GL work and may run on a worker thread together with
// ArenaAssets::load; from then on every call comes from the one thread that renders. After
// warm-up, a frame allocates nothing unless the build changed, a pool ran dry or the fighter
// itself broke up (its equipment pieces are copied at the blast).
//
// The simulation passed to update() is remembered until the next update() or reset(); its owner
// keeps it alive that long (the controller calls reset() whenever a run start replaces it).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Combat.h"
#include "engine/FlightRandom.h"
#include "engine/FlightRecords.h"
#include "engine/Loadout.h"
#include "graphics/AlienHull.h"
#include "graphics/ArenaAssets.h"
#include "graphics/ArenaLook.h"
#include "graphics/EffectRecords.h"
#include "graphics/Fittings.h"
#include "graphics/FlightEffects.h"
#include "graphics/Hulls.h"
#include "graphics/Wrecks.h"
#include "platform/scene/Node.h"

namespace skerryvale::graphics {

// The image-based lighting of the scene.
struct LightingEnvironment {
    std::shared_ptr<const scene::Image> image;  // linear float
    float intensity = 0.4f;
};

class Arena {
public:
    struct FlashLamp {
        std::shared_ptr<scene::Node> node;
        double life = 0;  // seconds of glow left
    };

    // Scene depths (z grows toward the camera).
    static constexpr float kSkyZ = -130;
    static constexpr float kCloudZ = -120;
    static constexpr float kFighterZ = 24;
    static constexpr float kDroneZ = 26;
    static constexpr float kLampZ = 65;
    static constexpr float kCameraZ = 1200;
    static constexpr float kPlaneWidth = 1680;
    static constexpr float kPlaneHeight = 950;
    static constexpr std::size_t kOrdinaryPool = 96;  // debris nodes per ordinary hull
    static constexpr std::uint32_t kSeed = 787;
    // The key under which the cloud plane names the nebula texture the passes compute.
    static constexpr std::uint32_t kNebulaTexture = 1;
    // Enemy trees kept without growing their lists (the simulation flies far fewer at once).
    static constexpr std::size_t kFleetCapacity = 256;
    static constexpr std::size_t kRootChildren = 16 + kFleetCapacity + Wrecks::kMaxLive;

    // Builds the scene from loaded assets and fills the debris pools. No GL work.
    Arena(ArenaAssets assets, bool reduced);
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // One visual event of the simulation: passed on to the effect layer; blasts also flash a
    // lamp, shake the camera and break the ship into burning debris, hits near elites and
    // bosses spark.
    void event(const Effect& effect);
    // A sound cue's ring in the effect layer.
    void cue(std::string_view name, Point at) { effects_.cue(name, at); }
    // Mirrors the simulation into the scene and advances its animation by dt.
    void update(const Combat& game, double dt, double beat);
    // Back to a start-of-run state without rebuilding anything; forgets the simulation.
    void reset();

    bool reduced() const { return effects_.reduced(); }
    void setReduced(bool reduced) { effects_.setReduced(reduced); }

    // The warm-up scene: every kind of material once (each hull intact and as burn-ready debris,
    // the equipment, an elite's aura), shown under the root while warming up. beginWarmUp()
    // parks the flash lamps out of sight; lightWarmUpLamp(i) lights lamp i at the centre;
    // endWarmUp() removes the warm-up scene for good and darkens every lamp at the origin.
    void beginWarmUp();
    void lightWarmUpLamp(std::size_t index);
    void endWarmUp();
    bool warmingUp() const { return warmUp_ && warmUp_->parent() != nullptr; }

    // What a renderer draws.
    const std::shared_ptr<scene::Node>& root() const { return root_; }
    const std::shared_ptr<scene::Node>& camera() const { return camera_; }
    const std::shared_ptr<scene::Node>& sky() const { return sky_; }
    const std::shared_ptr<scene::Node>& clouds() const { return clouds_; }
    // The sky plane's multiply colour (linear), following the grade.
    scene::Color skyTint() const;
    const LightingEnvironment& environment() const { return environment_; }
    const FXFrame& frame() const { return frame_; }
    const std::vector<FXQuad>& quads() const { return effects_.quads(); }
    // The scene clock: the sum of every dt given to update().
    double time() const { return time_; }
    // The phase of the last simulation seen, none once forgotten.
    std::optional<Phase> phase() const;

    // Read back by the controller every frame.
    double warpClock() const { return look_.warpClock; }
    double overdriveClock() const { return look_.overdriveClock; }
    double music() const { return look_.music; }

    // Inspection, for tests and tools.
    const ArenaLook& look() const { return look_; }
    const FlightEffects& effects() const { return effects_; }
    FlightEffects& effects() { return effects_; }
    const Wrecks& wrecks() const { return wrecks_; }
    const HullAsset& model(Hull hull) const { return assets_.hull(hull); }
    const std::shared_ptr<scene::Node>& fighter() const { return fighter_; }
    const std::shared_ptr<scene::Node>& fighterMesh() const { return fighterMesh_; }
    const std::shared_ptr<scene::Node>& gear() const { return gear_; }
    const std::vector<std::shared_ptr<scene::Node>>& escorts() const { return escorts_; }
    const std::array<FlashLamp, 4>& flashLamps() const { return flashLamps_; }
    const std::shared_ptr<scene::Node>& rimLamp() const { return rimLamp_; }
    // The node tree shown for an enemy id, null when none.
    const AlienHull* hullFor(std::int64_t id) const;
    std::size_t fleetSize() const { return fleet_.size(); }
    // Enemy node trees made since construction (the others were reused).
    std::uint64_t treesBuilt() const { return treesBuilt_; }
    std::optional<double> lastHit(std::int64_t id) const;
    double bank() const { return bank_; }
    double previousY() const { return previousY_; }
    const FlightRandom& random() const { return rng_; }

private:
    struct Shown {
        std::int64_t id = 0;
        std::unique_ptr<AlienHull> hull;
        std::optional<double> lastHit;  // scene time of the last heavy hit
        std::uint64_t seen = 0;         // the update that last mirrored it
    };

    void buildLights();
    void buildFighter();
    void prepareDebris();
    void refit(const Loadout& build);
    void rollAndPlace(const Combat& game, double dt);
    void mirrorEnemies(const Combat& game);
    void dropHull(Shown& shown);
    Shown* shown(std::int64_t id);
    const Shown* shown(std::int64_t id) const;
    void heavyHit(Point p);
    void blast(const BlastEffect& blast);

    ArenaAssets assets_;
    Fittings& fittings_;
    FlightEffects effects_;
    ArenaLook look_;
    FXFrame frame_{};
    LightingEnvironment environment_;

    std::shared_ptr<scene::Node> root_;
    std::shared_ptr<scene::Node> camera_;
    std::shared_ptr<scene::Node> sky_;
    std::shared_ptr<scene::Node> clouds_;
    std::shared_ptr<scene::Node> rimLamp_;
    std::array<FlashLamp, 4> flashLamps_;

    std::shared_ptr<scene::Node> fighter_;
    std::shared_ptr<scene::Node> fighterMesh_;
    std::shared_ptr<scene::Node> gear_;
    std::vector<std::shared_ptr<scene::Node>> escorts_;
    std::optional<Loadout> fitted_;

    std::vector<Shown> fleet_;                       // by id, ascending
    std::vector<std::unique_ptr<AlienHull>> spare_;  // trees of enemies gone, for reuse
    std::uint64_t updates_ = 0;
    std::uint64_t treesBuilt_ = 0;

    Wrecks wrecks_;
    std::shared_ptr<scene::Node> warmUp_;

    const Combat* game_ = nullptr;
    FlightRandom rng_{kSeed};
    double time_ = 0;
    double bank_ = 0;
    double previousY_ = 450;
};

}  // namespace skerryvale::graphics
