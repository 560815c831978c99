#include "interface/workshop/UpgradePreview.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/TextMarks.h"

namespace skerryvale {
namespace {

constexpr std::string_view kDot = kDotSeparator;
constexpr std::string_view kArrow = kArrowSeparator;

constexpr std::array<std::string_view, 5> kFiringModes = {"Single shot", "Double-shot",
                                                          "Triple-shot", "Quad-shot", "Full auto"};

std::string integerText(std::int64_t v) {
    return std::to_string(v);
}

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The two builds a card compares and what the value texts need to know of the offer.
struct Compare {
    const Loadout& before;
    const Loadout& after;
    bool fresh;  // a new weapon or the first drone: only the new value is shown

    std::string value(double (*stat)(const Loadout&), std::string_view unit = {}) const {
        const double a = stat(before), b = stat(after);
        std::string text = UpgradePreview::number(b);
        text += unit;
        if (a == b || fresh) return text;
        return UpgradePreview::number(a) + std::string(unit) + std::string(kArrow) + text;
    }
};

// A level as the rules read it (clamped into the catalog's range), as a double.
double level(const Loadout& l, std::string_view key) {
    return static_cast<double>(l.usableLevel(key));
}
std::int64_t whole(const Loadout& l, std::string_view key) {
    return l.usableLevel(key);
}
// Damage of one round without the reactor's factor.
double baseDamage(const Loadout& l, Weapon w) {
    return l.damage(w) / l.amplifier();
}
double missileRadius(const Loadout& l) {
    return whole(l, "blast") >= 1 ? 7 * level(l, "blast") + 24 : 0;
}
double arcRange(const Loadout& l) {
    return 10 * level(l, "lightning") + 170 + 16 * level(l, "chain") + 12 * level(l, "reach");
}
double blastRadius(const Loadout& l) {
    return 36 + 3 * level(l, "plasma") + 9 * level(l, "area");
}
double laserRounds(const Loadout& l) {
    return static_cast<double>(l.rounds(Weapon::laser));
}
double lightningRounds(const Loadout& l) {
    return static_cast<double>(l.rounds(Weapon::lightning));
}

struct Lines {
    std::string first, second, third;
};

std::optional<Lines> catalogLines(std::string_view key, const Compare& c) {
    using L = const Loadout&;
    if (key == "cannon")
        return Lines{"Rounds " + c.value([](L l) {
                         return static_cast<double>((whole(l, "cannon") + 2) / 3 * 2 + 1);
                     }),
                     "Damage " + c.value([](L l) { return baseDamage(l, Weapon::cannon); }),
                     "Wider fan and larger rounds"};
    if (key == "laser")
        return Lines{"Damage " + c.value([](L l) { return baseDamage(l, Weapon::laser); }),
                     "Beam width " + c.value([](L l) { return 3 + 0.55 * level(l, "laser"); }),
                     "Beams " + c.value(laserRounds)};
    if (key == "missiles")
        return Lines{"Warheads " + c.value([](L l) {
                         return static_cast<double>(
                             std::max<std::int64_t>(whole(l, "missiles") - 1, 0) / 3 + 1);
                     }),
                     "Damage " + c.value([](L l) { return baseDamage(l, Weapon::missiles); }),
                     "Larger seeker racks and faster launches"};
    if (key == "lightning")
        return Lines{"Damage " + c.value([](L l) { return baseDamage(l, Weapon::lightning); }),
                     "Targets " + c.value(lightningRounds), "Jump range " + c.value(arcRange)};
    if (key == "plasma")
        return Lines{"Blast damage " + c.value([](L l) { return baseDamage(l, Weapon::plasma); }),
                     "Blast radius " + c.value(blastRadius), "Bombs " + c.value([](L l) {
                         return static_cast<double>(l.rounds(Weapon::plasma));
                     }) + std::string(kDot) + "slow proximity fuse"};
    if (key == "drones")
        return Lines{"Companions " + c.value([](L l) { return static_cast<double>(l.drones()); }),
                     "One additional armed escort per credit, up to four",
                     "Missiles, bombs, Starfall, then laser fill escorts in that order"};
    if (key == "rapid")
        return Lines{
            "Fire rate " + c.value([](L l) { return 1 + 0.18 * level(l, "rapid"); }, "\u00D7"),
            "Round speed " + c.value([](L l) { return 1 + 0.04 * level(l, "rapid"); }, "\u00D7"),
            "Faster cycles for every weapon; faster cannon and laser rounds"};
    if (key == "speed")
        return Lines{
            "Movement " + c.value([](L l) { return 1 + 0.085 * level(l, "speed"); }, "\u00D7"),
            "Faster mouse, keyboard and touch flight", "Reposition faster between incoming waves"};
    if (key == "shield")
        return Lines{"Capacity 100", "Respawn shield " + c.value([](L l) {
                         return static_cast<double>(l.armor());
                     }),
                     "Restore ten shield charges now"};
    if (key == "reactor")
        return Lines{"All damage " + c.value([](L l) { return l.amplifier(); }, "\u00D7"),
                     "Amplifies every equipped weapon", "Stacks with your permanent reactor"};
    if (key == "chain")
        return Lines{"Targets " + c.value(lightningRounds), "Jump range " + c.value(arcRange),
                     "Specialize lightning into a crowd-clearing web"};
    if (key == "reach")
        return Lines{"First-target reach " + c.value([](L l) {
                         return 600 + 20 * level(l, "lightning") + 30 * level(l, "reach");
                     }),
                     "Jump range " + c.value(arcRange), "Bridge gaps between incoming flocks"};
    if (key == "area")
        return Lines{"Blast radius " + c.value(blastRadius),
                     "Catch more enemies in every detonation", "Requires Plasma bomb"};
    if (key == "velocity")
        return Lines{"Orb speed " + c.value([](L l) { return 170 + 6 * level(l, "velocity"); }),
                     "Cycle " + c.value([](L l) { return l.cycle(Weapon::plasma); }, "s"),
                     "Controlled bomb drift and shorter release cycle"};
    if (key == "alignment")
        return Lines{"Spread " + c.value(
                                     [](L l) {
                                         return 0.085 / (1 + 0.12 * level(l, "alignment")) * 180 /
                                                std::numbers::pi;
                                     },
                                     "\u00B0"),
                     "Round damage " + c.value([](L l) { return baseDamage(l, Weapon::cannon); }),
                     "Tighter rails concentrate damage on the first hull"};
    if (key == "guidance")
        return Lines{
            "Seeker speed " + c.value([](L l) { return 430 + 25 * level(l, "guidance"); }),
            "Turn response " + c.value([](L l) { return 4.5 + 0.45 * level(l, "guidance"); }),
            "Catch weaving targets before they pass"};
    if (key == "blast")
        return Lines{"Blast radius " + c.value(missileRadius), "Splash damage " + c.value([](L l) {
                         return baseDamage(l, Weapon::missiles) *
                                (0.35 + 0.025 * level(l, "blast"));
                     }),
                     "Nearby hulls take a fraction of warhead damage"};
    if (key == "lens")
        return Lines{"Beam damage " + c.value([](L l) { return baseDamage(l, Weapon::laser); }),
                     "Concentrates energy into the first hull struck",
                     "Each beam ends at its impact point"};
    if (key == "prism")
        return Lines{"Beams " + c.value(laserRounds),
                     "Laser damage " + c.value([](L l) { return baseDamage(l, Weapon::laser); }),
                     "Adds another parallel beam every three levels"};
    if (key == "auto")
        return Lines{"Quad-shot fleet \u2192 full auto",
                     "Hold fire to continuously fire all five weapons",
                     "All weapons at quad-shot + four drones: fleet complete"};
    return std::nullopt;
}

std::optional<Weapon> triggerWeapon(std::string_view key) {
    for (Weapon w : kAllWeapons)
        if (trigger(w) == key) return w;
    return std::nullopt;
}

// The fighter's and the drones' weapons that the purchase changes: "Ship: …", "Drone i: …".
std::string changedMounts(const Loadout& before, const Loadout& after) {
    const MountList was = before.mountList(), now = after.mountList();
    std::string text;
    std::size_t i = 0;
    for (Weapon w : now) {
        const bool same = i < was.size() && *(was.begin() + i) == w;
        if (!same) {
            if (!text.empty()) text += kDot;
            text += i == 0 ? std::string("Ship") : "Drone " + integerText(static_cast<int>(i));
            text += ": ";
            text += UpgradePreview::weaponName(w);
        }
        ++i;
    }
    return text;
}

}  // namespace

std::string UpgradePreview::number(double value) {
    const double product = value * 100;
    double rounded = std::floor(product);
    const double fraction = product - rounded;
    // The product was rounded once; the fused residual tells whether the exact one lies above it.
    if (fraction > 0.5 || (fraction == 0.5 && std::fma(value, 100.0, -product) >= 0)) rounded += 1;
    const double result = rounded / 100;
    std::array<char, 512> digits{};
    // Fixed notation, shortest form that reads back: whole numbers come out without a point.
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), result,
                                       std::chars_format::fixed);
    if (written.ec != std::errc()) return "0";
    return std::string(digits.data(), written.ptr);
}

std::string_view UpgradePreview::firingMode(std::int64_t triggerLevel) {
    const auto last = static_cast<std::int64_t>(kFiringModes.size()) - 1;
    return kFiringModes[static_cast<std::size_t>(std::clamp<std::int64_t>(triggerLevel, 0, last))];
}

std::string_view UpgradePreview::weaponName(Weapon weapon) {
    return skerryvale::title(weapon);
}

UpgradePreview UpgradePreview::of(const Upgrade& card, const Loadout& build) {
    const std::string_view key = card.key;
    const Loadout after = build.upgraded(key);
    const std::int64_t current = build[key];
    const std::int64_t next = after[key];
    const std::optional<Weapon> weapon = weaponFromRawValue(key);
    const bool fresh = (weapon || key == "drones") && current == 0 && key != "cannon";
    const std::optional<Weapon> triggered = triggerWeapon(key);

    UpgradePreview p;
    if (triggered) {
        p.title =
            std::string(weaponName(*triggered)) + std::string(kDot) + std::string(firingMode(next));
    } else if (key == "drones") {
        p.title = "Drones";
    } else {
        p.title = card.title;
    }

    if (key == "auto") {
        p.category = "FLEET FINALE";
    } else if (key == "drones") {
        p.category = "COMPANION CAPACITY";
    } else if (triggered) {
        p.category = "FIRING EVOLUTION";
    } else if (fresh) {
        p.category = "NEW WEAPON";
    } else if (weapon) {
        p.category = next % 4 == 0 ? "EVOLUTION" : "WEAPON UPGRADE";
    } else if (key == "shield") {
        p.category = "DEFENSE";
    } else if (key == "speed") {
        p.category = "MOBILITY";
    } else {
        p.category = "BUILD SPECIALIZATION";
    }

    if (triggered) {
        p.lines = {
            std::string(firingMode(current)) + std::string(kArrow) + std::string(firingMode(next)),
            "One press sends " + integerText(next + 1) + " successive volleys",
            std::string(weaponName(*triggered)) + " only; other weapons keep their firing mode"};
        return p;
    }
    const Compare compare{build, after, fresh};
    std::optional<Lines> lines = catalogLines(key, compare);
    if (!lines) {
        p.lines = {card.detail};
        return p;
    }
    if (weapon) {
        if (next % 4 == 0) {
            lines->third +=
                std::string(kDot) + "MK " + integerText(next / 4 + 1) + ": +20% weapon power";
        } else if (next <= 19) {
            lines->third +=
                std::string(kDot) + "next power surge at L" + integerText(next / 4 * 4 + 4);
        }
        if (fresh) {
            lines->third += std::string(kDot) + "starts with " +
                            lowerAscii(firingMode(after[trigger(*weapon)]));
        }
    }
    p.lines = {std::move(lines->first), std::move(lines->second), std::move(lines->third)};
    if (weapon && fresh) {
        std::string mounts = changedMounts(build, after);
        if (!mounts.empty()) p.lines.push_back(std::move(mounts));
    }
    return p;
}

}  // namespace skerryvale
