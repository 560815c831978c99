/*
 * Keeps a ranked list of runs in memory and mirrors it to the settings store as one JSON array.
 * The constructor loads the list once; after that, recording a ranked run appends it, sorts the
 * list, trims it to 40 entries and writes it all again. The decoder and record() use the same
 * limits for text length, score, sector and date: the decoder refuses what lies outside them,
 * while record() cuts or clamps it.
 */
#include "engine/LeaderboardStore.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Campaign.h"
#include "engine/ChallengeSeed.h"
#include "engine/SettingsStore.h"
#include "engine/StoredJson.h"

namespace skerryvale {

namespace {

using namespace storedjson;

constexpr std::int64_t kMaxSector = Campaign::kMaxSector;
// Texts in an entry are short names and codes; longer ones are not the game's.
constexpr std::size_t kMaxTextBytes = 64;
// Dates within about 3000 years of 2001.
constexpr double kMaxDateMagnitude = 1e11;

bool isRanked(RunMode mode) {
    return mode == RunMode::daily || mode == RunMode::weekly || mode == RunMode::customSeed ||
           mode == RunMode::bossRush;
}

// The limit counts bytes, not characters. The result is a reference, which decodeEntry copies into
// the entry while the JSON document is still alive.
const std::string& boundedText(const StoredJson& entry, std::string_view key) {
    const std::string& text = requiredString(entry, key);
    if (text.size() > kMaxTextBytes)
        throw DecodingError("Leaderboard text too long: " + std::string(key));
    return text;
}

// A single bad field throws out of here and through decodeLeaderboard, so one damaged entry
// rejects the whole list.
ChallengeEntry decodeEntry(const StoredJson& object) {
    if (!object.is_object()) throw DecodingError("A leaderboard entry is not an object");
    ChallengeEntry entry;
    auto id = Identifier::parse(requiredString(object, "id"));
    if (!id) throw DecodingError("Malformed leaderboard identifier");
    entry.id = *id;
    auto mode = runModeFromRawValue(requiredString(object, "mode"));
    if (!mode) throw DecodingError("Unknown leaderboard mode");
    entry.mode = *mode;
    entry.seedCode = boundedText(object, "seedCode");
    entry.periodKey = boundedText(object, "periodKey");
    entry.score = requiredInteger(object, "score");
    // Zero passes here, although record() itself ranks nothing below 1.
    if (entry.score < 0 || entry.score > Campaign::kMaxScore) {
        throw DecodingError("Leaderboard score out of range");
    }
    entry.sector = requiredInteger(object, "sector");
    if (entry.sector < 1 || entry.sector > kMaxSector) {
        throw DecodingError("Leaderboard sector out of range");
    }
    entry.hull = boundedText(object, "hull");
    double seconds = requiredNumber(object, "recordedAt");
    if (std::abs(seconds) > kMaxDateMagnitude) throw DecodingError("Leaderboard date out of range");
    entry.recordedAt = Date::fromReferenceSeconds(seconds);
    return entry;
}

}  // namespace

std::string encodeLeaderboard(const std::vector<ChallengeEntry>& entries) {
    StoredJson list = StoredJson::array();
    for (const ChallengeEntry& e : entries) {
        StoredJson object = StoredJson::object();
        object["id"] = e.id.text();
        object["mode"] = std::string(rawValue(e.mode));
        object["seedCode"] = e.seedCode;
        object["periodKey"] = e.periodKey;
        object["score"] = e.score;
        object["sector"] = e.sector;
        object["hull"] = e.hull;
        object["recordedAt"] = e.recordedAt.secondsSinceReferenceDate();
        list.push_back(std::move(object));
    }
    return write(list);
}

std::vector<ChallengeEntry> decodeLeaderboard(std::string_view bytes) {
    StoredJson list = parse(bytes);
    if (!list.is_array()) throw DecodingError("The leaderboard is not a list");
    // Checked before memory is reserved or an entry is decoded, so an oversized list costs no more
    // than its parsing.
    if (list.size() > LeaderboardStore::kKeptEntries) {
        throw DecodingError("The leaderboard holds too many entries");
    }
    std::vector<ChallengeEntry> entries;
    entries.reserve(list.size());
    for (const StoredJson& object : list) entries.push_back(decodeEntry(object));
    return entries;
}

LeaderboardStore::LeaderboardStore(SettingsStore& defaults, IdentifierSource& identifiers)
    : defaults_(defaults), identifiers_(identifiers) {
    auto bytes = defaults_.data(kStoreKey);
    if (!bytes) return;
    try {
        // The assignment happens only once the whole list has been decoded; when decoding throws,
        // entries_ is still empty.
        entries_ = decodeLeaderboard(*bytes);
    } catch (const DecodingError&) {
        defaults_.keepAside(kStoreKey);
    }
}

std::vector<ChallengeEntry> LeaderboardStore::top(RunMode mode, std::size_t limit) const {
    std::vector<ChallengeEntry> result;
    for (const ChallengeEntry& e : entries_) {
        // Tested before each push, so a limit of 0 gives an empty list. Taking the first matches
        // gives the best runs because record() sorts the list at each addition; loading does not
        // sort.
        if (result.size() >= limit) break;
        if (e.mode == mode) result.push_back(e);
    }
    return result;
}

bool LeaderboardStore::record(RunMode mode, std::string_view seedCode, std::int64_t score,
                              std::int64_t sector, std::string_view hull, Date date) {
    // Decided before an identifier is drawn, so a run that is not ranked uses none up.
    if (!isRanked(mode) || score < 1) return false;

    ChallengeEntry entry;
    entry.id = identifiers_.next();
    entry.mode = mode;
    // Kept inside what the reader takes, so one odd run can never make the stored list
    // unreadable.
    entry.seedCode = std::string(seedCode.substr(0, kMaxTextBytes));
    // Only daily and weekly runs have a period; the other ranked modes repeat the seed code,
    // already cut to 64 bytes.
    entry.periodKey = mode == RunMode::daily    ? ChallengeSeed::dailyKey(date)
                      : mode == RunMode::weekly ? ChallengeSeed::weeklyKey(date)
                                                : entry.seedCode;
    entry.score = std::min(score, Campaign::kMaxScore);
    entry.sector = std::clamp<std::int64_t>(sector, 1, kMaxSector);
    entry.hull = std::string(hull.substr(0, kMaxTextBytes));
    entry.recordedAt = date;
    // A date the decoder would refuse is replaced by the reference date, so the run is still
    // ranked.
    if (!std::isfinite(date.secondsSince1970) ||
        std::abs(date.secondsSinceReferenceDate()) > kMaxDateMagnitude) {
        entry.recordedAt = Date::fromReferenceSeconds(0);
    }
    // Copied before the entry is moved away, to find it again once sorting and trimming have
    // shifted or dropped it.
    const Identifier id = entry.id;
    entries_.push_back(std::move(entry));

    // Higher score first, then higher sector; ties keep their order, so the new entry stays
    // behind older equals.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const ChallengeEntry& a, const ChallengeEntry& b) {
                         // 5000 points in sector 3 rank above 4900 in sector 9; the sector matters
                         // only between equal scores.
                         if (a.score != b.score) return a.score > b.score;
                         return a.sector > b.sector;
                     });
    // The limit covers all modes together, so a strong run in one mode can push out the last entry
    // of another. A new run that sorts to place 41 is dropped here.
    if (entries_.size() > kKeptEntries) entries_.resize(kKeptEntries);

    try {
        defaults_.setData(kStoreKey, encodeLeaderboard(entries_));
    } catch (const EncodingError&) {
        // Nothing is stored; the list in memory keeps the change.
    }
    // Answered from the list in memory, so the result can be true even when encoding failed and
    // nothing was stored.
    return std::any_of(entries_.begin(), entries_.end(),
                       [&id](const ChallengeEntry& e) { return e.id == id; });
}

}  // namespace skerryvale
