/*
 * Duplicates node trees with separate materials and computes the burn that eats them away. section
 * stores start and duration in each copied material; burnLevel turns them and the current time
 * into a rising threshold, and burnDiscards compares it with noise fixed to the model point, so a
 * discarded point stays discarded as time advances.
 */
#include "graphics/Fracture.h"

#include <algorithm>
#include <cmath>

namespace skerryvale::graphics::Fracture {

using scene::Material;
using scene::Node;
using scene::Vec3f;

std::shared_ptr<Node> copy(const Node& node, const std::function<void(Material&)>& configure) {
    std::shared_ptr<Node> c = node.clone();
    c->visit([&configure](Node& n) {
        if (!n.geometry) return;
        std::shared_ptr<scene::Geometry> geometry = n.geometry->copy();
        for (auto& material : geometry->materials) {
            // A null entry keeps its slot, so later materials keep their positions.
            if (!material) continue;
            material = material->copy();
            if (configure) configure(*material);
        }
        n.geometry = std::move(geometry);
    });
    return c;
}

std::shared_ptr<Node> section(const Node& node, double start, double duration) {
    scene::Burn burn{static_cast<float>(start), static_cast<float>(duration)};
    return copy(node, [burn](Material& m) {
        m.roughness = 0.7f;
        m.burn = burn;
    });
}

float burnLevel(double time, const scene::Burn& burn) {
    double progress;
    if (burn.duration > 0) {
        progress = std::clamp((time - burn.start) / burn.duration, 0.0, 1.0);
    } else {
        progress = time >= burn.start ? 1.0 : 0.0;
    }
    // A NaN passes through clamp; as progress 0 it gives level -0.05, below any noise value, so
    // nothing is discarded.
    if (std::isnan(progress)) progress = 0;
    return static_cast<float>(std::pow(progress, 1.6) * 1.12 - 0.05);
}

namespace {

float fraction(float x) {
    return x - std::floor(x);
}
float hash(float x) {
    return fraction(std::sin(x) * 43758.5f);
}
float mix(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

float burnNoise(Vec3f p) {
    Vec3f i{std::floor(p.x), std::floor(p.y), std::floor(p.z)};
    Vec3f f = p - i;
    f = {f.x * f.x * (3 - 2 * f.x), f.y * f.y * (3 - 2 * f.y), f.z * f.z * (3 - 2 * f.z)};
    // Lattice corners are numbered in steps of 1, 57 and 113 along x, y and z, so the far corner
    // is n + 171.
    float n = i.x + i.y * 57 + i.z * 113;
    float lower = mix(mix(hash(n), hash(n + 1), f.x), mix(hash(n + 57), hash(n + 58), f.x), f.y);
    float upper =
        mix(mix(hash(n + 113), hash(n + 114), f.x), mix(hash(n + 170), hash(n + 171), f.x), f.y);
    return mix(lower, upper, f.z);
}

Vec3f burnRim(float noise, float level) {
    // With noise 0.075 above level, x and edge are both 0.5, giving {4, 0.8, 0.05}; from 0.15
    // above, the glow is zero.
    float x = std::clamp((noise - level) / 0.15f, 0.0f, 1.0f);
    float edge = 1 - x * x * (3 - 2 * x);
    return Vec3f{8, 1.6f, 0.1f} * edge;
}

bool burnDiscards(Vec3f modelPoint, double time, const scene::Burn& burn) {
    return burnNoise(modelPoint * 14.0f) < burnLevel(time, burn);
}

}  // namespace skerryvale::graphics::Fracture
