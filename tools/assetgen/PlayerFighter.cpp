/*
 * Assembles a posed fighter node from a hull clone and freshly built fittings, then runs the
 * fittings' animation forward so the result can be drawn as a still.
 */
#include "assetgen/PlayerFighter.h"

#include "assetgen/Geometry.h"

namespace skerryvale::assetgen {

std::shared_ptr<scene::Node> playerFighter(const scene::Node& hull, graphics::Fittings& fittings,
                                           const Loadout& build) {
    // The build must have at least one mount, as front() on an empty list is undefined.
    const Weapon mount = build.mounts().front();
    auto fighter = scene::Node::make("fighter");
    fighter->setScale(static_cast<float>(build.scale()));
    fighter->setEulerAngles({0, 0, static_cast<float>(-kPi / 2)});
    auto mesh = scene::Node::make("fighter mesh");
    mesh->setScale(22.0f);
    mesh->addChild(hull.clone());
    fighter->addChild(mesh);
    auto gear = scene::Node::make("gear");
    gear->addChild(fittings.model("gear", build, mount));
    gear->addChild(fittings.model("chassis", build, mount));
    fighter->addChild(gear);
    // Thirty steps of 0.1, at times 0 to 2.9, run after both parts have been built.
    for (int frame = 0; frame < 30; ++frame) fittings.tick(frame * 0.1, 0.1, false);  // plates out
    return fighter;
}

}  // namespace skerryvale::assetgen
