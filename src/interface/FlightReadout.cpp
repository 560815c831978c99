/*
 * Copies the state of a running game into a flat snapshot and words the texts shown from it. Both
 * ways in, the one-off copy and the reused buffer, go through fill, which also writes the boss and
 * ram labels because they need the live enemies and the run's clock. The other texts are const
 * methods that read only the snapshot's own fields, so they can be asked for after the game has
 * moved on. The three evolution methods share one stage helper, which keeps the name, the count
 * and the progress in step with each other.
 */
#include "interface/FlightReadout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "engine/Combat.h"
#include "engine/Numerics.h"
#include "engine/TextMarks.h"
#include "interface/ScreenItems.h"
#include "interface/UserLocale.h"

namespace skerryvale {

namespace {

constexpr double kImpactSeconds = 1.7;
constexpr double kWarningProximity = 0.35;
constexpr std::int32_t kAmber = 0xFFD29E;
constexpr std::int32_t kRose = 0xFFB3D0;
constexpr std::int32_t kIce = 0xB9D4FF;
// Investment at which stages 0, 1 and 2 begin and, last, at which the hull is complete.
// evolutionStage repeats 10 and 26 as literals, so a threshold changed here has to be changed
// there too.
constexpr std::array<double, 4> kEvolution = {0, 10, 26, 52};
// Room for the longest boss label, so that refreshes never grow it: the name, three tags and a
// wear percentage of up to 19 digits.
constexpr std::size_t kBossLabelCapacity = 128;
// Enemies near enough to warn about before the list is cut to its six nearest.
constexpr std::size_t kWarningCapacity = 64;

void appendInteger(std::string& text, std::int64_t value) {
    // The longest value, the lowest 64-bit integer, takes 20 characters with its sign, so 24 are
    // enough and the error code of to_chars needs no check.
    std::array<char, 24> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    text.append(digits.data(), written.ptr);
}

std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (char& ch : out) {
        // Only the letters a to z change; the bytes of multi-byte UTF-8 characters lie outside
        // that range and pass through whole.
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return out;
}

const char* bossName(Hull hull) {
    switch (hull) {
        case Hull::crown:
            return "SKERRY CROWN";
        case Hull::reaver:
            return "STORM REAVER";
        case Hull::seraph:
            return "IRON SERAPH";
        default:
            return "";
    }
}

int evolutionStage(double investment) {
    if (investment >= 26) return 2;
    if (investment >= 10) return 1;
    return 0;
}

// The label over a ram that happened or one that threatens, written into `label`; false when
// there is none.
bool ramLabel(const Combat& game, std::vector<RamWarning>& warnings, RamReadout& label) {
    // The label may still hold the previous refresh's values. The text is emptied here, and both
    // paths that return true set the other four fields.
    label.text.clear();
    // A recent impact goes before any warning and is tested ahead of the phase, so a fatal ram
    // keeps its label when the flight has ended. An older impact falls through to the warnings.
    if (game.ramImpact) {
        const RamImpact& hit = *game.ramImpact;
        const double since = game.elapsed - hit.at;
        if (since <= kImpactSeconds) {
            if (hit.shieldsSpent >= 1) {
                label.text.append("RAM ")
                    .append(kMinusSign)
                    .appendInteger(hit.shieldsSpent)
                    .append(" SHIELDS");
                if (!hit.survived) label.text.append(kDotSeparator).append("HULL LOST");
            } else {
                label.text.append("RAM").append(kDotSeparator).append("HULL LOST");
            }
            // The label sits 70 units above the hit but not higher than y 100: a hit at y 120
            // would give 50 and is moved down to 100.
            label.point = {hit.p.x, std::max(hit.p.y - 70, 100.0)};
            label.tint = kAmber;
            // Full strength until a third of a second before the end, then a linear fade: 1.5 s
            // after the hit, 0.2 × 3 gives 0.6.
            label.opacity = std::min((kImpactSeconds - since) * 3, 1.0);
            label.impact = true;
            return true;
        }
    }
    if (game.phase != Phase::flight) return false;
    game.ramWarnings(warnings);
    for (const RamWarning& warning : warnings) {
        // Written as a negation so that a proximity that is not a number is skipped too. The first
        // warning to pass is the one shown; later ones are not compared with it.
        if (!(warning.proximity >= kWarningProximity)) continue;
        if (warning.lethal) {
            label.text.append("RAM").append(kDotSeparator).append("HULL LOST");
            label.tint = kRose;
        } else {
            label.text.append("RAM ")
                .append(kMinusSign)
                .appendInteger(warning.cost)
                .append(" SHIELD");
            if (warning.cost != 1) label.text.append("S");
            label.tint = warning.tier == "costly" ? kAmber : kIce;
        }
        label.point = {warning.p.x, std::max(warning.p.y - warning.radius - 24, 100.0)};
        // Opacity is 0.8 at the threshold of 0.35 and full from a proximity of 0.55.
        label.opacity = std::min(warning.proximity + 0.45, 1.0);
        label.impact = false;
        return true;
    }
    return false;
}

void bossLabel(const Combat& game, const Enemy& boss, std::string& label) {
    label.clear();
    // The tags follow the name in a fixed order, each bringing its own separator, so any of them
    // can be absent. A new tag has to fit in kBossLabelCapacity as well.
    label.append(bossName(boss.hull));
    if (boss.age < 2) label.append(kDotSeparator).append("ARRIVAL SHIELD");
    if (boss.overdrive) label.append(kDotSeparator).append("OVERDRIVE");
    if (game.campaign.bossWear > 0) {
        label.append(kDotSeparator).append("SCARRED ").append(kMinusSign);
        appendInteger(label, wearPercent(game.campaign.bossWear));
        label.append("%");
    }
    if (!game.practice) label.append(kDotSeparator).append("+3 CREDITS");
}

// Rewrites every member of `r` from the game, keeping its storage.
void fill(Readout& r, const Combat& game, const Readout::Context& context,
          std::vector<RamWarning>& warnings) {
    // The target may hold an older snapshot, so a member added to Readout needs an assignment here
    // on every path, or it keeps showing a stale value.
    const Campaign& campaign = game.campaign;
    r.phase = game.phase;
    r.sector = std::max<std::int64_t>(campaign.wave, 1);
    r.score = campaign.score;
    r.credits = campaign.credits;
    r.rank = campaign.rank;
    r.research = campaign.research;
    r.shields = game.shields;
    r.combo = game.combo;
    r.cost = Readout::rankCost(campaign.rank);
    // Practice leaves the records alone: it shows the stored best and lifetime whatever the run
    // scores. In other runs the best follows the score as soon as it passes the stored one.
    r.best = game.practice ? context.best : std::max(campaign.score, context.best);
    r.lifetime = game.practice ? context.storedLifetime : campaign.lifetime;
    r.encounter.assign(game.encounter());
    // Banners come and go within a sector: room for any the run holds.
    r.banner.reserve(game.banner.capacity());
    if (game.bannerTime > 0) {
        r.banner.assign(game.banner);
    } else {
        r.banner.clear();
    }
    r.boss.reserve(kBossLabelCapacity);
    if (const Enemy* boss = game.boss()) {
        bossLabel(game, *boss, r.boss);
        // A boss without positive maximum health reads as empty instead of dividing by zero.
        r.bossHealth = boss->maxHP > 0 ? boss->hp / boss->maxHP : 0;
    } else {
        r.boss.clear();
        r.bossHealth = 0;
    }
    r.bossWear = campaign.bossWear;
    if (r.build != campaign.build) r.build = campaign.build;
    r.practice = game.practice;
    r.bossRush = game.bossRush;
    r.runMode = game.runMode;
    if (r.challengeSeedCode != game.challengeSeedCode) r.challengeSeedCode = game.challengeSeedCode;
    r.muted = context.muted;
    r.canUpgrade =
        !game.practice && campaign.credits >= 1 && campaign.build.offersUpgrade(campaign.seen);
    r.hasCheckpoint = context.hasCheckpoint;
    // Strings that survive the resize are assigned over, which reuses their storage.
    r.choices.resize(game.choices.size());
    for (std::size_t i = 0; i < game.choices.size(); ++i) r.choices[i].assign(game.choices[i].key);
    r.draftVersion = game.choiceVersion;
    // ramLabel writes straight into the optional's value, so one must exist before the call; it is
    // dropped again when there is nothing to show.
    if (!r.ram) r.ram.emplace();
    if (!ramLabel(game, warnings, *r.ram)) r.ram.reset();
}

}  // namespace

std::int64_t wearPercent(double bossWear) {
    return roundTo<std::int64_t>(bossWear * 100);
}

std::string groupedDecimal(std::int64_t value) {
    return groupedInteger(value, englishDigits());
}

std::int64_t Readout::rankCost(std::int64_t rank) {
    // The two clamps split the rank into its steep and its flat part. Rank 25 gives 20 × 85 + 5 ×
    // 35 + 420 = 2295; from rank 60 the cost stays at 3520, and a negative rank costs 420.
    const std::int64_t early = std::clamp<std::int64_t>(rank, 0, 20);
    const std::int64_t late = std::clamp<std::int64_t>(rank - 20, 0, 40);
    return early * 85 + late * 35 + 420;
}

Readout Readout::of(const Combat& game, const Context& context) {
    Readout r;
    std::vector<RamWarning> warnings;
    fill(r, game, context, warnings);
    return r;
}

ReadoutBuffer::ReadoutBuffer() {
    warnings_.reserve(kWarningCapacity);
}

Readout& ReadoutBuffer::refill(const Combat& game, const Readout::Context& context) {
    fill(next_, game, context, warnings_);
    // The reference points into the buffer itself, so the next refill overwrites what it shows.
    return next_;
}

std::string Readout::reactor() const {
    return reactor(englishDigits());
}

std::string Readout::reactor(const std::locale& digits) const {
    // Level n begins at 5000 × n² lifetime points, so the level is the whole part of the root.
    // With 45,000 points the ratio is 9 and the level 3; the next begins at 80,000, leaving
    // 35,000. A negative lifetime counts as 0 here, which keeps the root defined.
    const double ratio = static_cast<double>(std::max<std::int64_t>(lifetime, 0)) / 5000.0;
    const auto b = truncateTo<std::int64_t>(std::sqrt(ratio));
    const std::int64_t level = std::min<std::int64_t>(b, 20);
    const std::int64_t next = 5000 * (level + 1) * (level + 1);
    const std::int64_t remaining = std::max<std::int64_t>(next - lifetime, 0);
    std::string text = "REACTOR " + std::to_string(level) + kDotSeparator + "+" +
                       std::to_string(3 * level) + "% NEXT FLIGHT";
    // The level stops at 20, reached at 2,000,000 points, and from there no next level is
    // announced. The test uses the uncapped root.
    if (b <= 19) text += kDotSeparator + groupedInteger(remaining, digits) + " TO NEXT";
    return text;
}

std::string Readout::mode() const {
    // The order of the tests decides the line: practice hides any challenge, a challenge shows
    // even in the hangar, and only a run with neither goes on to the sector's goals.
    if (practice)
        return "PRACTICE" + std::string(kDotSeparator) + "SECTOR " + std::to_string(sector);
    const char* challenge = nullptr;
    switch (runMode) {
        case RunMode::daily:
            challenge = "DAILY CHALLENGE";
            break;
        case RunMode::weekly:
            challenge = "WEEKLY CHALLENGE";
            break;
        case RunMode::customSeed:
            challenge = "SEEDED CHALLENGE";
            break;
        case RunMode::bossRush:
            challenge = "BOSS RUSH";
            break;
        default:
            break;
    }
    if (challenge != nullptr) {
        std::string text = challenge;
        if (challengeSeedCode) text += kDotSeparator + *challengeSeedCode;
        return text;
    }
    // Outside a challenge the hangar has no goals to show, so the line is empty.
    if (phase == Phase::hangar) return {};
    if (build["auto"] > 0) return "FLEET FULL AUTO";
    return asciiUpper(encounter) + kDotSeparator + "AUTO GOAL " + std::to_string(quadCount()) +
           "/5 QUAD" + kDotSeparator + std::to_string(build["drones"]) + "/4 DRONES";
}

std::string Readout::evolutionName() const {
    const double investment = build.investment();
    // Past this return the investment is below 52, so the stage is 0, 1 or 2 and indexes both
    // tables within bounds.
    if (investment >= kEvolution[3]) return "SUPERNOVA CHASSIS";
    static constexpr std::array<const char*, 3> names = {"VANGUARD", "DREADFIGHTER", "SUPERNOVA"};
    static constexpr std::array<int, 3> bonus = {7, 10, 10};
    const int s = evolutionStage(investment);
    return "NEXT HULL" + std::string(kDotSeparator) + names[static_cast<std::size_t>(s)] +
           kDotSeparator + "+" + std::to_string(bonus[static_cast<std::size_t>(s)]) + " SHIELDS";
}

std::string Readout::evolutionCount() const {
    const double investment = build.investment();
    if (investment >= kEvolution[3]) return "FULLY EVOLVED";
    const int s = evolutionStage(investment);
    // The count runs from zero, not from the start of the stage: an investment of 12 is in stage 1
    // and reads "12 / 26". Cutting the fraction off keeps 25.9 from reading as 26 too early.
    return std::to_string(truncateTo<std::int64_t>(investment)) + " / " +
           std::to_string(static_cast<int>(kEvolution[static_cast<std::size_t>(s) + 1]));
}

double Readout::evolutionProgress() const {
    const double investment = build.investment();
    if (investment >= kEvolution[3]) return 1;
    const auto s = static_cast<std::size_t>(evolutionStage(investment));
    // Unlike the count, progress is measured within the stage: 12 gives (12 - 10) / (26 - 10) =
    // 0.125. The return above keeps it from passing 1 once the last threshold is behind.
    return (investment - kEvolution[s]) / (kEvolution[s + 1] - kEvolution[s]);
}

std::string Readout::menuDescription() const {
    if (phase == Phase::paused) return "Your fighter and arsenal are right where you left them.";
    if (phase == Phase::lost) {
        // Only the lost phase builds its text from parts; the sentences on wear and on banked
        // upgrades are added when they apply, each starting with its own space.
        std::string text = "Your arsenal is retained. Retry sector " + std::to_string(sector) +
                           " at the same difficulty: upgrades you install now make the retry "
                           "easier.";
        if (bossWear > 0) {
            text += " The dreadnought keeps " + std::to_string(wearPercent(bossWear)) +
                    "% hull damage from your earlier attempts.";
        }
        if (canUpgrade) text += " Banked upgrades are ready whenever you are.";
        return text;
    }
    return "Grow from interceptor to Supernova. Every fourth weapon level unlocks a power "
           "milestone. Rival fleets answer with heavier armor and evasive wings. Complete "
           "quad-shot on all weapons and four drones for fleet full auto.";
}

std::string Readout::launchLabel() const {
    return std::string(launchTitle(phase, sector, hasCheckpoint).view());
}

int Readout::quadCount() const {
    int count = 0;
    for (const Weapon weapon : kAllWeapons) {
        // Exactly level 3 counts, so a higher trigger level would drop the weapon from the goal.
        if (build[trigger(weapon)] == 3) ++count;
    }
    return count;
}

}  // namespace skerryvale
