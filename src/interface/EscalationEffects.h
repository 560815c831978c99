#pragma once

// The heads-up escalation model: the few discrete signals that drive the cockpit's effects (the
// boss or overdrive alert, the shield warning, the combo meter, the warp flag) and the quantised
// music pulse. Both objects publish a new value only when it differs from the old one; a view
// compares the revision it last drew with the current one.

#include <cstdint>
#include <optional>
#include <string_view>

namespace skerryvale {

class Combat;

struct EscalationState {
    enum class Alert { boss, overdrive };
    enum class Shields { low, critical };

    std::optional<Alert> alert;
    std::optional<Shields> shields;
    bool warp = false;
    int tier = 0;          // 0 hides the combo meter; 1 ... 5
    double fill = 0;       // 0 ... 1 within the tier
    double swell = 0;      // 0 ... 1 in hundredths
    std::int64_t pop = 0;  // grows by one for each tier rise that plays the pop

    friend bool operator==(const EscalationState&, const EscalationState&) = default;
};

// The texts shown for the alerts: "WARNING" and "OVERDRIVE".
std::string_view rawValue(EscalationState::Alert alert);
// The alert whose text this is exactly, or none.
std::optional<EscalationState::Alert> alertFromRawValue(std::string_view text);

// The music pulse, in steps of 0.05, kept apart so its frequent changes redraw only the score.
class ScorePulse {
public:
    double level() const { return level_; }
    std::uint64_t revision() const { return revision_; }
    void update(double value);

private:
    double level_ = 0;
    std::uint64_t revision_ = 0;
};

class HUDEscalation {
public:
    const EscalationState& state() const { return state_; }
    std::uint64_t revision() const { return revision_; }
    const ScorePulse& pulse() const { return pulse_; }
    std::int64_t peakShields() const { return peakShields_; }
    double popTime() const { return popTime_; }

    // Back to the start of a run: nothing shown, no peak, no pop running.
    void reset();
    // One frame: `dt` is the scene's time step; `warp`, `overdrive` and `music` are the scene's
    // warp clock, overdrive clock and eased music pulse (0 without a scene). Allocates nothing.
    void update(const Combat& game, double dt, double warp, double overdrive, double music);

private:
    void publish(const EscalationState& next);

    EscalationState state_;
    std::uint64_t revision_ = 0;
    ScorePulse pulse_;
    std::int64_t peakShields_ = 0;
    double popTime_ = 0;
};

}  // namespace skerryvale
