#pragma once

// The heads-up panel of the campaign's growth: a button with the banked upgrade credits that
// opens the workshop, the pilot's rank, a line from research towards the next rank, and the
// reactor readout with a tag for the kind of run. In the full layout the two groups sit side by
// side with the line's header and footer; the compact layout stacks them and leaves those out.
//
// Research and cost are grouped in the player's locale. The texts are made again only when the
// snapshot's figures change, so a steady frame allocates nothing.

#include <cstdint>
#include <locale>
#include <string>
#include <string_view>

#include "interface/FlightReadout.h"
#include "interface/InlineText.h"
#include "platform/ui/Ui.h"

namespace skerryvale {

class Progression {
public:
    struct Texts {
        std::int64_t count = 0;  // the badge: 0 in practice, else the banked credits
        double progress = 0;     // research over cost; 1 at the maximum rank
        std::string_view headerLeft;
        std::string headerRight;  // "1,234 / 2,000" or "MAX"
        std::string_view tag;     // "PRACTICE", "FIGHTER LOST", "ARSENAL SAVED"
        InlineText<32> rank;      // "RANK 12"
        std::string reactor;
        bool enabled = false;  // the upgrades button can be pressed

        friend bool operator==(const Texts&, const Texts&) = default;
    };

    static constexpr std::int64_t kMaximumRank = 999;
    static constexpr float kDisabledOpacity = 0.42f;
    static constexpr ui::ViewId kUpgradesId = ui::viewId("progression.upgrades");

    // Groups digits with `digits` (the cockpit passes the player's locale).
    explicit Progression(const std::locale& digits) : digits_(digits) {}

    static Texts texts(const Readout& h, const std::locale& digits);

    // The panel for the snapshot `h`; `workshop` runs when the enabled upgrades button is
    // pressed.
    template <class Action>
    ui::View view(ui::Ui& ui, const Readout& h, Action&& workshop) {
        if (ui.clicked(kUpgradesId) && h.canUpgrade) workshop();
        return build(ui, h);
    }

private:
    ui::View build(ui::Ui& ui, const Readout& h);
    const Texts& textsFor(const Readout& h);

    std::locale digits_;
    // The figures the texts were made from.
    struct Key {
        std::int64_t rank = -1, credits = 0, research = 0, cost = 0, lifetime = 0;
        bool practice = false, canUpgrade = false;
        Phase phase = Phase::hangar;
        friend bool operator==(const Key&, const Key&) = default;
    } key_;
    bool valid_ = false;
    Texts texts_;
};

}  // namespace skerryvale
