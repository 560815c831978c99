/*
 * Builds a small scene tree for an enemy and then moves it by writing transforms. Construction
 * clones the model, adds the decorations and hands them to placeDecorations(), which finds them
 * again by their position in the aura's child list. Per frame, update() works from absolute times
 * rather than accumulated angles, so it keeps no animation state. For recycling, fits() must have
 * accepted the enemy before reuse() is called, because reuse() changes neither materials nor the
 * number of decorations.
 */
#include "graphics/AlienHull.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/scene/Shapes.h"

namespace skerryvale::graphics {

using scene::Color;
using scene::Geometry;
using scene::Node;
using scene::Quat;
using scene::Vec3f;

namespace {

constexpr double pi = std::numbers::pi;

struct EliteLook {
    std::uint32_t color;
    double halo;  // × radius
    int markers;
    double spread;
    bool boxMarkers;
    Vec3f markerScale;
    double spin;  // rad/s about Z
};

EliteLook lookOf(Elite elite) {
    switch (elite) {
        case Elite::sentinel:
            return {0xFFC85C, 0.62, 3, 0.7, true, {6, 6, 3}, 0.8};
        case Elite::lancer:
            return {0xFF4FC8, 0.62, 2, 0.7, false, {4, 12, 4}, 1.7};
        case Elite::warden:
            return {0x65FF9A, 0.72, 4, 1.2, false, {4, 6, 4}, -0.65};
    }
    // Reached only by a value outside the three enumerators; it still gives two markers, which the
    // spacing in placeDecorations() needs.
    return {0xFFFFFF, 0.62, 2, 0.7, false, {4, 6, 4}, 0};
}

std::shared_ptr<const Geometry> buildCrystal() {
    const Vec3f e[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    const Vec3f top{0, 0, 1}, bottom{0, 0, -1};
    std::vector<float> positions, normals;
    auto triangle = [&](Vec3f a, Vec3f b, Vec3f c) {
        // The cross product gives an outward normal only for this winding: (1,0,0), (0,1,0), top
        // yields the direction (1,1,1). The lower faces therefore swap their two equator points.
        Vec3f n = scene::normalize(scene::cross(b - a, c - a));
        for (Vec3f v : {a, b, c}) {
            positions.insert(positions.end(), {v.x, v.y, v.z});
            normals.insert(normals.end(), {n.x, n.y, n.z});
        }
    };
    for (int i = 0; i < 4; ++i) {
        triangle(e[i], e[(i + 1) % 4], top);
        triangle(e[(i + 1) % 4], e[i], bottom);
    }
    // Corners are not shared, since neighbouring faces need different normals at the same point;
    // the indices simply count 0 to 23.
    std::vector<std::uint16_t> indices(24);
    for (std::uint16_t i = 0; i < 24; ++i) indices[i] = i;
    return scene::makeGeometry(positions, normals, {}, indices);
}

}  // namespace

std::shared_ptr<const Geometry> AlienHull::crystal() {
    static const std::shared_ptr<const Geometry> shared = buildCrystal();
    return shared;
}

std::shared_ptr<Node> AlienHull::decoration(const Geometry& geometry, Color color,
                                            float intensity) {
    // The copy keeps this node's material separate, so changing it cannot recolour the shared
    // crystal or another hull.
    std::shared_ptr<Geometry> own = geometry.copy();
    auto material = std::make_shared<scene::Material>();
    material->lightingModel = scene::LightingModel::physicallyBased;
    material->diffuse.setColor(color);
    material->emission.setColor(color);
    material->emission.intensity = intensity;
    material->metalness = 0.55f;
    material->roughness = 0.22f;
    own->materials = {std::move(material)};
    std::shared_ptr<Node> node = Node::make();
    node->geometry = std::move(own);
    aura_->addChild(node);
    return node;
}

AlienHull::AlienHull(const Enemy& enemy, const Node& model)
    : root_(Node::make()),
      body_(Node::make()),
      aura_(Node::make()),
      hull_(enemy.hull),
      radius_(enemy.radius),
      swarm_(enemy.swarm),
      evenFormation_(enemy.formation % 2 == 0),
      elite_(enemy.elite) {
    root_->addChild(body_);
    body_->addChild(model.clone());
    root_->addChild(aura_);

    // The aura's children, in this order: the swarm's two crystals, the elite's halo, then its
    // markers; placeDecorations() relies on it.
    if (swarm_) {
        const Color color =
            evenFormation_ ? Color{0.15f, 1.25f, 2.8f, 1} : Color{2.8f, 0.78f, 0.12f, 1};
        for (int side = 0; side < 2; ++side) {
            std::shared_ptr<Node> n = decoration(*crystal(), color, 0);
            // Constant lighting shows the diffuse colour without shading, so these crystals glow
            // although their emission intensity is 0.
            n->geometry->materials[0]->lightingModel = scene::LightingModel::constant;
        }
    }
    if (elite_) {
        const EliteLook look = lookOf(*elite_);
        const Color color = Color::fromSRGB(look.color);
        std::shared_ptr<Node> halo = decoration(*scene::makeTorus(1, 0.095f, 24, 6), color, 2.8f);
        // Set once here: placeDecorations() rewrites the halo's position and scale but not its
        // angles, so the turn survives reuse().
        halo->setEulerAngles({static_cast<float>(pi / 2), 0, 0});
        for (int i = 0; i < look.markers; ++i) {
            std::shared_ptr<const Geometry> shape =
                look.boxMarkers ? scene::makeBox(1, 1, 1) : crystal();
            decoration(*shape, color, 2.8f);
        }
    }
    placeDecorations();
}

void AlienHull::placeDecorations() {
    const double r = radius_;
    const auto& nodes = aura_->children();
    std::size_t next = 0;
    if (swarm_) {
        for (int side : {-1, 1}) {
            Node& n = *nodes[next++];
            n.setPosition({static_cast<float>(0.34 * r), static_cast<float>(side * 0.4 * r), 12});
            // The floor of 1.4 takes over below a radius of about 10.8: radius 10 would give 1.3,
            // while radius 20 gives 2.6.
            n.setScale(static_cast<float>(std::max(0.13 * r, 1.4)));
        }
    }
    if (elite_) {
        const EliteLook look = lookOf(*elite_);
        Node& halo = *nodes[next++];
        halo.setPosition({0, 0, 11});
        halo.setScale(static_cast<float>(look.halo * r));
        const int n = look.markers;
        for (int i = 0; i < n; ++i) {
            // Spreads the markers evenly over an arc centred on +Y. Three markers with spread 0.7
            // get about -1.1, 0 and 1.1 rad; at radius 30 they sit near (-18.2, 7.6), (0, 16.8)
            // and (18.2, 7.6). A single marker would divide 0 by 0, so a look needs at least two.
            const double b = (static_cast<double>(i) / (n - 1) - 0.5) * pi * look.spread;
            Node& m = *nodes[next++];
            m.setPosition({static_cast<float>(r * std::sin(b) * 0.68),
                           static_cast<float>(r * std::cos(b) * 0.56), 13});
            m.setScale(look.markerScale);
            // Turning by -b aims the marker's own Y axis along (sin b, cos b).
            m.setEulerAngles({0, 0, static_cast<float>(-b)});
        }
    }
}

bool AlienHull::fits(const Enemy& enemy) const {
    // Formation parity only picks the crystal colour, so it is compared for swarm members alone.
    // The radius is left out because reuse() can change it.
    return enemy.hull == hull_ && enemy.swarm == swarm_ && enemy.elite == elite_ &&
           (!swarm_ || (enemy.formation % 2 == 0) == evenFormation_);
}

void AlienHull::reuse(const Enemy& enemy) {
    radius_ = enemy.radius;
    // Clears the aura's old spin on both axes; update() writes only one of them and keeps what it
    // reads for the others.
    for (Node* n : {root_.get(), body_.get(), aura_.get()}) {
        n->setPosition({});
        n->setOrientation({});
        n->setScale(1.0f);
    }
    placeDecorations();
}

void AlienHull::update(const Enemy& enemy, double sceneTime, double flightTime,
                       std::optional<double> lastHit) {
    const double phase = static_cast<double>(enemy.id);
    root_->setPosition(
        {static_cast<float>(enemy.p.x - 800), static_cast<float>(450 - enemy.p.y), 5});

    // A hit swells the body by 6%, fading linearly over 0.12 s: 0.06 s after it, k is 0.5 and the
    // scale 1.03 times the radius. With no hit, -1 puts it far enough back for k to be negative
    // from time 0 on. The negated test also turns NaN into 0.
    double k = 1 - (sceneTime - lastHit.value_or(-1.0)) / 0.12;
    if (!(k > 0)) k = 0;
    body_->setScale(static_cast<float>(radius_ * (1 + 0.06 * k)));

    double tilt = 0.18 + 0.08 * std::sin(flightTime + phase);
    double bank, heading;
    if (isBoss(enemy.hull)) {
        bank = 0.16 * std::sin(2 * enemy.age + phase);
        heading = pi / 2 + 0.06 * std::sin(0.5 * enemy.age);
    } else {
        double v = enemy.velocityY / 230;
        // std::clamp would pass NaN through, so it is caught first. The limit of 0.5 rad is
        // reached at a vertical speed of 115.
        bank = std::isnan(v) ? 0.0 : std::clamp(v, -0.5, 0.5);
        heading = pi / 2 + 0.1 * std::sin(1.6 * enemy.age + enemy.offset);
    }
    // The rightmost turn acts first: tilt about X, then bank about Y, then heading about Z.
    body_->setOrientation(Quat::axisAngle({0, 0, 1}, static_cast<float>(heading)) *
                          Quat::axisAngle({0, 1, 0}, static_cast<float>(bank)) *
                          Quat::axisAngle({1, 0, 0}, static_cast<float>(tilt)));

    // Elite comes first, so an elite swarm member spins about Z with its crystals carried along.
    if (elite_) {
        Vec3f e = aura_->eulerAngles();
        e.z = static_cast<float>(sceneTime * lookOf(*elite_).spin);
        aura_->setEulerAngles(e);
        aura_->setScale(static_cast<float>(1 + 0.035 * std::sin(3 * sceneTime + phase)));
    } else if (swarm_) {
        Vec3f e = aura_->eulerAngles();
        e.x = static_cast<float>(-3.4 * sceneTime);
        aura_->setEulerAngles(e);
        aura_->setScale(static_cast<float>(0.9 + 0.12 * std::sin(11 * sceneTime + phase)));
    }
}

}  // namespace skerryvale::graphics
