/*
 * Evaluates easing curves and keeps the per-view state that animated values need between frames. A
 * frame runs as beginFrame, then the value calls, then endFrame: the first fixes the time and
 * clears the active flag, the calls look up their entry by key, mark it touched and raise the flag
 * while something moves, and the last drops entries left untouched. The entries sit in an
 * open-addressed hash table of fixed size, so lookups during a frame allocate nothing.
 */
#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>

namespace skerryvale::ui {

// Treats the curve as a cubic Bézier from (0,0) to (1,1): finds the parameter u whose x equals t,
// then returns y at u. With x1 = 1/3 and x2 = 2/3, x is simply u. NaN gives 0.
double Curve::at(double t) const {
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    const double cx = 3.0 * x1, bx = 3.0 * (x2 - x1) - cx, ax = 1.0 - cx - bx;
    const double cy = 3.0 * y1, by = 3.0 * (y2 - y1) - cy, ay = 1.0 - cy - by;
    auto sx = [&](double u) { return ((ax * u + bx) * u + cx) * u; };
    auto sy = [&](double u) { return ((ay * u + by) * u + cy) * u; };
    auto dx = [&](double u) { return (3.0 * ax * u + 2.0 * bx) * u + cx; };
    // Newton steps first, then bisection where the slope is too flat to trust.
    double u = t;
    for (int i = 0; i < 8; ++i) {
        double err = sx(u) - t;
        if (std::fabs(err) < 1e-9) return sy(u);
        double d = dx(u);
        if (std::fabs(d) < 1e-7) break;
        u -= err / d;
    }
    // Bisection needs x to rise with u, which holds for x1 and x2 within 0 to 1.
    double lo = 0, hi = 1;
    u = t;
    for (int i = 0; i < 60; ++i) {
        double x = sx(u);
        if (std::fabs(x - t) < 1e-9) break;
        if (x < t)
            lo = u;
        else
            hi = u;
        u = 0.5 * (lo + hi);
    }
    return sy(u);
}

namespace {
constexpr ViewId kTombstone = ~0ull;
}

Animator::Animator(std::size_t capacity) {
    // A power of two lets a mask replace the modulo; a capacity of 100 gives 256 slots.
    std::size_t n = 16;
    while (n < capacity * 2) n *= 2;  // at most half full
    table_.resize(n);
    spare_.resize(n);
    occupied_.reserve(n);
}

void Animator::beginFrame(double now, bool reduceMotion) {
    now_ = std::isfinite(now) ? now : now_;
    reduced_ = reduceMotion;
    active_ = false;
}

void Animator::endFrame() {
    // Entries not asked for this frame are forgotten (their views left the screen). Only the
    // occupied slots are visited; the table is rebuilt when tombstones pile up.
    std::size_t kept = 0;
    for (std::uint32_t slot : occupied_) {
        Entry& e = table_[slot];
        if (e.touched) {
            e.touched = false;
            occupied_[kept++] = slot;
        } else {
            // Not reset to 0, which would cut the probe chain of a key stored further on.
            e.key = kTombstone;
            ++tombstones_;
        }
    }
    occupied_.resize(kept);
    used_ = kept;
    if (tombstones_ > table_.size() / 4) {
        std::fill(spare_.begin(), spare_.end(), Entry{});
        std::size_t mask = spare_.size() - 1;
        for (std::uint32_t& slot : occupied_) {
            const Entry& e = table_[slot];
            std::size_t i = static_cast<std::size_t>(e.key) & mask;
            while (spare_[i].key != 0) i = (i + 1) & mask;
            spare_[i] = e;
            slot = static_cast<std::uint32_t>(i);
        }
        table_.swap(spare_);
        tombstones_ = 0;
    }
}

Animator::Entry& Animator::find(ViewId key, Kind kind, bool& fresh) {
    // 0 marks an empty slot and kTombstone a freed one, so neither can serve as a key.
    if (key == 0 || key == kTombstone) key = 1;
    std::size_t mask = table_.size() - 1;
    std::size_t i = static_cast<std::size_t>(key) & mask;
    std::size_t firstFree = table_.size();
    while (table_[i].key != 0 && table_[i].key != key) {
        // The search goes on past a tombstone, since the key may lie beyond it, but remembers the
        // first for reuse.
        if (table_[i].key == kTombstone && firstFree == table_.size()) firstFree = i;
        i = (i + 1) & mask;
    }
    fresh = false;
    if (table_[i].key == 0) {
        // Live entries plus tombstones stay below half the slots, so the probe loop meets an empty
        // slot. With 16 slots and no tombstones, the eighth entry is refused.
        if (used_ + tombstones_ + 1 >= table_.size() / 2 && firstFree == table_.size()) {
            // Full: this value does not animate this frame (a fixed budget, never grown).
            overflow_ = Entry{};
            overflow_.key = key;
            overflow_.kind = kind;
            fresh = true;
            return overflow_;
        }
        if (firstFree != table_.size()) {
            i = firstFree;
            --tombstones_;
        }
        Entry& e = table_[i];
        e = Entry{};
        e.key = key;
        e.kind = kind;
        e.touched = true;
        ++used_;
        occupied_.push_back(static_cast<std::uint32_t>(i));
        fresh = true;
        return e;
    }
    Entry& e = table_[i];
    // One key holds one kind of state; using it for two kinds in a frame makes each call wipe the
    // other's.
    if (e.kind != kind) {
        e = Entry{};
        e.key = key;
        e.kind = kind;
        fresh = true;
    }
    e.touched = true;
    return e;
}

double Animator::value(ViewId key, double target, Curve curve, double duration, bool evenReduced) {
    bool fresh;
    Entry& e = find(key, Kind::value, fresh);
    if (fresh || (reduced_ && !evenReduced) || !(duration > 0)) {
        e.from = e.to = target;
        e.start = now_;
        e.duration = 0;
        return target;
    }
    auto current = [&] {
        if (!(e.duration > 0)) return e.to;
        double p = (now_ - e.start) / e.duration;
        if (p >= 1) return e.to;
        return e.from + (e.to - e.from) * e.curve.at(p);
    };
    if (target != e.to) {
        // Must come before the other fields change, as current() reads them. A linear move from 0
        // to 100 turned back halfway starts again from 50.
        e.from = current();
        e.to = target;
        e.start = now_;
        e.duration = duration;
        e.curve = curve;
    }
    double v = current();
    if (e.duration > 0 && now_ - e.start < e.duration) active_ = true;
    return v;
}

double Animator::pulse(ViewId key, double from, double to, double half, Curve curve,
                       std::uint64_t restart) {
    bool fresh;
    Entry& e = find(key, Kind::pulse, fresh);
    if (fresh || e.token != restart) {
        e.start = now_;
        e.token = restart;
    }
    if (reduced_ || !(half > 0)) return to;
    active_ = true;
    double t = std::max(0.0, now_ - e.start);
    double cycles = std::floor(t / half);
    double frac = (t - cycles * half) / half;
    double eased = curve.at(frac);
    // With a half of 0.5 s, 0.6 s in is cycle 1 at a fraction of 0.2: on the way back, so a linear
    // pulse from 0 to 10 gives 8.
    bool rising = std::fmod(cycles, 2.0) == 0.0;
    return rising ? from + (to - from) * eased : to + (from - to) * eased;
}

double Animator::keyframes(ViewId key, std::span<const Keyframe> frames, std::uint64_t restart) {
    if (frames.empty()) return 0;
    bool fresh;
    Entry& e = find(key, Kind::keyframes, fresh);
    if (fresh || e.token != restart) {
        e.start = now_;
        e.token = restart;
    }
    double cycle = frames.back().time;
    if (reduced_ || !(cycle > 0)) return frames.front().value;
    active_ = true;
    // Loops over the last frame's time; the search relies on times rising from 0. Values 0, 10, 0
    // at 0, 1 and 2 s give 5 after 2.5 s.
    double t = std::fmod(std::max(0.0, now_ - e.start), cycle);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const Keyframe& a = frames[i - 1];
        const Keyframe& b = frames[i];
        if (t < b.time) {
            double span = b.time - a.time;
            return span > 0 ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
        }
    }
    return frames.back().value;
}

double Animator::run(ViewId key, std::uint64_t trigger, double duration, bool onAppear) {
    bool fresh;
    Entry& e = find(key, Kind::run, fresh);
    if (fresh) {
        e.token = trigger;
        // A start far in the past makes a run that should not play on appearing count as finished.
        e.start = onAppear ? now_ : -1e300;
    } else if (e.token != trigger) {
        e.token = trigger;
        e.start = now_;
    }
    // Checked after the token is stored, so a trigger seen under reduced motion does not start
    // over once motion returns.
    if (reduced_ || !(duration > 0)) return 1;
    double p = (now_ - e.start) / duration;
    if (p >= 1) return 1;
    active_ = true;
    return std::max(0.0, p);
}

}  // namespace skerryvale::ui
