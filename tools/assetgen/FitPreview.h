// The fighter as the game shows it with a given build: hull, gear and chassis, laid out by the
// same rules the game applies to the equipment data, for the contact sheet.
#pragma once

#include <map>
#include <string>

#include "assetgen/FittingsData.h"
#include "assetgen/Model.h"

namespace skerryvale::assetgen {

using Build = std::map<std::string, int>;

// The fighter in its own frame (+y ahead, +z up towards the camera), mounted weapon `mount`.
Model fittedFighter(const Model& hull, const std::vector<FittingModel>& fittings, const Build& build,
                    const std::string& mount);
// One drone of the build, in the scene frame (+x ahead), carrying `mount`.
Model fittedDrone(const std::vector<FittingModel>& fittings, const Build& build, const std::string& mount);

}  // namespace skerryvale::assetgen
