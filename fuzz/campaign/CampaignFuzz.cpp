// Campaign reader: any bytes either fail cleanly or give a campaign that is written back into a
// document that reads again, to the same progress, and writes the same bytes again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/CampaignCoding.h"
#include "engine/DecodingError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace skerryvale;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Campaign first;
    try {
        first = decodeCampaign(bytes);
    } catch (const DecodingError&) {
        return 0;
    }
    std::string written = encodeCampaign(first);
    Campaign second = decodeCampaign(written);  // must not throw
    bool same = second.seed == first.seed && second.wave == first.wave &&
                second.rank == first.rank && second.research == first.research &&
                second.credits == first.credits && second.score == first.score &&
                second.lifetime == first.lifetime && second.build == first.build &&
                second.entryBuild == second.build && second.seen == first.seen &&
                second.threat.has_value() == first.threat.has_value() &&
                second.bossWear == (first.threat ? first.bossWear : 0.0);
    if (!same || encodeCampaign(second) != written || !(decodeCampaign(written) == second)) {
        __builtin_trap();
    }
    return 0;
}
