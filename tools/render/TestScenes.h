#pragma once
// Named frames of the game for drawing headless: the scene graph as the arena builds it (sky
// and cloud planes, camera, lights and lighting environment, the fighter with its fittings,
// alien hulls, burning wreck pieces), the frame constants and the effect quads of a made-up
// moment of a run, and the whole chain that draws them (nebula, scene, effect quads, bloom,
// anti-aliasing with the filmic tone map).
//
//   hangar  the fighter with full equipment rocking in the hangar, the sky
//   swarm   every hull kind (with elites and a swarm pair), rounds of every weapon, sparks,
//           bursts, a lightning bolt, the ion lance, the shield pickup, burning debris, under
//           both nebula fields mid-blend
//   nebula  the empty field with both backdrop fields mid-blend

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Clock.h"
#include "engine/Combat.h"
#include "graphics/EffectRecords.h"
#include "graphics/Fittings.h"
#include "graphics/FlightEffects.h"
#include "graphics/RenderPasses.h"
#include "platform/scene/Art.h"
#include "platform/scene/Node.h"
#include "platform/scene/gl/SceneRenderer.h"

namespace skerryvale::tools {

class TestScene {
public:
    static const std::vector<std::string>& names();

    // Throws std::invalid_argument for a name not in names(), and the loaders' errors for
    // missing or broken assets.
    TestScene(std::string_view name, const scene::Art& art);
    ~TestScene();

    const std::string& name() const { return name_; }
    // Frame `index` of the scene at 60 frames a second: its clocks, the fighter's rocking and
    // the frame constants move; the effect quads stay those of frame 0.
    void advance(int index);

    const scene::Node& root() const { return *root_; }
    const scene::Node& camera() const { return *camera_; }
    double time() const { return time_; }
    const graphics::FXFrame& frame() const { return frame_; }
    std::span<const graphics::FXQuad> quads() const { return quads_; }
    // Whether the nebula is due at this frame: every frame in the hangar, every second one in
    // flight.
    bool nebulaDue() const { return hangar_ || index_ % 2 == 0; }

private:
    struct Hulls;
    void buildCommon(const scene::Art& art);
    void buildFighter(const scene::Art& art, const Loadout& build, Weapon mount);
    void buildSwarm(const scene::Art& art);

    std::string name_;
    FixedClock clock_;
    std::unique_ptr<Combat> game_;
    std::unique_ptr<graphics::FlightEffects> effects_;
    std::unique_ptr<graphics::Fittings> fittings_;
    std::unique_ptr<Hulls> hulls_;
    std::shared_ptr<scene::Node> root_;
    std::shared_ptr<scene::Node> camera_;
    std::shared_ptr<scene::Node> sky_;
    std::shared_ptr<scene::Node> fighter_;
    std::shared_ptr<scene::Node> rim_;
    std::vector<graphics::FXQuad> quads_;
    graphics::FXFrame frame_;
    double time_ = 0;
    double startTime_ = 0;
    double grade_ = 0;
    double blend_ = 0;
    int sector_ = 0;
    int index_ = 0;
    bool hangar_ = false;
};

// The whole chain for test scenes, at any size.
class TestFrameRenderer {
public:
    // Reads "flight-room.hdr" for the lighting environment and what RenderPasses::load reads.
    explicit TestFrameRenderer(const scene::Art& art);
    ~TestFrameRenderer();

    // One frame into `destination` (SRGB8_ALPHA8, width × height): the nebula when due, the
    // scene, the quads, bloom and anti-aliasing. False when the frame was skipped.
    bool draw(const TestScene& scene, GLuint destination, int width, int height);
    // The same with other effect quads in place of the scene's.
    bool draw(const TestScene& scene, GLuint destination, int width, int height,
              std::span<const graphics::FXQuad> quads);

    scene::SceneRenderer& sceneRenderer() { return renderer_; }
    graphics::RenderPasses& passes() { return *passes_; }

private:
    scene::SceneRenderer renderer_;
    std::unique_ptr<graphics::RenderPasses> passes_;
};

}  // namespace skerryvale::tools
