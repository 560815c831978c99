#include "interface/cockpit/CockpitFrame.h"

#include <algorithm>

#include "interface/FlightController.h"

namespace skerryvale {

std::string chainText(std::int64_t combo) {
    if (combo < 3) return {};
    const std::int64_t tier = std::min<std::int64_t>(combo / 8, 4) + 1;
    return std::to_string(combo) + " CHAIN \xC2\xB7 \xC3\x97" + std::to_string(tier);
}

std::string keyHintLine(const FlightController& flight) {
    const KeyBindings& keys = flight.keyBindings();
    std::string line = keys.label(GameAction::moveUp) + "/" + keys.label(GameAction::moveDown) +
                       " move  \xC2\xB7  " + keys.label(GameAction::fire) + " fire";
    if (flight.autofire()) line += " (AUTOFIRE ON)";
    return line +
           "\nMOUSE: hover to steer \xC2\xB7 click to fire"
           "\nGAMEPAD: stick/d-pad + A/B \xC2\xB7 Menu pauses";
}

void CockpitTexts::refresh(const FlightController& flight) {
    const Readout& hud = flight.hud();
    mode = hud.mode();
    chain = chainText(hud.combo);
    evolutionName = hud.evolutionName();
    evolutionCount = hud.evolutionCount();
    evolutionProgress = hud.evolutionProgress();
    hullName.assign(hud.build.hull());
    std::transform(hullName.begin(), hullName.end(), hullName.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    menuDescription = hud.menuDescription();
    keyHint = keyHintLine(flight);
    phaseItems = flight.phaseItems();
    best = scoreText(hud.best);
    sector = sectorText(hud.sector);
}

}  // namespace skerryvale
