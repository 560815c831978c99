/*
 * Turns a run into a recording, the recording into JSON and back, and a recording into a run
 * again. While a run is flown, its start state is captured first, then frames are appended, and
 * workshop installs and fire releases are stamped with the number of frames recorded so far. That
 * stamp ties the two lists together: playback applies the interludes of index i before sample i,
 * and those stamped with the sample count after the last one. The encoder leaves out absent
 * optional fields, and the decoder checks ranges as it fills a local replay, so an exception hands
 * nothing back to the caller.
 */
#include "engine/FlightReplay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Combat.h"
#include "engine/FrameAdvance.h"
#include "engine/Playfield.h"
#include "engine/StoredJson.h"

namespace skerryvale {

namespace {

using namespace storedjson;

constexpr std::int64_t kMaxSector = Campaign::kMaxSector;
constexpr double kMaxDt = kMaxSampleDelta;
// In seconds, 1e11 reaches about 3,170 years to either side of the reference date.
constexpr double kMaxDateMagnitude = 1e11;
constexpr std::int64_t kMaxResearch = 1000000;
constexpr std::int64_t kMaxSeen = 100000;
constexpr double kMaxBossWear = 0.5;
constexpr double kMaxThreatLevels = 10000;
constexpr double kMaxThreatDamageRate = 10000000;

// Being noreturn matters to callers: decodeReplay dereferences the parsed mode right after this
// call, which is sound because control cannot come back from here.
[[noreturn]] void invalid(std::string_view key) {
    throw DecodingError("Invalid replay field " + std::string(key));
}

std::int64_t integerIn(const StoredJson& object, std::string_view key, std::int64_t lo,
                       std::int64_t hi) {
    std::int64_t value = requiredInteger(object, key);
    // Both bounds are inclusive, so a value equal to lo or hi passes.
    if (value < lo || value > hi) invalid(key);
    return value;
}

double numberIn(const StoredJson& object, std::string_view key, double lo, double hi) {
    double value = requiredNumber(object, key);
    // The test is a negated "inside" and not an "outside" check because comparisons with NaN are
    // false: value < lo || value > hi would let NaN through, while this form rejects it.
    if (!(value >= lo && value <= hi)) invalid(key);
    return value;
}

std::optional<double> optionalNumberIn(const StoredJson& object, std::string_view key, double lo,
                                       double hi) {
    auto value = optionalNumber(object, key);
    if (value && !(*value >= lo && *value <= hi)) invalid(key);
    return value;
}

// Absence is a valid answer and comes back as nullopt; a value that is present but out of range
// still fails the whole replay.
std::optional<std::int64_t> optionalIntegerIn(const StoredJson& object, std::string_view key,
                                              std::int64_t lo, std::int64_t hi) {
    auto value = optionalInteger(object, key);
    if (value && (*value < lo || *value > hi)) invalid(key);
    return value;
}

// A build whose catalog levels lie within their caps (other keys are kept, never negative).
Loadout buildValue(const StoredJson& value, std::string_view key) {
    if (!value.is_object()) throwWrongType(key, "an object");
    Loadout build;
    build.levels = integerObject(requiredMember(value, "levels"), "levels");
    for (const auto& [name, level] : build.levels) {
        const Upgrade* entry = Loadout::find(name);
        // The null check comes first since a name the catalog does not know has no cap to compare
        // with; for such a name only the sign is tested.
        if (level < 0 || (entry != nullptr && level > entry->cap)) invalid(key);
    }
    return build;
}

// Writes the shape buildValue reads, a "levels" object inside an object, so the two have to change
// together.
StoredJson buildJson(const Loadout& build) {
    StoredJson levels = StoredJson::object();
    for (const auto& [name, level] : build.levels) levels[name] = level;
    return StoredJson{{"levels", std::move(levels)}};
}

ReplaySample sampleValue(const StoredJson& object) {
    if (!object.is_object()) throwWrongType("samples", "objects");
    ReplaySample s;
    s.dt = numberIn(object, "dt", 0, kMaxDt);
    s.ax = numberIn(object, "ax", -1, 1);
    s.ay = numberIn(object, "ay", -1, 1);
    // The coordinates are checked one by one, so a sample with just one of them is accepted here;
    // control() then gives no target and the axis steers.
    s.px = optionalNumberIn(object, "px", 0, kFieldWidth);
    s.py = optionalNumberIn(object, "py", 0, kFieldHeight);
    s.held = requiredBool(object, "held");
    s.pressed = requiredBool(object, "pressed");
    return s;
}

ThreatBasis threatValue(const StoredJson& object) {
    if (!object.is_object()) throwWrongType("startThreat", "an object");
    ThreatBasis t;
    t.wave = integerIn(object, "wave", 1, kMaxSector);
    t.levels = numberIn(object, "levels", 0, kMaxThreatLevels);
    t.damageRate = numberIn(object, "damageRate", 0, kMaxThreatDamageRate);
    // Stays nullopt when the file lacks it, which keeps "not recorded" apart from a wear of 0.
    t.bossWear = optionalNumberIn(object, "bossWear", 0, kMaxBossWear);
    return t;
}

}  // namespace

// Stores the input exactly as given, with no clamping; control() brings it into range on the way
// out.
ReplaySample ReplaySample::of(double dt, const Control& control) {
    ReplaySample s;
    s.dt = dt;
    s.ax = control.axis.x;
    s.ay = control.axis.y;
    if (control.target) {
        s.px = control.target->x;
        s.py = control.target->y;
    }
    s.held = control.held;
    s.pressed = control.pressed;
    return s;
}

namespace {

double clampedOr0(double value, double low, double high) {
    // NaN is tested before the clamp because std::clamp compares with < and would hand NaN back
    // unchanged. For the axis range, 1.5 becomes 1, -3 becomes -1 and NaN becomes 0.
    return std::isnan(value) ? 0 : std::clamp(value, low, high);
}

}  // namespace

Control ReplaySample::control() const {
    Control c;
    c.axis = Point{clampedOr0(ax, -1, 1), clampedOr0(ay, -1, 1)};
    if (px && py && !std::isnan(*px) && !std::isnan(*py)) {
        // An out-of-field goal is moved to the nearest edge and not dropped: a px of -20 becomes
        // 0.
        c.target = Point{std::clamp(*px, 0.0, kFieldWidth), std::clamp(*py, 0.0, kFieldHeight)};
    }
    c.held = held;
    c.pressed = pressed;
    return c;
}

FlightReplay FlightReplay::begin(const Combat& game, const Campaign& given, RunMode mode,
                                 Date now) {
    FlightReplay r;
    const Campaign& c = game.campaign;
    // These values are read from the game's own campaign, so the run must already be started on
    // it; the seed and build stored are the ones in play.
    r.seed = c.seed;
    r.mode = mode;
    r.startSector = c.wave;
    r.bossRush = game.bossRush;
    r.practice = game.practice;
    r.startBuild = c.build;
    r.lifetime = c.lifetime;
    r.recordedAt = now;
    // The final fields get start values here, score 0 and the starting sector; record() and the
    // note functions leave them alone.
    r.finalScore = 0;
    r.finalSector = c.wave;
    if (mode == RunMode::campaign) {
        // A campaign run starts from the whole checkpoint; the sector's threat and the boss's
        // wear come from it, so they are kept as they were given.
        r.startEntryBuild = given.entryBuild;
        r.startBossWear = given.bossWear;
        r.startThreat = given.threat;
    }
    r.startScore = c.score;
    r.startRank = c.rank;
    r.startResearch = c.research;
    r.startCredits = c.credits;
    r.startSeen = c.seen;
    r.samples.reserve(kMaxSamples);  // the frame loop appends without allocating
    return r;
}

bool FlightReplay::record(double dt, const Control& control) {
    // With 18,000 samples stored, the next call returns false and changes nothing, so the vector
    // stays within the capacity begin() reserved and within the count decodeReplay accepts.
    if (samples.size() >= kMaxSamples) return false;
    samples.push_back(ReplaySample::of(dt, control));
    return true;
}

void FlightReplay::noteInstall(std::string_view key) {
    // The size is the index of the frame still to come: after 120 frames (0 to 119) the install is
    // stamped 120 and replayed before sample 120. Since samples only grow during recording, stamps
    // come out in non-decreasing order, which decodeReplay requires.
    interludes.push_back({static_cast<std::int64_t>(samples.size()), std::string(key)});
}

void FlightReplay::noteRelease() {
    const auto here = static_cast<std::int64_t>(samples.size());
    // Two releases with no frame between them act like one, so the second is dropped. A release
    // that follows an install at the same index is still stored; it is harmless, as
    // applyInterludes releases fire once after the whole group anyway.
    if (!interludes.empty() && interludes.back().sample == here && !interludes.back().key) return;
    interludes.push_back({here, std::nullopt});
}

Campaign FlightReplay::startCampaign() const {
    Campaign c;
    c.seed = seed;
    c.wave = startSector;
    c.lifetime = lifetime;
    c.build = startBuild;
    // Without a recorded entry build, the start build stands in for it; the numeric fields below
    // fall back to 0 in the same way.
    c.entryBuild = startEntryBuild.value_or(startBuild);
    c.bossWear = startBossWear.value_or(0);
    c.threat = startThreat;
    c.score = startScore.value_or(0);
    c.rank = startRank.value_or(0);
    c.research = startResearch.value_or(0);
    c.credits = startCredits.value_or(0);
    // When the stamps were not recorded, the campaign keeps its default ones.
    if (startSeen) c.seen = *startSeen;
    return c;
}

void FlightReplay::startOn(Combat& game) const {
    const Campaign c = startCampaign();
    if (mode == RunMode::campaign) {
        // A campaign run takes everything from the checkpoint in one call, so none of the
        // restoring below is needed.
        game.start(c, false);
        return;
    }
    game.startMode(c, mode, startSector, seed, startBuild);
    // The other modes start from a fresh record; what the recording saw of it is put back.
    if (startScore) game.campaign.score = *startScore;
    // As with the score, a field missing from the recording leaves the value startMode set.
    if (startRank) game.campaign.rank = *startRank;
    if (startResearch) game.campaign.research = *startResearch;
    if (startCredits) game.campaign.credits = *startCredits;
    if (startSeen) game.campaign.seen = *startSeen;
}

bool FlightReplay::applyInterludes(Combat& game, std::size_t index) const {
    // What the controller does around a workshop visit: open it, install card after card (it
    // stays open while credits remain), close it, and release the fire input.
    bool any = false;
    for (const ReplayInterlude& step : interludes) {
        // The whole list is scanned on each call, and matches are handled in stored order, which
        // is the order the cards were installed in.
        if (step.sample != static_cast<std::int64_t>(index)) continue;
        any = true;
        // A release needs no step of its own: setting any is enough to reach the close and release
        // after the loop.
        if (!step.key) continue;
        // Opened for the first card of a visit; for a later card this is skipped while the
        // workshop is still open, and opens it again if the previous install closed it.
        if (game.phase != Phase::workshop) game.openWorkshop();
        // The recording holds the card's key and not its slot, so the slot is looked up afresh for
        // each card among the choices now on offer.
        const auto found =
            std::find_if(game.choices.begin(), game.choices.end(),
                         [&step](const Upgrade& card) { return card.key == *step.key; });
        // Covers both a workshop that did not open and a card that is not offered. Cards already
        // installed in this visit stay installed, and fire is not released, so the game should not
        // be played on from here.
        if (game.phase != Phase::workshop || found == game.choices.end()) {
            game.closeWorkshop();
            return false;
        }
        game.install(found - game.choices.begin());
    }
    if (any) {
        game.closeWorkshop();
        game.releaseFire();
    }
    return true;
}

namespace {

// The samples as a JSON array, written straight out: a full recording has 18,000 of them.
void appendSamples(const std::vector<ReplaySample>& samples, std::string& out) {
    // Key names are spelled out by hand and must match those sampleValue reads. A new sample field
    // has to be added in ReplaySample::of, here and in sampleValue.
    out += '[';
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const ReplaySample& s = samples[i];
        if (i > 0) out += ',';
        out += "{\"dt\":";
        appendNumber(s.dt, out);
        out += ",\"ax\":";
        appendNumber(s.ax, out);
        out += ",\"ay\":";
        appendNumber(s.ay, out);
        // An absent coordinate is left out instead of written as null, and reads back as nullopt.
        if (s.px) {
            out += ",\"px\":";
            appendNumber(*s.px, out);
        }
        if (s.py) {
            out += ",\"py\":";
            appendNumber(*s.py, out);
        }
        out += s.held ? ",\"held\":true" : ",\"held\":false";
        out += s.pressed ? ",\"pressed\":true}" : ",\"pressed\":false}";
    }
    out += ']';
}

}  // namespace

std::string encodeReplay(const FlightReplay& r) {
    StoredJson head = StoredJson::object();
    head["seed"] = r.seed;
    head["mode"] = std::string(rawValue(r.mode));
    head["startSector"] = r.startSector;
    head["bossRush"] = r.bossRush;
    head["practice"] = r.practice;
    head["startBuild"] = buildJson(r.startBuild);
    head["lifetime"] = r.lifetime;
    head["recordedAt"] = r.recordedAt.secondsSinceReferenceDate();
    head["finalScore"] = r.finalScore;
    head["finalSector"] = r.finalSector;

    // Holds just the fields that are present, so a replay without them is encoded without them and
    // an old recording does not gain made-up zeros.
    StoredJson tail = StoredJson::object();
    if (r.startEntryBuild) tail["startEntryBuild"] = buildJson(*r.startEntryBuild);
    if (r.startBossWear) tail["startBossWear"] = *r.startBossWear;
    if (r.startThreat) {
        StoredJson threat = StoredJson::object();
        threat["wave"] = r.startThreat->wave;
        threat["levels"] = r.startThreat->levels;
        threat["damageRate"] = r.startThreat->damageRate;
        if (r.startThreat->bossWear) threat["bossWear"] = *r.startThreat->bossWear;
        tail["startThreat"] = std::move(threat);
    }
    if (r.startScore) tail["startScore"] = *r.startScore;
    if (r.startRank) tail["startRank"] = *r.startRank;
    if (r.startResearch) tail["startResearch"] = *r.startResearch;
    if (r.startCredits) tail["startCredits"] = *r.startCredits;
    // Recorded but empty stamps are written as {}, which stays distinct from stamps that were not
    // recorded.
    if (r.startSeen) {
        StoredJson seen = StoredJson::object();
        for (const auto& [key, stamp] : *r.startSeen) seen[key] = stamp;
        tail["startSeen"] = std::move(seen);
    }
    if (!r.interludes.empty()) {
        StoredJson list = StoredJson::array();
        for (const ReplayInterlude& step : r.interludes) {
            StoredJson item = StoredJson::object();
            item["sample"] = step.sample;
            // A missing key is what marks the step as a fire release.
            if (step.key) item["key"] = *step.key;
            list.push_back(std::move(item));
        }
        tail["interludes"] = std::move(list);
    }

    // {head..., "samples": [...], tail...}: the head without its closing brace, the samples, and
    // the tail without its opening one.
    std::string out = write(head);
    // {"seed":7} becomes {"seed":7 and stays open for more members. The head has fixed members and
    // is not empty, so the comma that follows is valid; this also relies on write() ending with
    // the brace.
    out.pop_back();
    // An estimate to avoid regrowth, not a limit: 18,000 samples reserve 2,016,256 bytes beyond
    // the head, and a longer text just makes the string grow.
    out.reserve(out.size() + r.samples.size() * 112 + 256);
    out += ",\"samples\":";
    appendSamples(r.samples, out);
    // An empty tail needs its own branch: turning the first character of {} into a comma would
    // leave ,} and break the JSON.
    if (tail.empty()) {
        out += '}';
    } else {
        std::string rest = write(tail);
        // {"startScore":0} becomes ,"startScore":0} and its last brace now closes the whole
        // document.
        rest[0] = ',';
        out += rest;
    }
    return out;
}

FlightReplay decodeReplay(std::string_view bytes) {
    const StoredJson doc = parse(bytes, FlightReplay::kMaxFileBytes);
    if (!doc.is_object()) throw DecodingError("The replay is not a JSON object");

    FlightReplay r;
    // The upper bound is 2^32 - 1, so the cast loses nothing; without it 4294967296 would wrap to
    // seed 0.
    r.seed = static_cast<std::uint32_t>(integerIn(doc, "seed", 0, 0xFFFFFFFFLL));
    auto mode = runModeFromRawValue(requiredString(doc, "mode"));
    if (!mode) invalid("mode");
    r.mode = *mode;
    r.startSector = integerIn(doc, "startSector", 1, kMaxSector);
    r.bossRush = requiredBool(doc, "bossRush");
    r.practice = requiredBool(doc, "practice");
    r.startBuild = buildValue(requiredMember(doc, "startBuild"), "startBuild");
    r.lifetime = integerIn(doc, "lifetime", 0, Campaign::kMaxScore);
    double seconds = numberIn(doc, "recordedAt", -kMaxDateMagnitude, kMaxDateMagnitude);
    r.recordedAt = Date::fromReferenceSeconds(seconds);
    r.finalScore = integerIn(doc, "finalScore", 0, Campaign::kMaxScore);
    r.finalSector = integerIn(doc, "finalSector", 1, kMaxSector);

    const StoredJson& samples = requiredMember(doc, "samples");
    if (!samples.is_array()) throwWrongType("samples", "an array");
    // The count is checked before the reserve, so the file cannot ask for room for more than
    // kMaxSamples.
    if (samples.size() > FlightReplay::kMaxSamples) invalid("samples");
    r.samples.reserve(samples.size());
    for (const StoredJson& sample : samples) r.samples.push_back(sampleValue(sample));

    if (const StoredJson* build = optionalMember(doc, "startEntryBuild")) {
        r.startEntryBuild = buildValue(*build, "startEntryBuild");
    }
    r.startBossWear = optionalNumberIn(doc, "startBossWear", 0, kMaxBossWear);
    if (const StoredJson* threat = optionalMember(doc, "startThreat")) {
        r.startThreat = threatValue(*threat);
    }
    r.startScore = optionalIntegerIn(doc, "startScore", 0, Campaign::kMaxScore);
    r.startRank = optionalIntegerIn(doc, "startRank", 0, Campaign::kMaxRank);
    r.startResearch = optionalIntegerIn(doc, "startResearch", 0, kMaxResearch);
    r.startCredits = optionalIntegerIn(doc, "startCredits", 0, Campaign::kMaxCredits);
    if (const StoredJson* seen = optionalMember(doc, "startSeen")) {
        Campaign::Stamps stamps = integerObject(*seen, "startSeen");
        for (const auto& [key, stamp] : stamps) {
            // Stricter than buildValue: a key the catalog does not know fails the replay here,
            // while build levels keep it.
            if (Loadout::find(key) == nullptr || stamp < 0 || stamp > kMaxSeen) {
                invalid("startSeen");
            }
        }
        r.startSeen = std::move(stamps);
    }
    if (const StoredJson* list = optionalMember(doc, "interludes")) {
        if (!list->is_array()) throwWrongType("interludes", "an array");
        if (list->size() > FlightReplay::kMaxSamples) invalid("interludes");
        // The lower bound for the next stamp. Stamps 40, 40 are accepted as one visit, while 40,
        // 39 fails the replay.
        std::int64_t previous = 0;
        for (const StoredJson& item : *list) {
            if (!item.is_object()) throwWrongType("interludes", "objects");
            ReplayInterlude step;
            // The upper bound includes samples.size() itself, for something done after the last
            // frame. It needs the samples decoded first, as they are above.
            step.sample =
                integerIn(item, "sample", previous, static_cast<std::int64_t>(r.samples.size()));
            previous = step.sample;
            if (const StoredJson* key = optionalMember(item, "key")) {
                // The type is tested before get, so a key of another type is reported as an
                // invalid field like an unknown upgrade.
                if (!key->is_string() || Loadout::find(key->get<std::string>()) == nullptr) {
                    invalid("interludes");
                }
                step.key = key->get<std::string>();
            }
            r.interludes.push_back(std::move(step));
        }
    }
    return r;
}

}  // namespace skerryvale
