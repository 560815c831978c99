#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace skerryvale {

// Enemy hull kinds (and the fighter itself, for its own explosion). The raw value is also the
// name of the hull's model in the assets.
enum class Hull { fighter, manta, beetle, carrier, reaper, wraith, bulwark, crown, reaver, seraph };

inline constexpr std::array<Hull, 10> kAllHulls = {
    Hull::fighter, Hull::manta,   Hull::beetle, Hull::carrier, Hull::reaper,
    Hull::wraith,  Hull::bulwark, Hull::crown,  Hull::reaver,  Hull::seraph};

std::string_view rawValue(Hull hull);
// The ten exact case names (case-sensitive); anything else gives none.
std::optional<Hull> hullFromRawValue(std::string_view text);
// The crown, the reaver and the seraph.
constexpr bool isBoss(Hull hull) {
    return hull == Hull::crown || hull == Hull::reaver || hull == Hull::seraph;
}

// Elite kinds of ordinary ships.
enum class Elite { sentinel, lancer, warden };
inline constexpr std::array<Elite, 3> kAllElites = {Elite::sentinel, Elite::lancer, Elite::warden};

// What a round is; lightning strikes at once and has none.
enum class Round { cannon, laser, missile, plasma, hostile };

// The state of the flight.
enum class Phase { hangar, flight, paused, workshop, dying, lost };

}  // namespace skerryvale
