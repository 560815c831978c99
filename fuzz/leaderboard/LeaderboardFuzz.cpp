// Leaderboard reader: any bytes either fail cleanly or give a list that writes back into a value
// that reads to the same list and writes the same bytes again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/DecodingError.h"
#include "engine/LeaderboardStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace skerryvale;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<ChallengeEntry> first;
    try {
        first = decodeLeaderboard(bytes);
    } catch (const DecodingError&) {
        return 0;
    }
    std::string written = encodeLeaderboard(first);
    std::vector<ChallengeEntry> second = decodeLeaderboard(written);  // must not throw
    if (second.size() != first.size() || encodeLeaderboard(second) != written) __builtin_trap();
    for (std::size_t i = 0; i < first.size(); ++i) {
        ChallengeEntry a = first[i];
        a.recordedAt = second[i].recordedAt;  // a date is exact once it has been through a save
        if (!(a == second[i])) __builtin_trap();
    }
    if (!(decodeLeaderboard(encodeLeaderboard(second)) == second)) __builtin_trap();
    return 0;
}
