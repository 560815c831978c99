#pragma once

// The local leaderboard of seeded runs (daily, weekly, seed-code and boss-rush runs; campaign and
// practice runs are never ranked), best first, kept as one JSON array under "leaderboard.v1".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Clock.h"
#include "engine/Identifier.h"
#include "engine/RunMode.h"

namespace skerryvale {

class SettingsStore;

struct ChallengeEntry {
    Identifier id;
    RunMode mode = RunMode::daily;
    std::string seedCode;   // "SV-" and eight upper-case hexadecimal digits
    std::string periodKey;  // the day or week key, or the seed code again
    std::int64_t score = 0;
    std::int64_t sector = 1;
    std::string hull;  // the build's hull stage name
    Date recordedAt;

    friend bool operator==(const ChallengeEntry&, const ChallengeEntry&) = default;
};

// The stored form: a JSON array of entry objects.
std::string encodeLeaderboard(const std::vector<ChallengeEntry>& entries);
// Throws DecodingError unless the whole value is a list of complete, valid entries.
std::vector<ChallengeEntry> decodeLeaderboard(std::string_view bytes);

class LeaderboardStore {
public:
    static constexpr std::string_view kStoreKey = "leaderboard.v1";
    static constexpr std::size_t kKeptEntries = 40;

    // Reads the stored list as it is; an absent or unreadable value gives an empty board (an
    // unreadable one is set aside first, so the next recording does not destroy it).
    LeaderboardStore(SettingsStore& defaults, IdentifierSource& identifiers);

    const std::vector<ChallengeEntry>& entries() const { return entries_; }

    // The entries of one mode, in list order, at most `limit` of them.
    std::vector<ChallengeEntry> top(RunMode mode, std::size_t limit) const;

    // Ranks one finished run and stores the whole list. Campaign and practice runs and a score
    // below 1 change nothing. Returns whether the run is among the kept entries.
    bool record(RunMode mode, std::string_view seedCode, std::int64_t score, std::int64_t sector,
                std::string_view hull, Date date);

private:
    SettingsStore& defaults_;
    IdentifierSource& identifiers_;
    std::vector<ChallengeEntry> entries_;
};

}  // namespace skerryvale
