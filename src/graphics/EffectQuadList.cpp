#include "graphics/EffectQuadList.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace skerryvale::graphics {

EffectQuadList::EffectQuadList() {
    quads_.reserve(kBuildCapacity);
    roles_.reserve(kBuildCapacity);
    order_.reserve(kBuildCapacity);
    scratch_.reserve(kBuildCapacity);
    dropped_.reserve(kBuildCapacity);
    bucket_.reserve(kBuildCapacity);
}

void EffectQuadList::clear() {
    quads_.clear();
    roles_.clear();
    refused_ = 0;
}

namespace {

// The lanes as floats; false when one of them is not finite as a float (a double too large for a
// float counts as not finite).
bool toFloat4(QuadLanes lanes, Float4& out) {
    out = {static_cast<float>(lanes.x), static_cast<float>(lanes.y), static_cast<float>(lanes.z),
           static_cast<float>(lanes.w)};
    return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z) &&
           std::isfinite(out.w);
}

}  // namespace

bool EffectQuadList::add(QuadRole role, QuadLanes frame, QuadLanes tint, QuadParameters parameters,
                         QuadLanes layer) {
    FXQuad q;
    const bool finite =
        toFloat4(frame, q.frame) && toFloat4(tint, q.tint) &&
        toFloat4({parameters.angle, static_cast<double>(rawValue(parameters.program)), parameters.a,
                  parameters.b},
                 q.parameters) &&
        toFloat4(layer, q.layer);
    if (!finite || quads_.size() >= kBuildCapacity) {
        ++refused_;
        return false;
    }
    quads_.push_back(q);
    roles_.push_back(role);
    return true;
}

void EffectQuadList::finish() {
    const std::size_t n = quads_.size();
    if (!sortByBuckets()) {
        order_.clear();
        for (std::size_t i = 0; i < n; ++i) {
            order_.push_back({quads_[i].layer.z, static_cast<std::uint32_t>(i)});
        }
        // Keys are finite (add refuses anything else) and indices unique, so this order is
        // total and equals a stable sort by key.
        std::sort(order_.begin(), order_.end(), [](const Entry& a, const Entry& b) {
            return a.key < b.key || (a.key == b.key && a.index < b.index);
        });
    }

    if (n > kCapacity) {
        dropped_.assign(n, 0);
        std::array<std::size_t, kQuadRoleCount> count{};
        for (QuadRole r : roles_) ++count[static_cast<std::size_t>(r)];
        std::size_t excess = n - kCapacity;
        for (int role = 0; role < kQuadRoleCount && excess > 0; ++role) {
            std::size_t drop = std::min(excess, count[static_cast<std::size_t>(role)]);
            excess -= drop;
            // The highest keys of the role first, the last added among equals.
            for (std::size_t j = n; j-- > 0 && drop > 0;) {
                const std::uint32_t i = order_[j].index;
                if (static_cast<int>(roles_[i]) == role) {
                    dropped_[i] = 1;
                    --drop;
                }
            }
        }
    }

    scratch_.clear();
    for (const Entry& e : order_) {
        if (n > kCapacity && dropped_[e.index]) continue;
        scratch_.push_back(quads_[e.index]);
    }
    quads_.swap(scratch_);
    roles_.clear();
}

bool EffectQuadList::sortByBuckets() {
    // A frame uses a handful of distinct sort keys, each for long stretches of quads: count the
    // quads per key and place them in key order, each key's quads in build order.
    std::size_t keys = 0;
    std::size_t last = 0;
    std::size_t before = 0;  // the bucket used before `last`: bolt lines alternate two keys
    bucket_.clear();
    for (const FXQuad& q : quads_) {
        const float key = q.layer.z;
        if (keys == 0 || keyOf_[last] != key) {
            std::size_t b = before;
            if (keys == 0 || keyOf_[b] != key) {
                b = 0;
                while (b < keys && keyOf_[b] != key) ++b;
                if (b == keys) {
                    if (keys == kMaxBuckets) return false;
                    keyOf_[keys++] = key;
                }
            }
            before = last;
            last = b;
        }
        bucket_.push_back(static_cast<std::uint8_t>(last));
    }
    // The rank of each key among the distinct keys, and where its quads start.
    std::array<std::uint8_t, kMaxBuckets> rank{};
    for (std::size_t a = 0; a < keys; ++a) {
        std::size_t r = 0;
        for (std::size_t b = 0; b < keys; ++b) r += keyOf_[b] < keyOf_[a] ? 1 : 0;
        rank[a] = static_cast<std::uint8_t>(r);
    }
    std::array<std::uint32_t, kMaxBuckets + 1> start{};
    for (std::uint8_t b : bucket_) ++start[rank[b] + 1u];
    for (std::size_t r = 0; r < keys; ++r) start[r + 1] += start[r];
    order_.resize(quads_.size());
    for (std::size_t i = 0; i < quads_.size(); ++i) {
        const std::uint8_t b = bucket_[i];
        order_[start[rank[b]]++] = {keyOf_[b], static_cast<std::uint32_t>(i)};
    }
    return true;
}

}  // namespace skerryvale::graphics
