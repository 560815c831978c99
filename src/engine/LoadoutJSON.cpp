/*
 * Converts a build between a Loadout and nlohmann's JSON values or text. One pair of templates
 * serves both the sorted and the insertion-ordered json type, so the hooks and the text functions
 * follow the same rules. Reading checks the shape, converts and limits the levels one by one, and
 * hands over the build only when it is complete.
 */
#include "engine/LoadoutJSON.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/DecodingError.h"

namespace skerryvale {

namespace {

template <class Json>
void write(Json& json, const Loadout& loadout) {
    Json levels = Json::object();
    for (const auto& [key, level] : loadout.levels) levels[key] = level;
    json = Json::object();
    json["levels"] = std::move(levels);
}

template <class Json>
std::int64_t readLevel(const Json& value, const std::string& key) {
    // nlohmann counts unsigned numbers as integers too, so they are excluded here and get their
    // own range check below.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        return value.template get<std::int64_t>();
    }
    if (value.is_number_unsigned()) {
        const auto u = value.template get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return static_cast<std::int64_t>(u);
        }
    } else if (value.is_number_float()) {
        // A whole number written with an exponent or ".0" is still an integer.
        const double d = value.template get<double>();
        // The bounds sit just inside the 64-bit range, about 9.22e18, so the cast stays defined:
        // 3.0 gives 3, while 2.5 and 1e19 are refused.
        if (std::isfinite(d) && d == std::trunc(d) && d >= -9.2e18 && d <= 9.2e18) {
            return static_cast<std::int64_t>(d);
        }
    }
    throw DecodingError("Loadout level of \"" + key + "\" is not an integer");
}

template <class Json>
void read(const Json& json, Loadout& loadout) {
    if (!json.is_object()) throw DecodingError("Loadout is not a JSON object");
    auto found = json.find("levels");
    if (found == json.end()) throw DecodingError("Loadout has no \"levels\"");
    if (!found->is_object()) throw DecodingError("Loadout \"levels\" is not an object");
    // Filled apart from the caller's object, so a throw midway leaves that build as it was.
    Loadout result;
    for (auto it = found->begin(); it != found->end(); ++it) {
        std::int64_t level = readLevel(it.value(), it.key());
        if (const Upgrade* entry = Loadout::find(it.key())) {
            level = std::clamp<std::int64_t>(level, 0, entry->cap);
        }
        result.levels.insert_or_assign(it.key(), level);
    }
    loadout = std::move(result);
}

}  // namespace

void to_json(nlohmann::json& json, const Loadout& loadout) {
    write(json, loadout);
}
void to_json(nlohmann::ordered_json& json, const Loadout& loadout) {
    write(json, loadout);
}
void from_json(const nlohmann::json& json, Loadout& loadout) {
    read(json, loadout);
}
void from_json(const nlohmann::ordered_json& json, Loadout& loadout) {
    read(json, loadout);
}

std::string encodeLoadout(const Loadout& loadout) {
    nlohmann::json json;
    write(json, loadout);
    // The replace handler writes U+FFFD for invalid UTF-8 in a key, where the default handler
    // would throw.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Loadout decodeLoadout(std::string_view text) {
    // With exceptions off, bad syntax yields a discarded value, which becomes a DecodingError like
    // the other failures.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) throw DecodingError("Loadout is not valid JSON");
    Loadout loadout;
    read(json, loadout);
    return loadout;
}

}  // namespace skerryvale
