#pragma once

// The campaign's stored form under "campaign.v1": one JSON document. The writer always produces
// the current form (version 9); the reader takes that form, versions 1 to 8 and the early
// unversioned form, migrating old level caps, rank curves and drone levels to today's rules.
//
// The reader checks every field and rejects the whole document at the first bad one with
// "Invalid Skerryvale campaign field <key>" (or the decoder's text for a missing member or a
// value of the wrong JSON type). Whatever it accepts, the writer writes back into a document
// that it accepts again and that reads to the same campaign, so a save never loses progress.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Campaign.h"

namespace skerryvale {

class SettingsStore;

inline constexpr std::string_view kCampaignStoreKey = "campaign.v1";
inline constexpr std::int64_t kCampaignVersion = 9;

// The name an upgrade key is stored under ("cannon" is "multishot", ...); most keep their own.
std::string_view campaignStoredName(std::string_view upgradeKey);

// Research needed to rise from `rank` to the next rank.
std::int64_t rankCost(std::int64_t rank);

std::string encodeCampaign(const Campaign& campaign);
// Throws DecodingError.
Campaign decodeCampaign(std::string_view bytes);

// The stored campaign, or none when there is none or it cannot be read; an unreadable value is
// set aside first, so the next save does not destroy it.
std::optional<Campaign> loadCampaign(SettingsStore& store);
// False when the campaign could not be encoded or stored; the old value then stays whole.
bool saveCampaign(SettingsStore& store, const Campaign& campaign);

}  // namespace skerryvale
