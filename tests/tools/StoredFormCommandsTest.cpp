/*
 * Feeds JSON texts through a temporary file to the command that prints a stored form, and checks
 * its status and both output streams. Accepted input must come back as one exact normalized line
 * on the output with no error text. Refused input must give status 3, an empty output and a reason
 * containing the expected words. The table covers four forms; an absent file and an unknown form
 * name are tried after it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../platform/system/TemporaryFolder.h"
#include "storedforms/StoredFormCommands.h"

namespace skerryvale::tools {
namespace {

struct Case {
    const char* form;
    std::string input;
    int status;
    std::string out;      // exact output when accepted
    std::string errPart;  // part of the reason when rejected
};

TEST(StoredFormCommands, PrintsWhatTheGameWouldWriteOrWhyItRefuses) {
    // "fire" is listed twice: the later value wins, and 7.0 is printed as the integer 7. The
    // groups also come out in a fixed order, primary first, whatever the input's order.
    const std::string bindingsIn = R"({"secondary":[],"primary":["fire",13,"fire",7.0]})";
    // Has no version, xp or loadout: the expected output fills these in, and drops fields such as
    // credits, build and bossWear that it does not carry.
    const std::string campaignIn =
        R"({"seed":1,"wave":2,"score":10,"rank":0,"credits":0,"research":0,)"
        R"("build":{"levels":{}},"entryBuild":{"levels":{}},"seen":{},"bossWear":0})";
    const std::string campaignOut =
        R"({"version":9,"seed":1,"wave":2,"rank":0,"xp":0,"score":10,"pendingUpgrades":0,)"
        R"("lifetime":0,"workshop":false,"loadout":{"multishot":0,"laser":0,"missiles":0,)"
        R"("lightning":0,"plasma":0,"cannonTrigger":0,"laserTrigger":0,"missileTrigger":0,)"
        R"("lightningTrigger":0,"plasmaTrigger":0,"drones":0,"baseShield":0,"rapid":0,)"
        R"("speed":0,"reactor":0,"autoFire":0,"chain":0,"ionReach":0,"plasmaArea":0,)"
        R"("plasmaVelocity":0,"cannonFocus":0,"missileGuidance":0,"missileBlast":0,)"
        R"("prism":0,"laserFocus":0,"shield":0},"weaponOrder":["multishot","laser",)"
        R"("missiles","lightning","plasma"],"draftSeen":{},"threat":null})";
    // Keys are deliberately shuffled, at the top level and inside the sample; the output restores
    // one order and writes 1.0 as 1.
    const std::string replayIn =
        R"({"samples":[{"pressed":false,"held":true,"ay":0,"ax":1.0,"dt":0.02}],)"
        R"("finalSector":1,"finalScore":0,"recordedAt":0,"lifetime":0,)"
        R"("startBuild":{"levels":{}},"practice":false,"bossRush":false,"startSector":1,)"
        R"("mode":"weekly","seed":9})";
    const std::string replayOut =
        R"({"seed":9,"mode":"weekly","startSector":1,"bossRush":false,"practice":false,)"
        R"("startBuild":{"levels":{}},"lifetime":0,"recordedAt":0,"finalScore":0,)"
        R"("finalSector":1,"samples":[{"dt":0.02,"ax":1,"ay":0,"held":true,"pressed":false}]})";
    // The refusals each fail for a different reason: a key in the wrong case, a wave of 0, a
    // missing mode or id, 2 MiB of spaces that must be reported as too large rather than as bad
    // JSON, and bytes that are not JSON at all.
    const Case cases[] = {
        {"bindings", bindingsIn, 0,
         R"({"primary":["fire",7],"secondary":[]})"
         "\n",
         ""},
        {"bindings", R"({"primary":["Fire",7],"secondary":[]})", 3, "", "Fire"},
        {"campaign", campaignIn, 0, campaignOut + "\n", ""},
        {"campaign", R"({"seed":1,"wave":0,"score":0})", 3, "",
         "Invalid Skerryvale campaign field wave"},
        {"replay", replayIn, 0, replayOut + "\n", ""},
        {"replay", R"({"seed":9})", 3, "", "mode"},
        {"leaderboard", "[]", 0, "[]\n", ""},
        {"leaderboard", "[{}]", 3, "", "id"},
        {"campaign", std::string(2 << 20, ' '), 3, "", "too large"},
        {"replay", "\xff\xfe", 3, "", "not valid JSON"},
    };
    testing::TemporaryFolder tmp;
    for (const Case& c : cases) {
        const auto file = tmp.path() / "input.json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read below. Truncating matters because all cases share one path.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.input;
        std::ostringstream out, err;
        // The name is dereferenced unchecked, so every row must use a form name that exists.
        const int status = printStoredForm(*storedFormNamed(c.form), file, out, err);
        // Only the first 60 characters are shown, or the 2 MiB case would flood the message.
        EXPECT_EQ(status, c.status) << c.form << " " << c.input.substr(0, 60);
        if (c.status == 0) {
            EXPECT_EQ(out.str(), c.out);
            EXPECT_EQ(err.str(), "");
        } else {
            EXPECT_EQ(out.str(), "");
            EXPECT_NE(err.str().find(c.errPart), std::string::npos) << err.str();
        }
    }
    std::ostringstream out, err;
    // A file that cannot be found gives the same status as refused content.
    EXPECT_EQ(printStoredForm(StoredForm::campaign, tmp.path() / "absent.json", out, err), 3);
    // Form names are case-sensitive.
    EXPECT_FALSE(storedFormNamed("Campaign"));
}

}  // namespace
}  // namespace skerryvale::tools
