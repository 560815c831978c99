#pragma once
// The scene's picture of one live enemy: `root` placed at the enemy's position, `body` turned
// and scaled to follow it (holding a clone of the hull's intact model), and `aura` with the
// glowing decorations of swarm members (a pair of crystals) and elites (a halo and markers).
//
// Decorations are fixed when the hull is built; update() writes transforms only. A tree whose
// owner no longer shows its enemy can be given to a later enemy of the same look (reuse()), so
// that a steady flight makes no new trees.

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

    // Whether reuse() can turn this tree into what AlienHull(enemy, model) would build for the
    // same model: the same hull kind and the same decorations (swarm crystal colour, elite kind).
    bool fits(const Enemy& enemy) const;
    // Turns a tree that fits the enemy into a fresh one for it: its radius placed, every
    // transform back to the state after construction.
    void reuse(const Enemy& enemy);

    Hull hull() const { return hull_; }
    const std::shared_ptr<scene::Node>& root() const { return root_; }
    const std::shared_ptr<scene::Node>& body() const { return body_; }
    const std::shared_ptr<scene::Node>& aura() const { return aura_; }

    // The regular octahedron of the crystals and markers: 8 flat triangles, 24 vertices, no
    // material. Made once and never changed; every decoration copies it to own its material.
    static std::shared_ptr<const scene::Geometry> crystal();

private:
    std::shared_ptr<scene::Node> decoration(const scene::Geometry& geometry, scene::Color color,
                                            float intensity);
    // Positions and scales of the decorations for the current radius.
    void placeDecorations();

    std::shared_ptr<scene::Node> root_;
    std::shared_ptr<scene::Node> body_;
    std::shared_ptr<scene::Node> aura_;
    Hull hull_ = Hull::manta;
    double radius_ = 0;
    bool swarm_ = false;
    bool evenFormation_ = true;
    std::optional<Elite> elite_;
};

}  // namespace skerryvale::graphics
