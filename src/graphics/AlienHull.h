#pragma once
// The scene's picture of one live enemy: `root` placed at the enemy's position, `body` turned
// and scaled to follow it (holding a clone of the hull's intact model), and `aura` with the
// glowing decorations of swarm members (a pair of crystals) and elites (a halo and markers).
//
// Decorations are fixed when the hull is built; update() writes transforms only.

#include <memory>
#include <optional>

#include "engine/FlightRecords.h"
#include "platform/scene/Node.h"

namespace skerryvale::graphics {

class AlienHull {
public:
    AlienHull(const Enemy& enemy, const scene::Node& model);

    // sceneTime: the scene clock; flightTime: the run's elapsed seconds; lastHit: the scene
    // time of the latest hit on this enemy, if any.
    void update(const Enemy& enemy, double sceneTime, double flightTime,
                std::optional<double> lastHit);

    const std::shared_ptr<scene::Node>& root() const { return root_; }
    const std::shared_ptr<scene::Node>& body() const { return body_; }
    const std::shared_ptr<scene::Node>& aura() const { return aura_; }

    // The regular octahedron of the crystals and markers: 8 flat triangles, 24 vertices, no
    // material. Made once and never changed; every decoration copies it to own its material.
    static std::shared_ptr<const scene::Geometry> crystal();

private:
    std::shared_ptr<scene::Node> decoration(const scene::Geometry& geometry, scene::Color color,
                                            float intensity);

    std::shared_ptr<scene::Node> root_;
    std::shared_ptr<scene::Node> body_;
    std::shared_ptr<scene::Node> aura_;
    double radius_ = 0;
    bool swarm_ = false;
    std::optional<Elite> elite_;
};

}  // namespace skerryvale::graphics
