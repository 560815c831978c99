/*
 * Checks a ranked list of challenge runs kept in memory and in the settings store. A recorded run
 * is filtered by mode and score, given an identifier and a period key, sorted into place, and
 * written out if it makes the best forty. The stored JSON is checked strictly as a whole: one bad
 * entry rejects the list, and the board then starts empty with the old text moved to another key.
 * Identifiers come from a counting source and dates are fixed, so order and text can be compared
 * exactly.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/LeaderboardStore.h"
#include "engine/StoredJson.h"
#include "platform/system/SettingsStore.h"

namespace skerryvale {
namespace {

// Identifiers 1, 2, 3 ... in the last byte.
class CountingIdentifiers final : public IdentifierSource {
public:
    // The count is raised before use, so the first identifier is 1. It is split over the last two
    // bytes, high byte first: the 258th would end in 1, 2.
    Identifier next() override {
        Identifier id;
        ++count_;
        id.bytes[14] = static_cast<std::uint8_t>(count_ >> 8);
        id.bytes[15] = static_cast<std::uint8_t>(count_);
        return id;
    }

private:
    int count_ = 0;
};

// Builds the identifier that the counting source hands out on its n-th call, so a test can name a
// run by the order of recording. The byte layout must stay the same as in next().
Identifier numbered(int n) {
    Identifier id;
    id.bytes[14] = static_cast<std::uint8_t>(n >> 8);
    id.bytes[15] = static_cast<std::uint8_t>(n);
    return id;
}

// Monday 9 March 2026, 00:10 UTC: day 20521 since 1970.
constexpr Date kMondayAfterMidnight{20521.0 * 86400 + 600};
// Only 601 seconds before the other date, yet in the previous day and the previous week.
constexpr Date kSundayBeforeMidnight{20521.0 * 86400 - 1};

// The store and the identifier source are declared before the board that is built on them. Members
// are destroyed in reverse order, so the board goes first.
struct Board {
    platform::MemorySettingsStore store;
    CountingIdentifiers ids;
    std::unique_ptr<LeaderboardStore> board;
    Board() { board = std::make_unique<LeaderboardStore>(store, ids); }
};

// A run counts only in the daily, weekly, custom seed and boss rush modes, and only with a score
// above zero. The result of record tells whether the run was kept.
TEST(LeaderboardStore, RanksOnlySeededRunsWithAScore) {
    struct Case {
        RunMode mode;
        std::int64_t score;
        bool recorded;
    };
    const Case cases[] = {
        {RunMode::campaign, 500, false}, {RunMode::practice, 500, false},
        {RunMode::daily, 0, false},      {RunMode::weekly, -3, false},
        {RunMode::daily, 1, true},       {RunMode::weekly, 9, true},
        {RunMode::customSeed, 9, true},  {RunMode::bossRush, 9, true},
    };
    for (const Case& c : cases) {
        Board b;
        EXPECT_EQ(
            b.board->record(c.mode, "SV-00001000", c.score, 3, "Interceptor", kMondayAfterMidnight),
            c.recorded);
        EXPECT_EQ(b.board->entries().size(), c.recorded ? 1u : 0u);
        // A kept run causes one write and a refused one none. The count also covers construction,
        // so opening a board on an empty store must not write.
        EXPECT_EQ(b.store.writeCount(), c.recorded ? 1 : 0);
    }
}

// The period key is the week for weekly runs, the UTC day for daily runs, and the seed code itself
// for the other two modes. Weeks turn over at Monday midnight UTC: ten minutes after it is week
// 11, one second before it is still week 10.
TEST(LeaderboardStore, FilesEachRunUnderItsPeriod) {
    struct Case {
        RunMode mode;
        Date date;
        const char* periodKey;
    };
    const Case cases[] = {
        {RunMode::weekly, kMondayAfterMidnight, "2026-W11"},
        {RunMode::weekly, kSundayBeforeMidnight, "2026-W10"},
        {RunMode::daily, kMondayAfterMidnight, "2026-03-09"},
        {RunMode::daily, kSundayBeforeMidnight, "2026-03-08"},
        {RunMode::bossRush, kMondayAfterMidnight, "SV-0000BEEF"},
        {RunMode::customSeed, kMondayAfterMidnight, "SV-0000BEEF"},
    };
    for (const Case& c : cases) {
        Board b;
        b.board->record(c.mode, "SV-0000BEEF", 10, 2, "Vanguard", c.date);
        ASSERT_EQ(b.board->entries().size(), 1u);
        const ChallengeEntry& e = b.board->entries()[0];
        EXPECT_EQ(e.periodKey, c.periodKey);
        EXPECT_EQ(e.seedCode, "SV-0000BEEF");
        // The date is kept to the second and not rounded to the period it was filed under.
        EXPECT_EQ(e.recordedAt, c.date);
        EXPECT_EQ(e.hull, "Vanguard");
        EXPECT_EQ(e.mode, c.mode);
    }
}

// A higher score comes first, then a higher sector, and a full tie keeps the order of recording.
// Here run 2 leads with 200, run 3 follows with sector 5, and runs 1 and 4 are equal at 100 and
// sector 3, so the older stays ahead.
TEST(LeaderboardStore, OrdersByScoreThenSectorKeepingOlderTiesFirst) {
    Board b;
    const std::pair<std::int64_t, std::int64_t> runs[] = {{100, 3}, {200, 1}, {100, 5}, {100, 3}};
    for (const auto& [score, sector] : runs) {
        b.board->record(RunMode::daily, "SV-00000002", score, sector, "Interceptor",
                        kMondayAfterMidnight);
    }
    std::vector<Identifier> order;
    for (const ChallengeEntry& e : b.board->entries()) order.push_back(e.id);
    EXPECT_EQ(order, (std::vector<Identifier>{numbered(2), numbered(3), numbered(1), numbered(4)}));
}

// The limit of forty is shared by all modes, not applied to each one: the loop records ten runs in
// each of four modes and the list is then full.
TEST(LeaderboardStore, KeepsTheBestFortyAcrossAllModes) {
    Board b;
    const RunMode modes[] = {RunMode::daily, RunMode::weekly, RunMode::customSeed,
                             RunMode::bossRush};
    // Scores fall from 1000 to 961, so the last run recorded is also the lowest.
    for (int i = 0; i < 40; ++i) {
        EXPECT_TRUE(b.board->record(modes[i % 4], "SV-00000002", 1000 - i, 1, "Interceptor",
                                    kMondayAfterMidnight));
    }
    // Ranks 41st: not kept.
    EXPECT_FALSE(b.board->record(RunMode::daily, "SV-00000002", 961, 1, "Interceptor",
                                 kMondayAfterMidnight));
    EXPECT_EQ(b.board->entries().size(), 40u);
    // Ranks first: the 40th of before drops out.
    EXPECT_TRUE(b.board->record(RunMode::daily, "SV-00000002", 5000, 1, "Interceptor",
                                kMondayAfterMidnight));
    EXPECT_EQ(b.board->entries().size(), 40u);
    EXPECT_EQ(b.board->entries().front().score, 5000);
    // The 961 was pushed out by the new leader, which leaves 962 as the lowest.
    EXPECT_EQ(b.board->entries().back().score, 962);
    // The stored text must follow the trimmed list in memory, or a dropped run would return at the
    // next load.
    EXPECT_EQ(decodeLeaderboard(*b.store.data("leaderboard.v1")), b.board->entries());
}

// The limit counts only runs of the requested mode: the weekly 70 takes no place among the daily
// ones. A limit of 0 gives an empty list, and a limit above the number of runs gives those there
// are.
TEST(LeaderboardStore, TopListsOneModeInOrder) {
    Board b;
    b.board->record(RunMode::daily, "SV-00000002", 50, 1, "Interceptor", kMondayAfterMidnight);
    b.board->record(RunMode::weekly, "SV-00000002", 70, 1, "Interceptor", kMondayAfterMidnight);
    b.board->record(RunMode::daily, "SV-00000002", 90, 1, "Interceptor", kMondayAfterMidnight);
    b.board->record(RunMode::daily, "SV-00000002", 60, 1, "Interceptor", kMondayAfterMidnight);
    struct Case {
        RunMode mode;
        std::size_t limit;
        std::vector<std::int64_t> scores;
    };
    const Case cases[] = {
        {RunMode::daily, 6, {90, 60, 50}}, {RunMode::daily, 2, {90, 60}}, {RunMode::daily, 0, {}},
        {RunMode::weekly, 6, {70}},        {RunMode::bossRush, 6, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::int64_t> scores;
        for (const ChallengeEntry& e : b.board->top(c.mode, c.limit)) scores.push_back(e.score);
        EXPECT_EQ(scores, c.scores);
    }
}

// A valid entry with every field the stored form requires, used as the base that later tests alter
// in one or more places.
ChallengeEntry sampleEntry() {
    ChallengeEntry e;
    e.id = numbered(1);
    e.mode = RunMode::daily;
    e.seedCode = "SV-0000BEEF";
    e.periodKey = "2026-03-09";
    e.score = 1234;
    e.sector = 7;
    e.hull = "Vanguard";
    e.recordedAt = kMondayAfterMidnight;
    return e;
}

// The text is compared whole, so member names, their order and the number format are all fixed.
// Dates are stored as seconds since 2001, without a decimal part when they are whole.
TEST(LeaderboardStore, StoredForm) {
    // 20521 * 86400 + 600 - 978307200 = 794707800 seconds after 2001-01-01.
    EXPECT_EQ(encodeLeaderboard({sampleEntry()}),
              R"([{"id":"00000000-0000-0000-0000-000000000001","mode":"daily",)"
              R"("seedCode":"SV-0000BEEF","periodKey":"2026-03-09","score":1234,"sector":7,)"
              R"("hull":"Vanguard","recordedAt":794707800}])");
    EXPECT_EQ(encodeLeaderboard({}), "[]");

    ChallengeEntry fractional = sampleEntry();
    // A quarter second has an exact binary form, so the round trip can be checked with plain
    // equality.
    fractional.recordedAt = Date::fromReferenceSeconds(794707800.25);
    fractional.id = *Identifier::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    fractional.mode = RunMode::bossRush;
    // This score and the sector below are the largest values accepted; the rejection test uses one
    // more of each.
    fractional.score = 1000000000000;
    fractional.sector = 9999;
    std::vector<ChallengeEntry> list = {sampleEntry(), fractional};
    EXPECT_EQ(decodeLeaderboard(encodeLeaderboard(list)), list);
    EXPECT_NE(encodeLeaderboard(list).find("794707800.25"), std::string::npos);
}

// Every field is required, and each has its type or range checked. Any failure must throw for the
// whole list, so that loading never shows a part of it as if it were complete.
TEST(LeaderboardStore, RejectsAnyBadEntry) {
    using Edit = std::function<void(StoredJson&)>;
    const std::pair<const char*, Edit> cases[] = {
        {"no id", [](StoredJson& e) { e.erase("id"); }},
        {"no mode", [](StoredJson& e) { e.erase("mode"); }},
        {"no seed code", [](StoredJson& e) { e.erase("seedCode"); }},
        {"no period", [](StoredJson& e) { e.erase("periodKey"); }},
        {"no score", [](StoredJson& e) { e.erase("score"); }},
        {"no sector", [](StoredJson& e) { e.erase("sector"); }},
        {"no hull", [](StoredJson& e) { e.erase("hull"); }},
        {"no date", [](StoredJson& e) { e.erase("recordedAt"); }},
        {"mode in another case", [](StoredJson& e) { e["mode"] = "Daily"; }},
        {"malformed id", [](StoredJson& e) { e["id"] = "E621E1F8-C36C-495A-93FC"; }},
        {"date as text", [](StoredJson& e) { e["recordedAt"] = "2026-03-09"; }},
        {"fractional score", [](StoredJson& e) { e["score"] = 1.5; }},
        {"score past the cap", [](StoredJson& e) { e["score"] = 1000000000001LL; }},
        {"sector 0", [](StoredJson& e) { e["sector"] = 0; }},
        {"sector 10000", [](StoredJson& e) { e["sector"] = 10000; }},
        {"overlong hull", [](StoredJson& e) { e["hull"] = std::string(65, 'x'); }},
        {"date far away", [](StoredJson& e) { e["recordedAt"] = 1e12; }},
    };
    // The base entry comes from the encoder, so each case differs from accepted text only by its
    // one edit.
    const StoredJson good = storedjson::parse(encodeLeaderboard({sampleEntry()}))[0];
    for (const auto& [name, edit] : cases) {
        StoredJson bad = good;
        edit(bad);
        // The bad entry stands between two good ones, so a decoder that checks only the first or
        // the last would be caught.
        StoredJson list = StoredJson::array({good, bad, good});
        EXPECT_THROW(decodeLeaderboard(storedjson::write(list)), DecodingError) << name;
    }
    // A list longer than forty is rejected, not trimmed. Removing one of the 41 copies makes it
    // acceptable, which also shows that repeated identifiers are allowed.
    StoredJson many = StoredJson::array();
    for (int i = 0; i < 41; ++i) many.push_back(good);
    EXPECT_THROW(decodeLeaderboard(storedjson::write(many)), DecodingError);
    many.erase(0);
    EXPECT_EQ(decodeLeaderboard(storedjson::write(many)).size(), 40u);
    for (const char* text : {"", "{}", "[1]", "[{}]", "[{\"id\":"}) {
        EXPECT_THROW(decodeLeaderboard(text), DecodingError) << text;
    }
}

// Both kinds of failure are covered: text that is not JSON, and JSON whose entry lacks required
// fields.
TEST(LeaderboardStore, AnUnreadableListStartsEmptyAndIsKeptAside) {
    for (const char* stored : {"not json", R"([{"id":"x"}])"}) {
        platform::MemorySettingsStore store;
        store.setData("leaderboard.v1", stored);
        CountingIdentifiers ids;
        LeaderboardStore board(store, ids);
        EXPECT_TRUE(board.entries().empty());
        // The original key is cleared at construction, before anything is recorded, so the bad
        // text is not read again at the next start.
        EXPECT_FALSE(store.data("leaderboard.v1"));
        board.record(RunMode::weekly, "SV-00000002", 10, 1, "Interceptor", kMondayAfterMidnight);
        // Recording works as usual afterwards, and the new list holds just the new run.
        EXPECT_EQ(decodeLeaderboard(*store.data("leaderboard.v1")).size(), 1u);
        bool keptAside = false;
        // The end of the new key is not fixed here, so the values are searched by key prefix and
        // by unchanged text.
        for (const auto& [key, value] : store.values()) {
            if (key.rfind("leaderboard.v1.unreadable-", 0) == 0 && value == stored)
                keptAside = true;
        }
        EXPECT_TRUE(keptAside) << stored;
    }
}

// Loading trusts the stored order. The list is written with the score of 5 ahead of the 50, and
// the entries must come back in that same order.
TEST(LeaderboardStore, LoadsTheStoredListAsItIs) {
    platform::MemorySettingsStore store;
    ChallengeEntry low = sampleEntry();
    low.score = 5;
    ChallengeEntry high = sampleEntry();
    high.id = numbered(2);
    high.score = 50;
    store.setData("leaderboard.v1", encodeLeaderboard({low, high}));
    CountingIdentifiers ids;
    LeaderboardStore board(store, ids);
    EXPECT_EQ(board.entries(), (std::vector<ChallengeEntry>{low, high}));  // not re-sorted
}

}  // namespace
}  // namespace skerryvale
