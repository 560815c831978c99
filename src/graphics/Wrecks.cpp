/*
 * Turns pieces of a broken ship into short-lived scene nodes that drift, spin, burn and shed slag.
 * A spawn takes an idle node from the pool of its fragment, or has a new one made, hangs it under
 * the root and records its motion in live_. Advancing moves the records and hands the nodes of
 * expired ones back to the pools, and clearing does so for all at once. Pools are keyed by the
 * fragment's address, so a fragment must stay in place while its pool is in use.
 */
#include "graphics/Wrecks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/FlightEffects.h"
#include "graphics/Fracture.h"

namespace skerryvale::graphics {

using scene::Mat4;
using scene::Node;
using scene::Quat;
using scene::Vec3f;

namespace {

// Burn values on every material below a pooled node (its geometry sits in its children).
void rekey(Node& node, const scene::Burn& burn) {
    if (node.geometry) {
        for (const auto& material : node.geometry->materials) {
            // The material is changed in place, so another node sharing it would restart its burn
            // too.
            if (material) material->burn = burn;
        }
    }
    for (const auto& child : node.children()) rekey(*child, burn);
}

Quat quatFromRotation(const float r[3][3]) {
    // r[row][column] of a pure rotation; the largest of the four candidates keeps precision.
    const float trace = r[0][0] + r[1][1] + r[2][2];
    Quat q;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1) * 2;
        // A quarter turn about z has trace 1, so s is 2.83 and both z and w come out as 0.707.
        // Near a half turn s would approach zero here, which is why the other branches divide by a
        // larger component.
        q = {(r[2][1] - r[1][2]) / s, (r[0][2] - r[2][0]) / s, (r[1][0] - r[0][1]) / s, s / 4};
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        const float s = std::sqrt(1 + r[0][0] - r[1][1] - r[2][2]) * 2;
        q = {s / 4, (r[0][1] + r[1][0]) / s, (r[0][2] + r[2][0]) / s, (r[2][1] - r[1][2]) / s};
    } else if (r[1][1] > r[2][2]) {
        const float s = std::sqrt(1 + r[1][1] - r[0][0] - r[2][2]) * 2;
        q = {(r[0][1] + r[1][0]) / s, s / 4, (r[1][2] + r[2][1]) / s, (r[0][2] - r[2][0]) / s};
    } else {
        const float s = std::sqrt(1 + r[2][2] - r[0][0] - r[1][1]) * 2;
        q = {(r[0][2] + r[2][0]) / s, (r[1][2] + r[2][1]) / s, s / 4, (r[1][0] - r[0][1]) / s};
    }
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Written as a negation so that a NaN length also ends in the default orientation.
    if (!(length > 0)) return {};
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

}  // namespace

// Splits m into translation, rotation and scale. Column lengths are never negative and shear has
// no place in the three, so m must hold neither mirroring nor shear.
void placeNode(Node& node, const Mat4& m) {
    Vec3f scale;
    float r[3][3];
    for (int c = 0; c < 3; ++c) {
        const Vec3f column{m.at(0, c), m.at(1, c), m.at(2, c)};
        const float length = std::sqrt(scene::dot(column, column));
        (c == 0 ? scale.x : c == 1 ? scale.y : scale.z) = length;
        // A column of zero length stays zero instead of turning into infinities.
        const float inverse = length > 0 ? 1 / length : 0;
        r[0][c] = column.x * inverse;
        r[1][c] = column.y * inverse;
        r[2][c] = column.z * inverse;
    }
    node.setPosition({m.at(0, 3), m.at(1, 3), m.at(2, 3)});
    node.setOrientation(quatFromRotation(r));
    node.setScale(scale);
}

Wrecks::Wrecks() {
    live_.reserve(kMaxLive);
}

void Wrecks::preparePool(const Node& fragment, std::vector<std::shared_ptr<Node>> nodes) {
    pools_[&fragment] = std::move(nodes);
}

const std::vector<std::shared_ptr<Node>>* Wrecks::pool(const Node& fragment) const {
    const auto it = pools_.find(&fragment);
    return it == pools_.end() ? nullptr : &it->second;
}

std::size_t Wrecks::budget(std::size_t pieces, bool reduced) const {
    // The sizes are unsigned, so a full list must be caught before the subtraction, which would
    // wrap. With two places left, an unreduced request for 5 pieces gets 2.
    const std::size_t available = live_.size() >= kMaxLive ? 0 : kMaxLive - live_.size();
    return std::min(reduced ? std::min(kReducedPieces, pieces) : pieces, available);
}

// Does not check kMaxLive itself: the caller asks budget first, which also keeps live_ within its
// reserved room.
void Wrecks::spawn(const Node& piece, bool fragment, const Mat4& transform, bool fighter,
                   double time, FlightRandom& rng, Node& root) {
    Wreck wreck;
    wreck.life = 1.1 + 1.9 * rng.unit();
    const scene::Burn burn{static_cast<float>(time), static_cast<float>(wreck.life)};
    if (fragment) {
        // Set even when the pool turns out empty, so that a new copy joins the pool when it
        // retires. Other pieces keep a null source and are released.
        wreck.source = &piece;
        auto it = pools_.find(&piece);
        if (it != pools_.end() && !it->second.empty()) {
            wreck.node = std::move(it->second.back());
            it->second.pop_back();
            // A pooled node still carries the burn times of its previous life.
            rekey(*wreck.node, burn);
        }
    }
    if (!wreck.node) {
        wreck.node = Fracture::section(piece, time, wreck.life);
        ++copiesMade_;
        // Room in the pool for the new node now, so that its retirement does not allocate.
        if (fragment) {
            auto& pool = pools_[&piece];
            pool.reserve(pool.capacity() + 1);
        }
    }
    placeNode(*wreck.node, transform);
    root.addChild(wreck.node);

    // Separate declarations fix the order of the draws, which calls inside one argument list would
    // not, so a given random sequence gives the same wreck.
    const double u1 = rng.unit(), u2 = rng.unit(), u3 = rng.unit();
    const double u4 = rng.unit(), u5 = rng.unit(), u6 = rng.unit();
    // A draw of 0.5 gives 230 for a fighter and 135 for others.
    const double speed = fighter ? 110 + 240 * u1 : 65 + 140 * u1;
    const double a = 2 * std::numbers::pi * u2;
    wreck.v = {static_cast<float>(speed * std::cos(a)), static_cast<float>(speed * std::sin(a)),
               static_cast<float>(100 * (u3 - 0.3))};
    wreck.spin = {static_cast<float>((u4 - 0.5) * 5), static_cast<float>((u5 - 0.5) * 5),
                  static_cast<float>((u6 - 0.5) * 5)};
    live_.push_back(std::move(wreck));
}

void Wrecks::advance(double dt, bool reduced, FlightEffects& effects) {
    // The clock starts over every 1/35 s whether or not slag may fall, so turning reduce motion
    // off releases no burst at once.
    slagClock_ += dt;
    bool slagDue = false;
    if (slagClock_ > kSlagInterval) {
        slagDue = !reduced;
        slagClock_ = 0;
    }
    const float step = static_cast<float>(dt);
    // The exponential makes the slowdown independent of how time is cut into steps: after one
    // second 58 % of the speed is left.
    const float damping = static_cast<float>(std::exp(-0.55 * dt));
    int emissions = 0;
    // Runs from the back because an expired entry is replaced by the last one, which this pass has
    // already advanced. A forward loop would skip it.
    for (std::size_t k = live_.size(); k-- > 0;) {
        Wreck& w = live_[k];
        w.age += dt;
        if (w.age >= w.life) {
            retire(w);
            // For the last entry w is live_.back() itself, and the test avoids moving it onto
            // itself.
            if (k + 1 != live_.size()) w = std::move(live_.back());
            live_.pop_back();
            continue;
        }
        Node& node = *w.node;
        const Vec3f p = node.position() + w.v * step;
        node.setPosition(p);
        node.setEulerAngles(node.eulerAngles() + w.spin * step);
        // Copied before damping, so the slag answers to the speed that moved the piece in this
        // step.
        const Vec3f v = w.v;
        w.v = w.v * damping;
        // The scene origin maps to (800, 450). The y velocity keeps a plus sign because the
        // flipped axis already reverses it.
        if (slagDue && emissions < kMaxSlagPerFrame) {
            // Against the piece's motion, in playfield terms (y down).
            effects.slag({static_cast<double>(p.x) + 800, 450 - static_cast<double>(p.y)},
                         {-0.2 * static_cast<double>(v.x), 0.2 * static_cast<double>(v.y)},
                         static_cast<double>(p.z));
            ++emissions;
        }
    }
}

void Wrecks::retire(Wreck& wreck) {
    // Must come before the move below, which leaves wreck.node null.
    wreck.node->removeFromParent();
    if (wreck.source != nullptr) pools_[wreck.source].push_back(std::move(wreck.node));
    wreck.node.reset();
}

void Wrecks::clear() {
    // Retiring leaves live_ itself untouched, so the loop can run over it and the emptied records
    // go afterwards.
    for (Wreck& w : live_) retire(w);
    live_.clear();
}

}  // namespace skerryvale::graphics
