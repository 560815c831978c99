/*
 * Converts a hull kind to its text name and back; the reverse search goes through the same table,
 * whose order must follow the enum's.
 */
#include "engine/Hull.h"

namespace skerryvale {

std::string_view rawValue(Hull hull) {
    constexpr std::string_view names[] = {"fighter", "manta",   "beetle", "carrier", "reaper",
                                          "wraith",  "bulwark", "crown",  "reaver",  "seraph"};
    return names[static_cast<std::size_t>(hull)];
}

std::optional<Hull> hullFromRawValue(std::string_view text) {
    for (Hull hull : kAllHulls) {
        if (rawValue(hull) == text) return hull;
    }
    return std::nullopt;
}

}  // namespace skerryvale
