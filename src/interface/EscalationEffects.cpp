/*
 * Turns the state of the fight into a few discrete screen signals, once per update. Each update
 * builds a fresh EscalationState from the game, carries over only the pop count, and hands it to
 * publish, which raises the revision only on a difference. The shield peak and the pop's remaining
 * hold live outside that state, so they can change without a new revision.
 */
#include "interface/EscalationEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/Combat.h"
#include "engine/Numerics.h"

namespace skerryvale {

namespace {

// Hostile rounds this close to a fighter that never had shields sound the critical warning.
constexpr double kThreatRadiusSquared = 180.0 * 180.0;
constexpr double kPopHold = 0.4;
constexpr double kBossAlertSeconds = 3.2;

bool comboPhase(Phase phase) {
    return phase == Phase::flight || phase == Phase::paused || phase == Phase::workshop ||
           phase == Phase::dying;
}

}  // namespace

std::string_view rawValue(EscalationState::Alert alert) {
    return alert == EscalationState::Alert::boss ? "WARNING" : "OVERDRIVE";
}

std::optional<EscalationState::Alert> alertFromRawValue(std::string_view text) {
    if (text == "WARNING") return EscalationState::Alert::boss;
    if (text == "OVERDRIVE") return EscalationState::Alert::overdrive;
    return std::nullopt;
}

void ScorePulse::update(double value) {
    double next = 0;
    // Rounds to twentieths: 0.33 becomes 6.6, then 7, then 0.35. Values up to 0.02, and NaN, give
    // 0.
    if (value > 0.02) next = static_cast<double>(roundTo<int>(std::min(value, 1.0) * 20)) / 20;
    if (next != level_) {
        level_ = next;
        ++revision_;
    }
}

void HUDEscalation::publish(const EscalationState& next) {
    if (next == state_) return;
    state_ = next;
    ++revision_;
}

void HUDEscalation::reset() {
    peakShields_ = 0;
    popTime_ = 0;
    pulse_.update(0);
    publish(EscalationState{});
}

void HUDEscalation::update(const Combat& game, double dt, double warp, double overdrive,
                           double music) {
    EscalationState next;
    const bool inFlight = game.phase == Phase::flight;

    if (inFlight) {
        const Enemy* boss = game.boss();
        if (boss != nullptr && boss->age < kBossAlertSeconds) {
            next.alert = EscalationState::Alert::boss;
        } else if (overdrive > 0) {
            next.alert = EscalationState::Alert::overdrive;
        }
    }

    // Forgetting the peak here keeps a fighter that comes back without shields from showing
    // critical because of its predecessor.
    if (game.phase == Phase::dying) {
        peakShields_ = 0;
    } else {
        peakShields_ = std::max(peakShields_, game.shields);
    }

    if (inFlight) {
        const std::int64_t s = game.shields;
        const std::int64_t p = peakShields_;
        if (s > 0) {
            // Integer division: a peak of 12 warns at 2 shields or fewer, a peak of 3 only at 1.
            if (p >= 3 && s <= std::max<std::int64_t>(1, p / 5)) {
                next.shields = EscalationState::Shields::low;
            }
        } else if (p > 0) {
            next.shields = EscalationState::Shields::critical;
        } else {
            for (const Shot& shot : game.shots) {
                if (shot.kind == Round::hostile &&
                    squaredDistance(shot.p, game.player) < kThreatRadiusSquared) {
                    next.shields = EscalationState::Shields::critical;
                    break;
                }
            }
        }
    }

    const std::int64_t c = game.combo;
    if (c >= 3 && comboPhase(game.phase)) {
        // A combo of 17 gives tier 3, fill 0.125 and swell 14/37, rounded to 0.38; from 32 on,
        // tier 5 stays full.
        next.tier = c > 31 ? 5 : static_cast<int>(c / 8 + 1);
        next.fill = c > 31 ? 1.0 : static_cast<double>(c % 8) / 8.0;
        const double swell = std::min(static_cast<double>(c - 3) / 37.0, 1.0);
        next.swell = static_cast<double>(roundTo<int>(swell * 100)) / 100;
    }

    next.pop = state_.pop;
    // The meter's first appearance (tier 0 to 1) plays no pop. A further rise while the hold still
    // runs renews it without counting again.
    if (state_.tier < next.tier && state_.tier >= 1) {
        if (popTime_ == 0) ++next.pop;
        popTime_ = kPopHold;
    }
    const double left = popTime_ - dt;
    popTime_ = (std::isnan(left) || left < 0) ? 0 : left;

    next.warp = warp > 0;

    publish(next);
    pulse_.update(inFlight ? music : 0);
}

}  // namespace skerryvale
