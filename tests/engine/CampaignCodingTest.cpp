/*
 * Checks how a saved campaign is read from JSON text, upgraded from older layouts and written out
 * again. Builder functions supply a valid document for the current version, for older numbered
 * versions and for the form without a version; a test edits one detail and passes the text through
 * decodeCampaign. Stored names such as multishot, xp and pendingUpgrades become cannon, research
 * and credits on reading and are turned back by encodeCampaign. Bad input ends in a DecodingError
 * that names the field, while older saves are converted and lost upgrade levels repaid as credits.
 * The last test adds the settings store, where unreadable text is set aside.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/CampaignCoding.h"
#include "engine/StoredJson.h"
#include "platform/system/SettingsStore.h"

namespace skerryvale {
namespace {

// The 25 stored names of the catalog, in catalog order.
const char* const kStoredNames[] = {
    "multishot",       "laser",          "missiles",
    "lightning",       "plasma",         "cannonTrigger",
    "laserTrigger",    "missileTrigger", "lightningTrigger",
    "plasmaTrigger",   "drones",         "baseShield",
    "rapid",           "speed",          "reactor",
    "autoFire",        "chain",          "ionReach",
    "plasmaArea",      "plasmaVelocity", "cannonFocus",
    "missileGuidance", "missileBlast",   "prism",
    "laserFocus",
};

// A valid current document: sector 3, rank 2 with 100 research, cannon 2, laser 1.
StoredJson currentDocument() {
    // The current form demands all the stored names, even at level 0, so they are filled in first
    // and two are raised afterwards. The separate shield entry is not an alias of baseShield: the
    // writer puts out both.
    StoredJson loadout = StoredJson::object();
    for (const char* name : kStoredNames) loadout[name] = 0;
    loadout["multishot"] = 2;
    loadout["laser"] = 1;
    loadout["shield"] = 0;
    return StoredJson{
        {"version", 9},
        {"seed", 7},
        {"wave", 3},
        {"rank", 2},
        {"xp", 100},
        {"score", 500},
        {"pendingUpgrades", 4},
        {"lifetime", 900},
        {"workshop", true},
        {"loadout", loadout},
        {"weaponOrder", {"multishot", "laser", "missiles", "lightning", "plasma"}},
        {"draftSeen", {{"multishot", 3}, {"laserFocus", 8}}},
        {"threat", {{"wave", 3}, {"levels", 2.5}, {"damageRate", 12.25}, {"bossWear", 0.25}}},
    };
}

// An older document: the current one with another version, no threat and no offer stamps.
StoredJson olderDocument(int version) {
    // The loadout stays complete and the limits of the older version apply to it, so a row has to
    // state only where it differs.
    StoredJson doc = currentDocument();
    doc["version"] = version;
    doc.erase("threat");
    doc.erase("draftSeen");
    return doc;
}

StoredJson unversionedDocument() {
    // This form nests levels under build and entryBuild and uses the upgrade keys themselves, such
    // as cannon instead of multishot. Three values are there to be corrected: the missilesTrigger
    // spelling with level 7, the unknown stamp foo and the laser stamp above 100000.
    return StoredJson{
        {"seed", 1},
        {"wave", 2},
        {"score", 10},
        {"lifetime", 20},
        {"workshop", false},
        {"rank", 3},
        {"credits", 5},
        {"research", 100},
        {"build", {{"levels", {{"cannon", 2}, {"missiles", 1}, {"missilesTrigger", 7}}}}},
        {"entryBuild", {{"levels", {{"cannon", 1}}}}},
        {"seen", {{"cannon", 4}, {"foo", 9}, {"laser", 200000}}},
        {"bossWear", 0.5},
        {"loadout", 5},  // no version: read as the early form, whatever else it carries
    };
}

Campaign decode(const StoredJson& doc) {
    // Goes through text, so the parser is exercised along with the field checks.
    return decodeCampaign(storedjson::write(doc));
}

// The reader's message for a document it rejects; "accepted" when it reads.
std::string rejection(const StoredJson& doc) {
    // Another kind of exception is not caught here and fails the calling test, so a leaked parser
    // or type error cannot pass for a proper rejection.
    try {
        decode(doc);
    } catch (const DecodingError& e) {
        return e.what();
    }
    return "accepted";
}

// Takes the levels as they are, without applying caps or requirements, so an expectation states
// exactly what the reader should produce.
Loadout build(Loadout::Levels levels) {
    Loadout b;
    b.levels = std::move(levels);
    return b;
}

TEST(CampaignCoding, ReadsTheCurrentForm) {
    Campaign c = decode(currentDocument());
    EXPECT_EQ(c.seed, 7u);
    EXPECT_EQ(c.wave, 3);
    EXPECT_EQ(c.rank, 2);
    EXPECT_EQ(c.research, 100);
    EXPECT_EQ(c.credits, 4);
    EXPECT_EQ(c.score, 500);
    EXPECT_EQ(c.lifetime, 900);
    EXPECT_EQ(c.workshop, std::optional<bool>(true));
    // The document lists zeros for the other upgrades, and a build that leaves them out still has
    // to compare equal.
    EXPECT_EQ(c.build, build({{"cannon", 2}, {"laser", 1}}));
    // The current form stores one loadout, which serves as both builds after reading.
    EXPECT_EQ(c.entryBuild, c.build);
    EXPECT_EQ(c.seen, (Campaign::Stamps{{"cannon", 3}, {"lens", 8}}));
    ASSERT_TRUE(c.threat);
    EXPECT_EQ(c.threat->wave, 3);
    EXPECT_EQ(c.threat->levels, 2.5);
    EXPECT_EQ(c.threat->damageRate, 12.25);
    EXPECT_EQ(c.threat->bossWear, std::optional<double>(0.25));
    // The wear is stored inside the threat and copied to the campaign itself.
    EXPECT_EQ(c.bossWear, 0.25);
}

TEST(CampaignCoding, RejectsEachBadFieldWithItsKey) {
    using Edit = std::function<void(StoredJson&)>;
    struct Case {
        const char* name;
        Edit edit;
        const char* messagePart;
    };
    // Two kinds of message are expected. A missing value, one of the wrong type or a seed outside
    // 32 bits is reported with its quoted key; a readable value that breaks a rule is reported as
    // a field. Limits are tried one step outside: rank 2 costs 590, so xp is 591; a seed of
    // 4294967296 is one more than 32 bits hold; the laser's cap is 20, so its level is 21.
    const Case cases[] = {
        {"wave 0", [](StoredJson& d) { d["wave"] = 0; }, "Invalid Skerryvale campaign field wave"},
        {"wave 10000", [](StoredJson& d) { d["wave"] = 10000; },
         "Invalid Skerryvale campaign field wave"},
        {"wave text", [](StoredJson& d) { d["wave"] = "3"; }, "\"wave\""},
        {"wave fraction", [](StoredJson& d) { d["wave"] = 2.5; }, "\"wave\""},
        {"no seed", [](StoredJson& d) { d.erase("seed"); }, "\"seed\""},
        {"seed negative", [](StoredJson& d) { d["seed"] = -1; }, "\"seed\""},
        {"seed past 32 bits", [](StoredJson& d) { d["seed"] = 4294967296LL; }, "\"seed\""},
        {"score", [](StoredJson& d) { d["score"] = 1000000000001LL; }, "field score"},
        {"score negative", [](StoredJson& d) { d["score"] = -1; }, "field score"},
        {"lifetime", [](StoredJson& d) { d["lifetime"] = -1; }, "field lifetime"},
        {"workshop text", [](StoredJson& d) { d["workshop"] = "yes"; }, "\"workshop\""},
        {"version 10", [](StoredJson& d) { d["version"] = 10; }, "field version"},
        {"version 0", [](StoredJson& d) { d["version"] = 0; }, "field version"},
        {"rank", [](StoredJson& d) { d["rank"] = 1000; }, "field rank"},
        {"xp past the rank's cost", [](StoredJson& d) { d["xp"] = 591; }, "field xp"},
        {"credits", [](StoredJson& d) { d["pendingUpgrades"] = 4097; }, "field pendingUpgrades"},
        {"loadout lacks a key", [](StoredJson& d) { d["loadout"].erase("laser"); },
         "field loadout"},
        {"level past its cap", [](StoredJson& d) { d["loadout"]["laser"] = 21; }, "field loadout"},
        {"negative level", [](StoredJson& d) { d["loadout"]["rapid"] = -1; }, "field loadout"},
        {"trigger at 4", [](StoredJson& d) { d["loadout"]["laserTrigger"] = 4; }, "field loadout"},
        {"prism without the laser",
         [](StoredJson& d) {
             // The valid document has the laser at 1, so it must go to 0 before prism lacks its
             // weapon.
             d["loadout"]["laser"] = 0;
             d["loadout"]["prism"] = 1;
         },
         "field loadout"},
        {"rail alignment without the cannon",
         [](StoredJson& d) {
             // The cannon starts at 2 and is removed for the same reason, leaving its focus
             // without a weapon.
             d["loadout"]["multishot"] = 0;
             d["loadout"]["cannonFocus"] = 1;
         },
         "field loadout"},
        {"full auto without its conditions", [](StoredJson& d) { d["loadout"]["autoFire"] = 1; },
         "field loadout"},
        {"loadout value text", [](StoredJson& d) { d["loadout"]["note"] = "x"; }, "\"loadout\""},
        {"four weapon names", [](StoredJson& d) { d["weaponOrder"].erase(4); },
         "field weaponOrder"},
        {"six weapon names", [](StoredJson& d) { d["weaponOrder"].push_back("laser"); },
         "field weaponOrder"},
        {"cannon for multishot", [](StoredJson& d) { d["weaponOrder"][0] = "cannon"; },
         "field weaponOrder"},
        {"seen under an upgrade key",
         [](StoredJson& d) {
             // Stamps must use the stored name multishot; the upgrade key cannon is refused here
             // although it is what the campaign holds after reading.
             d["draftSeen"] = {{"cannon", 1}};
         },
         "field draftSeen"},
        {"seen past 100000",
         [](StoredJson& d) {
             d["draftSeen"] = {{"multishot", 100001}};
         },
         "field draftSeen"},
        {"seen negative",
         [](StoredJson& d) {
             d["draftSeen"] = {{"prism", -1}};
         },
         "field draftSeen"},
        {"threat for another sector", [](StoredJson& d) { d["threat"]["wave"] = 4; },
         "field threat"},
        {"threat levels", [](StoredJson& d) { d["threat"]["levels"] = 10000.5; }, "field threat"},
        {"threat damage rate", [](StoredJson& d) { d["threat"]["damageRate"] = -1; },
         "field threat"},
        {"threat boss wear", [](StoredJson& d) { d["threat"]["bossWear"] = 0.51; }, "field threat"},
        {"threat without levels", [](StoredJson& d) { d["threat"].erase("levels"); }, "\"levels\""},
    };
    for (const Case& c : cases) {
        // A fresh valid document for each case, so the rejection can come from this one edit
        // alone.
        StoredJson doc = currentDocument();
        c.edit(doc);
        const std::string message = rejection(doc);
        EXPECT_NE(message.find(c.messagePart), std::string::npos) << c.name << ": " << message;
    }
    // A document that is not an object and one cut off in the middle end in the same exception
    // type as a bad field.
    EXPECT_THROW(decodeCampaign("[]"), DecodingError);
    EXPECT_THROW(decodeCampaign("{\"seed\":"), DecodingError);
}

TEST(CampaignCoding, AcceptsWhatTheFormAllows) {
    using Edit = std::function<void(StoredJson&)>;
    const std::pair<const char*, Edit> cases[] = {
        {"weapon names in another order",
         [](StoredJson& d) {
             // The five names may come in any order; what the rejecting cases forbid is a
             // different number or an unknown name.
             d["weaponOrder"] = {"plasma", "laser", "multishot", "lightning", "missiles"};
         }},
        {"no weapon order", [](StoredJson& d) { d.erase("weaponOrder"); }},
        {"cannon trigger without the cannon",
         [](StoredJson& d) {
             // Unlike the focus, a trigger is allowed to wait for its weapon.
             d["loadout"]["multishot"] = 0;
             d["loadout"]["cannonTrigger"] = 2;
         }},
        {"full auto with its conditions",
         [](StoredJson& d) {
             // The cannon is already at 2 in the base document. With the other four weapons at 1,
             // the five triggers at 3 and four drones, full auto is accepted; with the base
             // document alone it is refused.
             for (const char* w : {"laser", "missiles", "lightning", "plasma"}) d["loadout"][w] = 1;
             for (const char* t : {"cannonTrigger", "laserTrigger", "missileTrigger",
                                   "lightningTrigger", "plasmaTrigger"}) {
                 d["loadout"][t] = 3;
             }
             d["loadout"]["drones"] = 4;
             d["loadout"]["autoFire"] = 1;
         }},
        {"unknown members anywhere",
         [](StoredJson& d) {
             d["extra"] = {1, 2};
             d["loadout"]["somethingNew"] = 3;
             d["threat"]["note"] = "x";
         }},
        {"threat without boss wear", [](StoredJson& d) { d["threat"].erase("bossWear"); }},
    };
    for (const auto& [name, edit] : cases) {
        StoredJson doc = currentDocument();
        edit(doc);
        EXPECT_NO_THROW(decode(doc)) << name;
    }
    StoredJson doc = currentDocument();
    // A null threat reads like an absent one, and without it the boss wear starts from 0.
    doc["threat"] = nullptr;
    Campaign c = decode(doc);
    EXPECT_FALSE(c.threat);
    EXPECT_EQ(c.bossWear, 0.0);
    doc.erase("threat");
    doc.erase("workshop");
    c = decode(doc);
    EXPECT_FALSE(c.threat);
    // A missing workshop flag stays unset and does not become false.
    EXPECT_FALSE(c.workshop);
}

struct Migration {
    const char* name;
    StoredJson doc;
    std::int64_t rank;
    std::int64_t research;
    std::int64_t credits;
    // Empty means that the row checks no level; a key with 0 checks that the upgrade is gone or
    // was not read.
    Loadout::Levels levels;  // expected levels of these keys
};

// Works on its own copy and returns it, so that a table row can build its document in one
// expression.
StoredJson edited(StoredJson doc, const std::function<void(StoredJson&)>& edit) {
    edit(doc);
    return doc;
}

// Shared by the migration test, which checks the values, and by the test that writes each result
// out and reads it again.
std::vector<Migration> migrations() {
    // The base document holds 4 credits, and a level that no longer exists is paid back with one
    // credit: 16 drones become 3, so 4 + 13 = 17, and a trigger lowered from 4 to 3 gives 4 + 1 =
    // 5. A rank gained through the conversion also adds one. Research in versions 1, 2 and 7 is
    // rescaled so that a full bar under the old rule is a full bar under the new one.
    return {
        {"current form, xp just below the rank's cost",
         edited(currentDocument(), [](StoredJson& d) { d["xp"] = 589; }),
         2,
         589,
         4,
         {{"cannon", 2}}},
        // cost(2) = 85 * 2 + 420 = 590.
        {"version 8, xp equal to the rank's cost",
         edited(olderDocument(8), [](StoredJson& d) { d["xp"] = 590; }),
         3,
         0,
         5,
         {}},
        // cost(10) = 1270, cost(11) = 1355; 2220 - 1270 = 950.
        {"version 3, rank 10 at its xp maximum",
         edited(olderDocument(3),
                [](StoredJson& d) {
                    // After the first rank the remaining 950 is below the next cost of 1355, so
                    // the conversion promotes once.
                    d["rank"] = 10;
                    d["xp"] = 2220;
                }),
         11,
         950,
         5,
         {}},
        // Drones 9 become 2: 7 credits back; trigger 2 and focus 3 give 5 more.
        {"version 5 drone migration",
         edited(olderDocument(5),
                [](StoredJson& d) {
                    // 7 + 2 + 3 = 12 credits come back on top of the 4 held, which makes 16.
                    d["loadout"]["drones"] = 9;
                    d["loadout"]["droneTrigger"] = 2;
                    d["loadout"]["droneFocus"] = 3;
                }),
         2,
         100,
         16,
         {{"drones", 2}}},
        {"version 5, drones 16",
         edited(olderDocument(5), [](StoredJson& d) { d["loadout"]["drones"] = 16; }),
         2,
         100,
         4 + 13,
         {{"drones", 3}}},
        {"version 4, drones 20",
         edited(olderDocument(4), [](StoredJson& d) { d["loadout"]["drones"] = 20; }),
         2,
         100,
         4 + 16,
         {{"drones", 4}}},
        {"version 4, drones absent",
         edited(olderDocument(4), [](StoredJson& d) { d["loadout"].erase("drones"); }),
         2,
         100,
         4,
         {{"drones", 0}}},
        {"version 5, drones 8",
         edited(olderDocument(5), [](StoredJson& d) { d["loadout"]["drones"] = 8; }),
         2,
         100,
         4 + 6,
         {{"drones", 2}}},
        {"version 6, a trigger at 4",
         edited(olderDocument(6), [](StoredJson& d) { d["loadout"]["laserTrigger"] = 4; }),
         2,
         100,
         5,
         {{"laserTrigger", 3}}},
        {"version 6 credits at its maximum",
         edited(olderDocument(6), [](StoredJson& d) { d["pendingUpgrades"] = 2030; }),
         2,
         100,
         2030,
         {}},
        // v1: xp maximum at rank 1 is 105 + 9 + 300 = 414; 207 / 414 * cost(1) = 0.5 * 505.
        {"version 1 rescale and drones 20",
         StoredJson{{"version", 1},
                    {"seed", 7},
                    {"wave", 3},
                    {"score", 0},
                    {"rank", 1},
                    {"xp", 207},
                    {"pendingUpgrades", 0},
                    {"loadout", {{"drones", 20}}}},
         1,
         252,
         16,
         {{"drones", 4}, {"cannon", 0}}},
        // v2: rank 21 maximum 120 * 20 + 25 + 1800 = 4225, rescaled to cost(21) = 2155, which
        // promotes once; full auto is not read before version 7.
        {"version 2 rescale, promotion and full auto ignored",
         edited(olderDocument(2),
                [](StoredJson& d) {
                    d["rank"] = 21;
                    // A full old bar becomes exactly 2155, and reaching the cost is enough: the
                    // rank goes to 22, nothing remains, and one credit is added to the 4.
                    d["xp"] = 4225;
                    // Version 2 is read without this trigger, whereas version 4 is refused when it
                    // is missing.
                    d["loadout"].erase("laserTrigger");
                    d["loadout"]["autoFire"] = 1;
                }),
         22,
         0,
         5,
         {{"auto", 0}}},
        // v7: rank 0 maximum 240; 120 / 240 * 420 = 210.
        {"version 7 rescale",
         edited(olderDocument(7),
                [](StoredJson& d) {
                    d["rank"] = 0;
                    d["xp"] = 120;
                    // Version 7 is the first numbered form whose stamps are read; the round trip
                    // over these rows then carries the stamp along.
                    d["draftSeen"] = {{"multishot", 5}};
                }),
         0,
         210,
         4,
         {}},
        {"rank 999 keeps no research",
         edited(currentDocument(),
                [](StoredJson& d) {
                    d["rank"] = 999;
                    // Nothing can be bought at the last rank, so the 5 is discarded and not kept
                    // as research.
                    d["xp"] = 5;
                }),
         999,
         0,
         4,
         {}},
        {"credits stop at 4096",
         edited(olderDocument(8),
                [](StoredJson& d) {
                    d["pendingUpgrades"] = 4096;
                    // The full bar buys rank 3, whose credit would make 4097, and the limit
                    // swallows it.
                    d["xp"] = 590;
                }),
         3,
         0,
         4096,
         {}},
    };
}

TEST(CampaignCoding, MigratesOlderVersions) {
    for (const Migration& m : migrations()) {
        Campaign c = decode(m.doc);
        EXPECT_EQ(c.rank, m.rank) << m.name;
        EXPECT_EQ(c.research, m.research) << m.name;
        EXPECT_EQ(c.credits, m.credits) << m.name;
        for (const auto& [key, level] : m.levels) EXPECT_EQ(c.build[key], level) << m.name;
        // An older save has a single loadout too, so both builds must receive the converted
        // levels, not just one of them.
        EXPECT_EQ(c.entryBuild, c.build) << m.name;
    }
}

TEST(CampaignCoding, OlderVersionsKeepTheirOwnLimits) {
    using Edit = std::function<void(StoredJson&)>;
    struct Case {
        const char* name;
        int version;
        Edit edit;
        const char* field;
    };
    // The same value can be converted in one version and refused in the next. Version 6 lowers a
    // trigger at 4 and repays it, version 7 refuses it; version 4 reads missing drones as 0,
    // version 5 requires them; version 5 takes up to 20 drones, version 6 up to 4. Credits end at
    // 2030 in version 6 and at 2000 in version 5.
    const Case cases[] = {
        {"v7 trigger at 4", 7, [](StoredJson& d) { d["loadout"]["laserTrigger"] = 4; }, "loadout"},
        {"v5 drone trigger without drones", 5,
         [](StoredJson& d) { d["loadout"]["droneTrigger"] = 1; }, "loadout"},
        {"v5 drone focus 11", 5,
         [](StoredJson& d) {
             // One drone is present, so the refusal comes from the focus level and not from a
             // missing drone.
             d["loadout"]["drones"] = 1;
             d["loadout"]["droneFocus"] = 11;
         },
         "loadout"},
        {"v6 drones 5", 6, [](StoredJson& d) { d["loadout"]["drones"] = 5; }, "loadout"},
        {"v5 drones 21", 5, [](StoredJson& d) { d["loadout"]["drones"] = 21; }, "loadout"},
        {"v4 lacks a trigger", 4, [](StoredJson& d) { d["loadout"].erase("laserTrigger"); },
         "loadout"},
        {"v5 lacks the drones", 5, [](StoredJson& d) { d["loadout"].erase("drones"); }, "loadout"},
        {"v2 lacks the laser", 2, [](StoredJson& d) { d["loadout"].erase("laser"); }, "loadout"},
        {"v6 credits 2031", 6, [](StoredJson& d) { d["pendingUpgrades"] = 2031; },
         "pendingUpgrades"},
        {"v5 credits 2001", 5, [](StoredJson& d) { d["pendingUpgrades"] = 2001; },
         "pendingUpgrades"},
        {"v1 rank 101", 1, [](StoredJson& d) { d["rank"] = 101; }, "rank"},
        // v1 at rank 2: 210 + 36 + 300 = 546.
        {"v1 xp past its maximum", 1, [](StoredJson& d) { d["xp"] = 547; }, "xp"},
        // v7 at rank 2: 60 + 240 = 300.
        {"v7 xp past its maximum", 7, [](StoredJson& d) { d["xp"] = 301; }, "xp"},
        {"v7 full auto without its conditions", 7,
         [](StoredJson& d) { d["loadout"]["autoFire"] = 1; }, "loadout"},
    };
    for (const Case& c : cases) {
        StoredJson doc = olderDocument(c.version);
        c.edit(doc);
        // The whole message is compared, not a part of it, so a different field or another kind of
        // error fails the row.
        EXPECT_EQ(rejection(doc), std::string("Invalid Skerryvale campaign field ") + c.field)
            << c.name;
    }
    // Older versions read neither the threat nor, before version 7, the offer stamps.
    StoredJson doc = olderDocument(8);
    // This threat has the wrong sector and lacks its levels. Version 9 would refuse it, so reading
    // it without an error shows that it is skipped.
    doc["threat"] = {{"wave", 99}};
    EXPECT_FALSE(decode(doc).threat);
    doc = olderDocument(6);
    // A wrong name with a negative stamp, which would be refused if version 6 looked at the
    // stamps.
    doc["draftSeen"] = {{"cannon", -5}};
    EXPECT_TRUE(decode(doc).seen.empty());
    // v1 accepts a loadout with nothing in it; v6 reads full auto as 0 whatever it holds.
    doc = olderDocument(6);
    // The same full auto without its conditions is an error in version 7.
    doc["loadout"]["autoFire"] = 1;
    EXPECT_EQ(decode(doc).build["auto"], 0);
}

TEST(CampaignCoding, ReadsTheUnversionedForm) {
    Campaign c = decode(unversionedDocument());
    EXPECT_EQ(c.seed, 1u);
    EXPECT_EQ(c.wave, 2);
    EXPECT_EQ(c.score, 10);
    EXPECT_EQ(c.lifetime, 20);
    EXPECT_EQ(c.workshop, std::optional<bool>(false));
    EXPECT_EQ(c.rank, 3);
    EXPECT_EQ(c.credits, 5);
    EXPECT_EQ(c.research, 100);
    // The level under the old missilesTrigger spelling is cut from 7 to 3. The credits above stay
    // at 5, so this form pays nothing back for the cut.
    EXPECT_EQ(c.build, build({{"cannon", 2}, {"missiles", 1}, {"missileTrigger", 3}}));
    // This form stores the two builds separately, and they stay different after reading.
    EXPECT_EQ(c.entryBuild, build({{"cannon", 1}}));
    // Stamps for unknown keys are dropped and the rest brought within 0 ... 100000.
    EXPECT_EQ(c.seen, (Campaign::Stamps{{"cannon", 4}, {"laser", 100000}}));
    EXPECT_EQ(c.bossWear, 0.5);
    EXPECT_FALSE(c.threat);

    using Edit = std::function<void(StoredJson&)>;
    struct Case {
        const char* name;
        Edit edit;
        const char* field;
    };
    // Either of the two builds is reported as build. A boss wear of the wrong type gets the same
    // field message as one out of range, unlike the current form, where a wrong type is reported
    // with the quoted key.
    const Case rejected[] = {
        {"entry build laser 21", [](StoredJson& d) { d["entryBuild"]["levels"]["laser"] = 21; },
         "build"},
        {"build trigger 4", [](StoredJson& d) { d["build"]["levels"]["laserTrigger"] = 4; },
         "build"},
        {"boss wear 0.6", [](StoredJson& d) { d["bossWear"] = 0.6; }, "bossWear"},
        {"boss wear text", [](StoredJson& d) { d["bossWear"] = "x"; }, "bossWear"},
        {"research", [](StoredJson& d) { d["research"] = 1000001; }, "research"},
        {"credits", [](StoredJson& d) { d["credits"] = 4097; }, "credits"},
        {"rank", [](StoredJson& d) { d["rank"] = -1; }, "rank"},
    };
    for (const Case& r : rejected) {
        StoredJson doc = unversionedDocument();
        r.edit(doc);
        EXPECT_EQ(rejection(doc), std::string("Invalid Skerryvale campaign field ") + r.field)
            << r.name;
    }
    // Only the exception type is checked here, not the wording.
    for (const char* required : {"build", "entryBuild", "seen", "bossWear", "rank"}) {
        StoredJson doc = unversionedDocument();
        doc.erase(required);
        EXPECT_THROW(decode(doc), DecodingError) << required;
    }
}

TEST(CampaignCoding, UnversionedValuesAreBroughtInsideTodaysLimits) {
    struct Case {
        const char* name;
        std::function<void(StoredJson&)> edit;
        std::int64_t research;
        Loadout::Levels build;
    };
    // The current form refuses such values, while this one adjusts them: 5000 research at rank 3
    // becomes 675 - 1 = 674, and rank 999 ends with none.
    const Case cases[] = {
        // cost(3) = 675: research stops one short of it, so no rank is gained on the next read.
        {"research past the rank's cost",
         [](StoredJson& d) { d["research"] = 5000; },
         674,
         {{"cannon", 2}, {"missiles", 1}, {"missileTrigger", 3}}},
        {"rank 999",
         [](StoredJson& d) { d["rank"] = 999; },
         0,
         {{"cannon", 2}, {"missiles", 1}, {"missileTrigger", 3}}},
        {"upgrades whose weapon is missing, full auto without its conditions",
         [](StoredJson& d) {
             // Prism goes because the laser is at 0, full auto because its conditions are not met,
             // and mystery because the key is unknown, even with a negative level. The cannon
             // trigger stays, since it does not need its weapon.
             d["build"]["levels"] = {{"prism", 2}, {"auto", 1},     {"drones", 1},
                                     {"laser", 0}, {"mystery", -4}, {"cannonTrigger", 1}};
         },
         100,
         {{"drones", 1}, {"cannonTrigger", 1}}},
    };
    for (const Case& c : cases) {
        StoredJson doc = unversionedDocument();
        c.edit(doc);
        Campaign read = decode(doc);
        EXPECT_EQ(read.research, c.research) << c.name;
        EXPECT_EQ(read.build, build(c.build)) << c.name;
    }
}

TEST(CampaignCoding, WritesTheCurrentForm) {
    Campaign c;
    c.seed = 42;
    c.wave = 1;
    c.build = build({{"cannon", 3}, {"drones", 1}});
    c.entryBuild = c.build;
    // This is an upgrade key; the expected text shows it as baseShield, while the plain shield
    // entry of the loadout remains 0.
    c.seen = {{"shield", 2}};
    // The comparison is by exact text, so the order of the members counts as well. All upgrades
    // are written even at 0, because the reader refuses a loadout with a missing name. The unset
    // workshop flag comes out as false, and an absent threat as null.
    EXPECT_EQ(encodeCampaign(c),
              R"({"version":9,"seed":42,"wave":1,"rank":0,"xp":0,"score":0,"pendingUpgrades":0,)"
              R"("lifetime":0,"workshop":false,"loadout":{"multishot":3,"laser":0,"missiles":0,)"
              R"("lightning":0,"plasma":0,"cannonTrigger":0,"laserTrigger":0,"missileTrigger":0,)"
              R"("lightningTrigger":0,"plasmaTrigger":0,"drones":1,"baseShield":0,"rapid":0,)"
              R"("speed":0,"reactor":0,"autoFire":0,"chain":0,"ionReach":0,"plasmaArea":0,)"
              R"("plasmaVelocity":0,"cannonFocus":0,"missileGuidance":0,"missileBlast":0,)"
              R"("prism":0,"laserFocus":0,"shield":0},"weaponOrder":["multishot","laser",)"
              R"("missiles","lightning","plasma"],"draftSeen":{"baseShield":2},"threat":null})");

    // The basis has no boss wear of its own. The value written inside the threat is the campaign's
    // 0.125.
    c.threat = ThreatBasis{1, 2.5, 0.1, std::nullopt};
    c.bossWear = 0.125;
    c.workshop = true;
    std::string text = encodeCampaign(c);
    EXPECT_NE(text.find(R"("workshop":true)"), std::string::npos);
    EXPECT_NE(text.find(R"("threat":{"wave":1,"levels":2.5,"damageRate":0.1,"bossWear":0.125})"),
              std::string::npos);
}

TEST(CampaignCoding, RoundTrips) {
    Campaign a;
    a.seed = 0xFFFFFFFFu;
    a.wave = 9999;
    a.rank = 40;
    // One less than the cost is the largest amount that does not buy a rank on reading, so it has
    // to come back unchanged.
    a.research = rankCost(40) - 1;
    a.credits = 4096;
    a.score = 1000000000000;
    a.lifetime = 1000000000000;
    a.build = build({{"laser", 20}, {"prism", 10}, {"laserTrigger", 3}, {"drones", 4}});
    // Must match the build, since the written form has room for one loadout and the reader uses it
    // for both.
    a.entryBuild = a.build;
    a.seen = {{"cannon", 100000}, {"lens", 0}, {"auto", 17}};
    a.workshop = true;
    // Neither 0.1 + 0.2 nor 1 / 3 has a short decimal form, so the comparison fails if the writer
    // rounds. The wear agrees with the campaign's own 0.5 below because a single value is stored
    // for the two.
    a.threat = ThreatBasis{9999, 0.1 + 0.2, 1.0 / 3.0, 0.5};
    a.bossWear = 0.5;

    Campaign fresh;
    fresh.seed = 12345;
    // Set on purpose: an unset flag is written as false and would come back as a set one, which
    // makes the campaigns unequal.
    fresh.workshop = false;

    for (const Campaign& c : {a, fresh}) EXPECT_EQ(decodeCampaign(encodeCampaign(c)), c);
}

TEST(CampaignCoding, EverythingReadIsWrittenBackReadably) {
    std::vector<StoredJson> docs = {currentDocument(), unversionedDocument()};
    for (const Migration& m : migrations()) docs.push_back(m.doc);
    for (const StoredJson& doc : docs) {
        Campaign first = decode(doc);
        std::string written = encodeCampaign(first);
        Campaign second = decodeCampaign(written);
        // Writing must settle after one pass: what was converted on the first read is in the
        // current form and must not be converted or promoted again on the second. The entry build
        // is left out of the checks, because the unversioned document has a different one and the
        // written form cannot hold it.
        EXPECT_EQ(encodeCampaign(second), written) << doc.dump();
        EXPECT_EQ(second.build, first.build) << doc.dump();
        EXPECT_EQ(second.seen, first.seen) << doc.dump();
        EXPECT_EQ(second.rank, first.rank) << doc.dump();
        EXPECT_EQ(second.research, first.research) << doc.dump();
        EXPECT_EQ(second.credits, first.credits) << doc.dump();
    }
}

TEST(CampaignCoding, WriterKeepsPlayStatesLoadable) {
    Campaign c;
    c.seed = 3;
    c.wave = 10000;  // past the last sector the reader takes
    // Its sector matches the campaign, but after the wave is lowered to 9999 it would belong to
    // another sector and make the save unreadable, so it is left out.
    c.threat = ThreatBasis{10000, 1, 1, std::nullopt};
    // The key multishot is a stored name and not an upgrade key. It is dropped, and its 7 must not
    // replace the 5 that cannon writes under that same stored name. The laser stamp is cut to the
    // 100000 that the reader accepts.
    c.seen = {{"cannon", 5}, {"multishot", 7}, {"laser", 250000}};
    Campaign read = decodeCampaign(encodeCampaign(c));
    EXPECT_EQ(read.wave, 9999);
    EXPECT_FALSE(read.threat);
    EXPECT_EQ(read.seen, (Campaign::Stamps{{"cannon", 5}, {"laser", 100000}}));

    c.wave = 4;
    // JSON has no way to write NaN, so the whole threat is left out even though its sector is
    // right.
    c.threat = ThreatBasis{4, std::nan(""), 1, std::nullopt};
    EXPECT_FALSE(decodeCampaign(encodeCampaign(c)).threat);
}

TEST(CampaignCoding, StoreKeepsAnUnreadableValueAside) {
    platform::MemorySettingsStore store;
    // An empty store yields no campaign and is not an error.
    EXPECT_FALSE(loadCampaign(store));
    store.setData("campaign.v1", R"({"version":10})");
    EXPECT_FALSE(loadCampaign(store));
    // The text is moved, not copied: the usual key is free for the next save, and the one entry
    // left holds the original unchanged.
    EXPECT_FALSE(store.data("campaign.v1"));
    ASSERT_EQ(store.values().size(), 1u);
    // Searching backwards from position 0 matches the beginning alone, so the rest of the key may
    // differ.
    EXPECT_EQ(store.values().begin()->first.rfind("campaign.v1.unreadable-", 0), 0u);
    EXPECT_EQ(store.values().begin()->second, R"({"version":10})");

    Campaign c;
    c.seed = 9;
    // Left unset, it would come back as false and break the comparison after loading.
    c.workshop = false;
    EXPECT_TRUE(saveCampaign(store, c));
    EXPECT_EQ(loadCampaign(store), std::optional<Campaign>(c));
    store.setFailingWrites(true);
    c.seed = 10;
    EXPECT_FALSE(saveCampaign(store, c));
    // A failed save leaves the earlier campaign in place, so loading still gives seed 9 and not
    // 10.
    EXPECT_EQ(loadCampaign(store)->seed, 9u);
    // The text set aside and the saved campaign; later saves and loads have neither removed the
    // first nor added another copy.
    EXPECT_EQ(store.values().size(), 2u);
}

}  // namespace
}  // namespace skerryvale
