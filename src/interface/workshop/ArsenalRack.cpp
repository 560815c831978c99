/*
 * Turns one snapshot of the flight into the strip of arsenal tiles and the lines around it. The
 * view asks for a tile per rack key, and that step settles every text, colour and flag first, so
 * the drawing code only picks sizes and paints. Shield and drones have rules of their own; the
 * other slots are read as weapons, from their level and from where the build mounts them. Nothing
 * is kept between frames.
 */
#include "interface/workshop/ArsenalRack.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "engine/TextMarks.h"
#include "interface/kit/Cabinet.h"
#include "interface/kit/CabinetText.h"
#include "interface/workshop/ArsenalStyle.h"

namespace skerryvale {
namespace {

constexpr std::string_view kDot = kDotSeparator;
constexpr std::array<std::string_view, 4> kModes = {"SINGLE", "DOUBLE", "TRIPLE", "QUAD"};

template <std::size_t N>
void appendFixed(InlineText<N>& out, double value, int decimals) {
    // The largest finite double has 309 digits before the point, so 400 characters hold any such
    // value at the one or two decimals used here. If the conversion fails, nothing is appended and
    // the line simply lacks its number.
    std::array<char, 400> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                       std::chars_format::fixed, decimals);
    if (written.ec == std::errc())
        out.append(
            std::string_view(digits.data(), static_cast<std::size_t>(written.ptr - digits.data())));
}

}  // namespace

// Both factors grow linearly from 1: speed level 4 gives 1 + 0.085 × 4 = 1.34, shown with two
// decimals, and rapid level 5 gives 1 + 0.18 × 5 = 1.9, shown with one.
InlineText<96> ArsenalRack::factors(const Loadout& build) {
    const double speed = 1 + 0.085 * static_cast<double>(build["speed"]);
    const double fire = 1 + 0.18 * static_cast<double>(build["rapid"]);
    InlineText<96> t;
    t.append("SPEED ");
    appendFixed(t, speed, 2);
    t.append("\u00D7").append(kDot).append("FIRE ");
    appendFixed(t, fire, 1);
    t.append("\u00D7").append(kDot).append("BASE SHIELD ").appendInteger(build.armor());
    return t;
}

InlineText<48> ArsenalRack::shieldsLine(std::int64_t shields) {
    InlineText<48> t;
    t.append("SHIELDS ").appendInteger(shields).append(" / 100");
    return t;
}

ArsenalRack::Tile ArsenalRack::tile(const Readout& h, std::string_view key, bool compact) {
    const Loadout& build = h.build;
    Tile t;
    t.key = key;
    t.label = ArsenalStyle::labelOf(key);
    t.glyph = ArsenalStyle::iconOf(key);
    t.color = ArsenalStyle::colorOf(key);
    const std::int64_t level = build[key];

    // The shield tile shows the charges of the snapshot, not the build's level for that key, and
    // returns before any of the weapon rules apply.
    if (key == "shield") {
        t.level.appendInteger(h.shields);
        if (!compact) t.level.append(" / 100");
        t.mode = "CHARGES";
        t.active = h.shields > 0;
        return t;
    }
    if (key == "drones") {
        const std::int64_t d = build["drones"];
        t.level.appendInteger(d).append("/4");
        if (!compact) t.level.append(kDot).appendInteger(d).append(" ACTIVE");
        t.mode = "ESCORTS";
        t.active = d > 0;
        // One drone lights the tile; the glow starts with the second.
        t.glow = d > 1;
        return t;
    }
    const std::optional<Weapon> weapon = weaponFromRawValue(key);
    // Collects the positions in the mount list that carry this weapon. Position 0 is the ship
    // itself and the later ones are drones, so a weapon on the ship and the second drone gives 0
    // and 2. A key that names no weapon leaves the count at 0.
    std::array<std::size_t, MountList::kCapacity> carriers{};
    std::size_t count = 0;
    if (weapon) {
        std::size_t position = 0;
        for (Weapon w : build.mountList()) {
            if (w == *weapon) carriers[count++] = position;
            ++position;
        }
    }
    t.level.append("L").appendInteger(level);
    // The mark rises every four levels by integer division: levels 0 to 3 are MK1, 4 to 7 are MK2,
    // and 8 starts MK3.
    if (!compact) t.level.append(kDot).append("MK").appendInteger(level / 4 + 1);
    t.level.append(kDot);
    if (count == 0) {
        // With no mount, the level tells a weapon not yet owned from one that is owned but left
        // off.
        t.level.append(level < 1 ? "LOCKED" : "STORED");
    } else if (count == 1) {
        // A single carrier is named, so position 2 reads "D2"; several are only counted, as in "3
        // CRAFT".
        if (carriers[0] == 0)
            t.level.append("SHIP");
        else
            t.level.append("D").appendInteger(static_cast<std::int64_t>(carriers[0]));
    } else {
        t.level.appendInteger(static_cast<std::int64_t>(count)).append(" CRAFT");
    }
    t.active = count > 0;
    // The glow follows the level alone, from 8 up, so a stored weapon can glow while it is not
    // active.
    t.glow = level > 7;
    if (count > 0) {
        if (build["auto"] > 0) {
            t.mode = "AUTO";
        } else {
            // A count above 0 means the key did name a weapon, so the optional holds a value here.
            // The trigger level is the number of extra volleys: 0 reads SINGLE, 2 reads TRIPLE,
            // and anything above 3 stays at QUAD instead of indexing past the table.
            const std::int64_t volleys = build[trigger(*weapon)];
            t.mode = kModes[static_cast<std::size_t>(std::clamp<std::int64_t>(volleys, 0, 3))];
        }
    }
    return t;
}

ui::View ArsenalRack::view(ui::Ui& ui, const Readout& h) {
    using namespace ui;
    const bool compact = compactCabinet(ui);
    auto tileView = [&](std::string_view key) {
        const Tile t = tile(h, key, compact);
        const Shape shape = Shape::rounded(8);
        CabinetTextOptions oneLine;
        oneLine.lineLimit = 1;
        oneLine.minimumScale = 0.8f;
        ui.vstack(
              3, HAlign::center,
              [&] {
                  ui.hstack(3, VAlign::center, [&] {
                      if (!compact) CabinetText{t.glyph, 14, t.color, 0, true, false}.view(ui);
                      CabinetText{t.label, compact ? 21.f : 8.f, 0xC4DCE9, 0.5f, false, false}.view(
                          ui);
                  });
                  CabinetText{t.level, compact ? 22.f : 9.f, t.color, 0, true, false}.view(ui,
                                                                                           oneLine);
                  CabinetText{
                      t.mode, compact ? 18.f : 9.f, t.active ? 0xB9D6E3u : 0x708797u, 1, true,
                      false}
                      .view(ui);
              })
            .maxWidth()
            .frame(-1, compact ? 110.f : 60.f)
            .background([&] {
                // The coloured gradient needs an active tile, but the shadow needs only the glow,
                // so a stored high-level weapon keeps its halo over the plain fill.
                ui.zstack(Alignment::center(), [&] {
                      ui.fill(shape, Color::hex(t.active ? 0x071420 : 0x081B2D, 0.91f));
                      if (t.active)
                          ui.fill(shape,
                                  Paint::linear(Color::hex(t.color, t.glow ? 0.29f : 0.18f),
                                                Color::clear(), ui::Point{0, 0}, ui::Point{1, 1}));
                  }).shadow(t.glow ? Color::hex(t.color, 0.25f) : Color::clear(), 8);
            })
            .border(shape, t.active ? Color::hex(t.color, 0.5f) : Color::hex(0x7BABC5, 0.21f), 1);
    };
    auto edgeLine = [&](std::string_view left, std::string_view right, float size,
                        std::uint32_t colour, float tracking) {
        ui.hstack(Ui::kDefaultSpacing, VAlign::center, [&] {
            CabinetText{left, size, colour, tracking, false, false}.view(ui);
            ui.spacer();
            CabinetText{right, size, colour, tracking, false, false}.view(ui);
        });
    };
    return ui
        .vstack(6, HAlign::center,
                [&] {
                    if (!compact) edgeLine("ARSENAL", factors(h.build), 9, 0xA0B9CD, 2);
                    ui.hstack(6, VAlign::center, [&] {
                        // The order of kKeys is the order of the tiles from left to right.
                        for (std::string_view key : ArsenalStyle::kKeys) tileView(key);
                    });
                    if (!compact)
                        edgeLine("ONLY SHIELDS DROP \u00B7 ALL POINTS AUTO-COLLECT",
                                 shieldsLine(h.shields), 8, 0x89AABC, 0.8f);
                })
        .hitTesting(false);
}

}  // namespace skerryvale
