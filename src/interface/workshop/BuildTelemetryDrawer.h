#pragma once

// The workshop's strip of build statistics: five figures of the current build (fleet damage per
// second, shields, fire rate, amplifier, engines), each with what the previewed upgrade would
// add, and one pill per mounted weapon. The build is measured again only when it or the
// previewed key changes, so a steady workshop frame measures and allocates nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/BuildTelemetry.h"
#include "engine/Loadout.h"
#include "interface/InlineText.h"
#include "platform/ui/Ui.h"

namespace skerryvale {

class BuildTelemetryDrawer {
public:
    struct Figure {
        std::string_view name;
        InlineText<32> value;
        InlineText<32> delta;  // empty: no delta shown
    };
    struct Pill {
        InlineText<4> label;    // "MAIN", "D1" …
        InlineText<12> weapon;  // the weapon's raw name in upper case
        std::uint32_t color = 0;
        InlineText<32> dps;
    };
    struct Texts {
        std::array<Figure, 5> figures;
        std::array<Pill, MountList::kCapacity> pills;
        std::size_t pillCount = 0;
    };

    // The texts of the current build `now`, with the deltas to `then` (the build after the
    // previewed upgrade) when there is one.
    static Texts texts(const BuildTelemetry& now, const BuildTelemetry* then);

    // The drawer for `current`, previewing `previewKey` when set.
    ui::View view(ui::Ui& ui, const Loadout& current, std::optional<std::string_view> previewKey);

    // The texts of the last view.
    const Texts& lastTexts() const { return texts_; }

private:
    void measure(const Loadout& current, std::optional<std::string_view> previewKey);

    bool valid_ = false;
    Loadout measured_;
    std::optional<std::string> previewed_;
    Texts texts_;
};

}  // namespace skerryvale
