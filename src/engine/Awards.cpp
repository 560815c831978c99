// What a strike settles: enemy damage and kills with their awards, the fighter's shields and its
// destruction, research turning into ranks and ranks into credits, and shield pickups.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Combat.h"
#include "engine/Numerics.h"
#include "engine/Playfield.h"

namespace skerryvale {

namespace {

struct Award {
    std::int64_t score;
    std::int64_t research;
    std::int64_t credits;
    bool big;
};

// The order of the tests decides: an elite is paid as an elite whatever its hull, and swarm is
// tested before the heavier hulls.
Award awardFor(const Enemy& e) {
    if (isBoss(e.hull)) return {8000, 1200, 3, true};
    if (e.elite) return {2000, 400, 1, true};
    if (e.swarm) return {60, 24, 0, false};
    if (e.hull == Hull::bulwark) return {320, 140, 0, true};
    if (e.hull == Hull::carrier) return {250, 120, 0, true};
    return {150, 90, 0, false};
}

// Empty for an ordinary enemy; hit asks for a name only for bosses and elites.
const char* displayName(const Enemy& e) {
    if (e.elite) {
        switch (*e.elite) {
            case Elite::sentinel:
                return "IRON SENTINEL";
            case Elite::lancer:
                return "VOID LANCER";
            case Elite::warden:
                return "BROOD WARDEN";
        }
    }
    switch (e.hull) {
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

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b, std::int64_t cap) {
    // Both operands are non-negative and at most 10^12 x 5 here; no overflow is possible, but the
    // cap keeps every award at its limit.
    return std::min(a + b, cap);
}

// The cost of leaving rank r climbs by 85 a rank up to 20, by 35 up to 60, then stays at 3520.
// Rank 25 costs 1700 + 175 + 420 = 2295.
std::int64_t rankCost(std::int64_t r) {
    return 85 * std::min<std::int64_t>(r, 20) +
           35 * std::min<std::int64_t>(std::max<std::int64_t>(r - 20, 0), 40) + 420;
}

}  // namespace

// Damages one enemy and, if that kills it, settles the kill. An enemy already at zero or below is
// ignored, so one kill can't be paid twice while the dead entry is still in the list.
void Combat::hit(std::size_t index, double damage, std::optional<Point> at, bool big) {
    if (index >= enemies.size() || enemies[index].hp <= 0) return;
    enemies[index].hp -= damage;
    const Enemy e = enemies[index];
    if (e.hp > 0) {
        const Point where = at.value_or(e.p);
        events.push_back(ImpactEffect{where});
        cue("impact", where, big);
        return;
    }

    kills += 1;
    combo += 1;
    bestCombo = std::max(bestCombo, combo);
    comboTime = 4;

    const Award award = awardFor(e);
    // This kill is already in combo: 7 gives x1, 8 gives x2, and 32 or more gives x5. Only the
    // score is multiplied, not the research.
    const std::int64_t multiplier = std::min<std::int64_t>(combo / 8, 4) + 1;
    earn(award.score * multiplier, award.research);

    if (!practice) {
        const std::int64_t before = campaign.credits;
        campaign.credits = std::min(campaign.credits + award.credits, Campaign::kMaxCredits);
        if (campaign.credits > before) cue("credit", player, false);
    }

    events.push_back(BlastEffect{e.p, e.hull, award.big, e.id});
    cue(isBoss(e.hull) ? "dreadnought" : "explosion", e.p, award.big);
    if (!e.swarm) dryKills += 1;

    char text[128];
    if (isBoss(e.hull)) {
        // Comes on top of the award above and outside the multiplier: wave 5 adds 2250.
        earn(250 * campaign.wave + 1000, 300);
        drop({e.p.x, e.p.y - 55});
        drop({e.p.x, e.p.y + 55});
        lance.reset();
        clearHostiles();
        std::snprintf(text, sizeof text, "%s DESTROYED · %s", displayName(e),
                      practice ? "PRACTICE" : "+3 UPGRADE CREDITS + RESEARCH");
        setBanner(text, 3);
    } else if (e.elite) {
        drop(e.p);
        std::snprintf(text, sizeof text, "%s DESTROYED · %s", displayName(e),
                      practice ? "PRACTICE" : "+1 UPGRADE CREDIT + RESEARCH");
        setBanner(text, 2.5);
    } else if (!e.swarm) {
        // The first kill drops for certain, as does one that brings dryKills to 8. Otherwise a
        // random number is drawn, so the generator advances only when no drop is forced.
        if (kills == 1 || dryKills > 7) {
            drop(e.p);
            dryKills = 0;
        } else if (rng.unit() < 0.13) {
            drop(e.p);
            dryKills = 0;
        }
    }
}

// Practice raises the score alone; lifetime, research, ranks and the save revision stay untouched.
void Combat::earn(std::int64_t amount, std::int64_t researchAmount) {
    campaign.score = saturatingAdd(campaign.score, amount, Campaign::kMaxScore);
    if (practice) return;
    campaign.lifetime = saturatingAdd(campaign.lifetime, amount, Campaign::kMaxScore);
    campaign.research =
        std::min<std::int64_t>(campaign.research, Campaign::kMaxScore) + researchAmount;
    const std::int64_t before = campaign.credits;
    if (campaign.rank >= Campaign::kMaxRank) {
        campaign.research = 0;
    }
    // One award can buy several ranks: 1200 research at rank 1 pays 505 and 590, leaving rank 3
    // with 105. Each rank also brings a credit, but the cue below sounds once.
    while (campaign.rank <= 998 && campaign.research >= rankCost(campaign.rank)) {
        campaign.research -= rankCost(campaign.rank);
        campaign.rank += 1;
        campaign.credits = std::min(campaign.credits + 1, Campaign::kMaxCredits);
        if (campaign.rank == Campaign::kMaxRank) {
            campaign.research = 0;
            break;
        }
    }
    if (campaign.credits > before) cue("credit", player, false);
    saveRevision += 1;
}

void Combat::takeDamage(std::int64_t amount) {
    if (immunity > 0 || respawn > 0 || phase != Phase::flight) return;
    combo = 0;
    // Only a hit on empty shields destroys. A hit of 3 on 1 shield leaves 0 and the fighter flies
    // on.
    if (shields < 1) {
        destroy();
        return;
    }
    const std::int64_t before = shields;
    shields = std::max<std::int64_t>(shields - amount, 0);
    events.push_back(ShieldEffect{player});
    cue("shield", player, false);
    if (amount >= 2) {
        char text[64];
        // Shows the shields really lost: 3 damage on 2 shields reads 2.
        std::snprintf(text, sizeof text, "HEAVY HIT · −%lld SHIELDS",
                      static_cast<long long>(std::min(amount, before)));
        setBanner(text, 1.1);
    }
}

void Combat::destroy() {
    events.push_back(BlastEffect{player, Hull::fighter, true, std::nullopt});
    cue("hit", player, true);
    // Practice restarts in place with full shields and never reaches the lost phase or the
    // campaign changes below.
    if (practice) {
        immunity = 2.3;
        respawn = 0.8;
        shields = campaign.build.armor();
        player = kPlayerStart;
        for (Shot& s : shots) {
            if (s.kind == Round::hostile && s.p.x <= 500) s.expired = true;
        }
        return;
    }
    if (const Enemy* b = boss(); b && b->age >= 2 && b->maxHP > 0) {
        // A third of the damage beyond the recorded wear is added, up to 0.5 in total. A boss at
        // 40% health with wear 0.1 gives (0.6 - 0.1) / 3, so wear becomes about 0.27. The floor at
        // zero keeps wear from shrinking.
        const double worn = std::max(1 - b->hp / b->maxHP - campaign.bossWear, 0.0) / 3;
        campaign.bossWear = std::min(campaign.bossWear + worn, 0.5);
    }
    releaseFire();
    // Leaving flight makes takeDamage return early, so further hits can't run this again.
    phase = Phase::dying;
    deathTime = 1.1;
    respawn = 1.2;
    campaign.workshop = true;
    returnPhase = Phase::lost;
    saveRevision += 1;
    cue("over", player, false);
}

// Shots are marked, not erased, so references and indices into the list stay valid.
void Combat::clearHostiles() {
    for (Shot& s : shots) {
        if (s.kind == Round::hostile) s.expired = true;
    }
}

// Does nothing once the pickup limit is reached. The position is clamped into the field: a boss
// dying at y 680 drops at 625 and at 690, not 735.
void Combat::drop(Point position) {
    if (pickups.size() >= kMaxPickups) return;
    nextID += 1;
    pickups.push_back(Pickup{
        nextID, {std::clamp(position.x, 30.0, 1570.0), std::clamp(position.y, 90.0, 690.0)}, 0});
}

}  // namespace skerryvale
