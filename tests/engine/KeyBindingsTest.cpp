/*
 * Checks how actions map to key codes through a primary and a secondary slot, from the standard
 * set through rebinding to the stored JSON text. Labels, matching and the set of all bound codes
 * are read from the two slots, and rebinding keeps a key from serving two actions. Encoding and
 * decoding must be exact inverses, and decoding throws on malformed text. Loading turns that
 * failure into the standard bindings and moves the bad text to another key of the settings store.
 */
#include <gtest/gtest.h>

#include "engine/KeyBindings.h"
#include "engine/StoredJson.h"
#include "platform/system/SettingsStore.h"

namespace skerryvale {
namespace {

// A label shows the primary key, then the secondary after a slash; an action with no secondary
// shows one name alone.
TEST(KeyBindings, StandardLabels) {
    const KeyBindings& b = KeyBindings::standard();
    const std::pair<GameAction, const char*> cases[] = {
        {GameAction::moveUp, "W / ↑"},   {GameAction::moveDown, "S / ↓"},
        {GameAction::moveLeft, "A / ←"}, {GameAction::moveRight, "D / →"},
        {GameAction::fire, "SPACE"},     {GameAction::pause, "P / ESC"},
        {GameAction::workshop, "U"},     {GameAction::mute, "M"},
    };
    for (const auto& [action, text] : cases) EXPECT_EQ(b.label(action), text) << text;
}

// Rebinding writes the code into the primary slot of the action and clears it from both slots of
// the others. The action's own secondary is left alone, even when it holds the same code.
TEST(KeyBindings, RebindMovesTheKeyToOneActionAlone) {
    struct Case {
        GameAction action;
        KeyCode code;
        // The action whose label shows the side effect: the one that may have lost the key, or the
        // rebound action itself. A lost primary leaves a dash in the label, while a lost secondary
        // leaves just the primary.
        GameAction watched;
        const char* watchedLabel;
        const char* actionLabel;
    };
    const Case cases[] = {
        // W leaves moveUp's primary slot empty.
        {GameAction::fire, 13, GameAction::moveUp, "— / ↑", "W"},
        // Escape is already pause's secondary: it stays there too.
        {GameAction::pause, 53, GameAction::pause, "ESC / ESC", "ESC / ESC"},
        // The up arrow leaves moveUp's secondary slot empty; moveDown keeps its own secondary.
        {GameAction::moveDown, 126, GameAction::moveUp, "W", "↑ / ↓"},
        // An unbound key takes nothing from anyone.
        {GameAction::mute, 27, GameAction::workshop, "U", "KEY 27"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so one rebind does not carry over into the next.
        KeyBindings b = KeyBindings::standard();
        b.rebind(c.action, c.code);
        EXPECT_EQ(b.label(c.watched), c.watchedLabel);
        EXPECT_EQ(b.label(c.action), c.actionLabel);
        EXPECT_TRUE(b.matches(c.action, c.code));
        for (GameAction other : kAllGameActions) {
            if (other != c.action) {
                EXPECT_FALSE(b.matches(other, c.code));
            }
        }
    }
}

// The result joins both slots with the reserved codes 36, 53, 18, 19 and 20. The standard set
// binds 13 different codes; 53 is both bound and reserved and counts once, so 13 + 4 = 17.
TEST(KeyBindings, AllBoundKeyCodesIncludeTheReservedKeys) {
    const std::set<KeyCode> expected = {0,   1,   2,   13,  32, 35, 46, 49, 53,
                                        123, 124, 125, 126, 36, 18, 19, 20};
    // A set silently merges repeated values, so the size guards against a code typed twice in the
    // list above.
    EXPECT_EQ(expected.size(), 17u);
    EXPECT_EQ(KeyBindings::standard().allBoundKeyCodes(), expected);
    // With nothing bound the reserved codes remain.
    EXPECT_EQ(KeyBindings{}.allBoundKeyCodes(), (std::set<KeyCode>{36, 53, 18, 19, 20}));
}

// A code without a name falls back to KEY and its number, so a label can be made for an unfamiliar
// key too.
TEST(KeyBindings, KeyNames) {
    const std::pair<KeyCode, const char*> cases[] = {
        {0, "A"},       {11, "B"},      {22, "6"},      {23, "5"},      {29, "0"},
        {36, "RETURN"}, {48, "TAB"},    {49, "SPACE"},  {53, "ESC"},    {123, "←"},
        {126, "↑"},     {10, "KEY 10"}, {24, "KEY 24"}, {27, "KEY 27"}, {65535, "KEY 65535"},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(KeyBindings::keyName(code), name) << code;
}

// Each slot becomes one flat array of name, code, name, code. An action with an empty slot is left
// out, which is why fire, workshop and mute are missing from the secondary list. The text is
// compared whole, so the order of members and actions is part of the stored form.
TEST(KeyBindings, EncodesAlternatingPairsInActionOrder) {
    EXPECT_EQ(KeyBindings::standard().encode(),
              R"({"primary":["moveUp",13,"moveDown",1,"moveLeft",0,"moveRight",2,"fire",49,)"
              R"("pause",35,"workshop",32,"mute",46],"secondary":["moveUp",126,"moveDown",125,)"
              R"("moveLeft",123,"moveRight",124,"pause",53]})");
    EXPECT_EQ(KeyBindings{}.encode(), R"({"primary":[],"secondary":[]})");
}

TEST(KeyBindings, RoundTrips) {
    // These rebinds leave gaps: fire takes 13 from moveUp and mute takes 0 from moveLeft, so both
    // lose their primary. The code 65535 is the largest that decoding accepts.
    KeyBindings rebound = KeyBindings::standard();
    rebound.rebind(GameAction::fire, 13);
    rebound.rebind(GameAction::moveDown, 65535);
    rebound.rebind(GameAction::mute, 0);
    for (const KeyBindings& b : {KeyBindings::standard(), KeyBindings{}, rebound}) {
        EXPECT_EQ(KeyBindings::decode(b.encode()), b);
    }
}

TEST(KeyBindings, DecodeAcceptsWhatTheFormAllows) {
    // Pairs in any order, a later pair winning, an integral code written as a fraction, and an
    // extra member.
    KeyBindings b = KeyBindings::decode(
        R"({"extra":1,"secondary":[],"primary":["fire",3,"mute",46.0,"fire",7]})");
    EXPECT_EQ(b.primary,
              (std::map<GameAction, KeyCode>{{GameAction::fire, 7}, {GameAction::mute, 46}}));
    EXPECT_TRUE(b.secondary.empty());
}

// One bad pair rejects the whole value; no readable part is kept. Both members must be present as
// arrays, even if empty, names must match in case, and codes must be whole numbers from 0 to
// 65535.
TEST(KeyBindings, DecodeRejectsMalformedValues) {
    const char* cases[] = {
        R"({"primary":["fire",49]})",
        R"({"secondary":[]})",
        R"({"primary":["Fire",49],"secondary":[]})",
        R"({"primary":["fire"],"secondary":[]})",
        R"({"primary":["fire",65536],"secondary":[]})",
        R"({"primary":["fire",-1],"secondary":[]})",
        R"({"primary":["fire",1.5],"secondary":[]})",
        R"({"primary":["fire","49"],"secondary":[]})",
        R"({"primary":[49,"fire"],"secondary":[]})",
        R"({"primary":["fire",null],"secondary":[]})",
        R"({"primary":{"fire":49},"secondary":[]})",
        R"({"primary":null,"secondary":[]})",
        R"(["primary",[],"secondary",[]])",
        R"({"primary":[],"secondary":[])",
        "",
    };
    for (const char* text : cases) {
        EXPECT_THROW(KeyBindings::decode(text), DecodingError) << text;
    }
}

TEST(KeyBindings, LoadFallsBackToStandardAndKeepsAnUnreadableValue) {
    platform::MemorySettingsStore store;
    EXPECT_EQ(KeyBindings::load(store), KeyBindings::standard());

    // This fails on two counts: the name has the wrong case and the secondary member is absent.
    store.setData("keyBindings.v1", R"({"primary":["moveup",13]})");
    EXPECT_EQ(KeyBindings::load(store), KeyBindings::standard());
    EXPECT_FALSE(store.data("keyBindings.v1"));
    // Loading moves the bad text and does not write the standard bindings in its place, so exactly
    // one value remains.
    ASSERT_EQ(store.values().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the key open.
    EXPECT_EQ(store.values().begin()->first.rfind("keyBindings.v1.unreadable-", 0), 0u);
    EXPECT_EQ(store.values().begin()->second, R"({"primary":["moveup",13]})");

    KeyBindings b = KeyBindings::standard();
    b.rebind(GameAction::workshop, 49);
    b.save(store);
    EXPECT_EQ(KeyBindings::load(store), b);
    // The saved bindings and the text set aside earlier; saving does not remove the latter.
    EXPECT_EQ(store.values().size(), 2u);

    store.setFailingWrites(true);
    KeyBindings::standard().save(store);  // not reported, old value whole
    EXPECT_EQ(KeyBindings::load(store), b);
}

}  // namespace
}  // namespace skerryvale
