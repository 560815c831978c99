#pragma once

// The JSON form of a build: {"levels":{"cannon":3,"drones":1}}.
//
// Decoding needs the "levels" object; every level must be an integer (a number with a fraction,
// a text, a Boolean or null fails). Keys outside the catalog are kept as they are. A catalog
// key's level is clamped into 0 ... its cap, so a hand-edited file can never hand the rules a
// negative or runaway level. Failures throw DecodingError.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/Loadout.h"

namespace skerryvale {

// nlohmann's hooks, found by argument-dependent lookup (json.get<Loadout>(), json = loadout).
void to_json(nlohmann::json& json, const Loadout& loadout);
void to_json(nlohmann::ordered_json& json, const Loadout& loadout);
void from_json(const nlohmann::json& json, Loadout& loadout);
void from_json(const nlohmann::ordered_json& json, Loadout& loadout);

// Compact text.
std::string encodeLoadout(const Loadout& loadout);
// Throws DecodingError for text that is not JSON or not a build.
Loadout decodeLoadout(std::string_view text);

}  // namespace skerryvale
