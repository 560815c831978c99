#pragma once
// The arena's test fixture: the build tree's generated assets, loaded once and shared (the
// arena only clones and copies the models it is given), with hull models that a test replaces
// by plain ones of a chosen number of fragment templates; and a simulation to mirror.

#include <memory>

#include "engine/Clock.h"
#include "engine/Combat.h"
#include "graphics/Arena.h"
#include "graphics/ArenaAssets.h"
#include "platform/scene/Art.h"

namespace skerryvale::testing {

inline const graphics::ArenaAssets& generatedAssets() {
    static const graphics::ArenaAssets assets =
        graphics::ArenaAssets::load(scene::Art::forExecutable());
    return assets;
}

// A model of `count` fragment templates, each a container at (i, 0, 0) holding one empty
// triangle geometry with a material of its own.
inline graphics::HullAsset plainModel(std::size_t count) {
    graphics::HullAsset asset;
    asset.intact = scene::Node::make("intact");
    auto ship = scene::Node::make("ship");
    ship->geometry = std::make_shared<scene::Geometry>();
    asset.intact->addChild(ship);
    for (std::size_t i = 0; i < count; ++i) {
        auto fragment = scene::Node::make("fragment");
        fragment->setPosition({static_cast<float>(i), 0, 0});
        auto part = scene::Node::make("part");
        part->geometry = std::make_shared<scene::Geometry>();
        part->geometry->materials = {std::make_shared<scene::Material>()};
        fragment->addChild(part);
        asset.fragments.push_back(fragment);
    }
    return asset;
}

struct ArenaRig {
    FixedClock clock{Date{1773014400.0}};
    Combat game{Campaign{}, clock};
    std::unique_ptr<graphics::Arena> arena;

    explicit ArenaRig(graphics::ArenaAssets assets = generatedAssets(), bool reduced = false)
        : arena(std::make_unique<graphics::Arena>(std::move(assets), reduced)) {
        arena->endWarmUp();
    }

    // A flight in `wave`, nothing on the field.
    Combat& fly(std::int64_t wave = 1) {
        game.phase = Phase::flight;
        game.campaign.wave = wave;
        game.enemies.clear();
        game.immunity = 0;
        game.respawn = 0;
        return game;
    }

    Enemy& add(Hull hull, Point p, double radius = 20) {
        Enemy e;
        e.id = static_cast<std::int64_t>(game.enemies.size()) + 1;
        e.hull = hull;
        e.radius = radius;
        e.maxHP = 10;
        e.hp = 10;
        e.p = p;
        game.enemies.push_back(e);
        return game.enemies.back();
    }
};

}  // namespace skerryvale::testing
