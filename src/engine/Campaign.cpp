/*
 * Starts a new campaign by deriving its seed from the given time; other fields keep their
 * defaults.
 */
#include "engine/Campaign.h"

#include "engine/Numerics.h"

namespace skerryvale {

Campaign Campaign::fresh(Date now) {
    Campaign campaign;
    const auto millis = truncateTo<std::int64_t>(now.secondsSince1970 * 1000.0);
    campaign.seed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(millis) & 0xFFFFFFFFu);
    return campaign;
}

}  // namespace skerryvale
