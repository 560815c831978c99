/*
 * Holds which keys trigger which action and moves these bindings to and from the settings store as
 * JSON. Loading runs the stored bytes through a strict decoder that refuses the whole value at the
 * first bad pair, and then falls back to the standard set. Saving encodes both slots and writes
 * them under one key. An action absent from a map has no key in that slot, which matching, labels
 * and encoding all accept.
 */
#include "engine/KeyBindings.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/SettingsStore.h"
#include "engine/StoredJson.h"

namespace skerryvale {

namespace {

// Indexed by the action's numeric value and searched in step with kAllGameActions, so all three
// orders must agree; the assertion below checks only the count.
constexpr std::array<std::string_view, 8> kActionNames = {
    "moveUp", "moveDown", "moveLeft", "moveRight", "fire", "pause", "workshop", "mute",
};
static_assert(kActionNames.size() == kAllGameActions.size());

struct NamedKey {
    KeyCode code;
    std::string_view name;
};

constexpr std::array<NamedKey, 44> kKeyNames = {{
    {keycode::a, "A"},         {keycode::s, "S"},
    {keycode::d, "D"},         {keycode::f, "F"},
    {keycode::h, "H"},         {keycode::g, "G"},
    {keycode::z, "Z"},         {keycode::x, "X"},
    {keycode::c, "C"},         {keycode::v, "V"},
    {keycode::b, "B"},         {keycode::q, "Q"},
    {keycode::w, "W"},         {keycode::e, "E"},
    {keycode::r, "R"},         {keycode::y, "Y"},
    {keycode::t, "T"},         {keycode::digit1, "1"},
    {keycode::digit2, "2"},    {keycode::digit3, "3"},
    {keycode::digit4, "4"},    {keycode::digit6, "6"},
    {keycode::digit5, "5"},    {keycode::digit9, "9"},
    {keycode::digit7, "7"},    {keycode::digit8, "8"},
    {keycode::digit0, "0"},    {keycode::o, "O"},
    {keycode::u, "U"},         {keycode::i, "I"},
    {keycode::p, "P"},         {keycode::returnKey, "RETURN"},
    {keycode::l, "L"},         {keycode::j, "J"},
    {keycode::k, "K"},         {keycode::n, "N"},
    {keycode::m, "M"},         {keycode::tab, "TAB"},
    {keycode::space, "SPACE"}, {keycode::escape, "ESC"},
    {keycode::leftArrow, "←"}, {keycode::rightArrow, "→"},
    {keycode::downArrow, "↓"}, {keycode::upArrow, "↑"},
}};

void encodeMap(const std::map<GameAction, KeyCode>& map, StoredJson& array) {
    // Assigned before the loop so that an empty map is written as an empty array; left as null, it
    // would be refused by decodeMap.
    array = StoredJson::array();
    for (const auto& [action, code] : map) {
        array.push_back(std::string(rawValue(action)));
        array.push_back(code);
    }
}

std::map<GameAction, KeyCode> decodeMap(const StoredJson& document, std::string_view key) {
    const StoredJson& array = storedjson::requiredMember(document, key);
    if (!array.is_array()) storedjson::throwWrongType(key, "an array");
    // Names and codes alternate, so an even size also keeps array[i + 1] below within the array.
    if (array.size() % 2 != 0) {
        throw DecodingError("Key bindings list \"" + std::string(key) + "\" has odd length");
    }
    std::map<GameAction, KeyCode> map;
    for (std::size_t i = 0; i < array.size(); i += 2) {
        const StoredJson& name = array[i];
        if (!name.is_string()) storedjson::throwWrongType(key, "an action name");
        auto action = gameActionFromRawValue(name.get_ref<const std::string&>());
        if (!action) {
            throw DecodingError("Unknown action \"" + name.get<std::string>() + "\" in \"" +
                                std::string(key) + "\"");
        }
        auto code = storedjson::integerValue(array[i + 1]);
        // The range is checked before the cast to a 16-bit code, which would otherwise wrap: 65536
        // would turn into 0.
        if (!code || *code < 0 || *code > 65535) {
            throw DecodingError("Key code out of range in \"" + std::string(key) + "\"");
        }
        map[*action] = static_cast<KeyCode>(*code);  // a later pair wins
    }
    return map;
}

}  // namespace

std::string_view rawValue(GameAction action) {
    return kActionNames[static_cast<std::size_t>(action)];
}

std::optional<GameAction> gameActionFromRawValue(std::string_view text) {
    for (std::size_t i = 0; i < kActionNames.size(); ++i) {
        if (kActionNames[i] == text) return kAllGameActions[i];
    }
    return std::nullopt;
}

const KeyBindings& KeyBindings::standard() {
    // Built on first use and then shared by all callers, who must copy it before changing a key.
    static const KeyBindings bindings = [] {
        KeyBindings b;
        b.primary = {
            {GameAction::moveUp, keycode::w},   {GameAction::moveDown, keycode::s},
            {GameAction::moveLeft, keycode::a}, {GameAction::moveRight, keycode::d},
            {GameAction::fire, keycode::space}, {GameAction::pause, keycode::p},
            {GameAction::workshop, keycode::u}, {GameAction::mute, keycode::m},
        };
        // Fire, workshop and mute have no second key, so their labels show a single name.
        b.secondary = {
            {GameAction::moveUp, keycode::upArrow},
            {GameAction::moveDown, keycode::downArrow},
            {GameAction::moveLeft, keycode::leftArrow},
            {GameAction::moveRight, keycode::rightArrow},
            {GameAction::pause, keycode::escape},
        };
        return b;
    }();
    return bindings;
}

void KeyBindings::rebind(GameAction action, KeyCode code) {
    // Both slots of every other action are checked, so afterwards no other action holds the key.
    // Starting from the standard set, binding U to fire leaves the workshop with no key at all and
    // the label "—". The loop runs over the action list and not the maps, so erasing disturbs no
    // iterator in use.
    for (GameAction other : kAllGameActions) {
        if (other == action) continue;
        if (auto p = primary.find(other); p != primary.end() && p->second == code) primary.erase(p);
        if (auto s = secondary.find(other); s != secondary.end() && s->second == code) {
            secondary.erase(s);
        }
    }
    primary[action] = code;
}

std::set<KeyCode> KeyBindings::allBoundKeyCodes() const {
    // The set merges repeats: the standard bindings give 5 reserved, 8 primary and 5 secondary
    // codes but only 17 members, because Escape is both reserved and secondary.
    std::set<KeyCode> codes(kReservedKeyCodes.begin(), kReservedKeyCodes.end());
    for (const auto& [action, code] : primary) codes.insert(code);
    for (const auto& [action, code] : secondary) codes.insert(code);
    return codes;
}

// Reserved codes play no part here: an action answers only to its own two slots, and an empty slot
// matches nothing.
bool KeyBindings::matches(GameAction action, KeyCode code) const {
    auto p = primary.find(action);
    if (p != primary.end() && p->second == code) return true;
    auto s = secondary.find(action);
    return s != secondary.end() && s->second == code;
}

std::string KeyBindings::label(GameAction action) const {
    auto p = primary.find(action);
    std::string text = p != primary.end() ? keyName(p->second) : "—";
    if (auto s = secondary.find(action); s != secondary.end()) {
        text += " / ";
        text += keyName(s->second);
    }
    return text;
}

std::string KeyBindings::keyName(KeyCode code) {
    auto found = std::find_if(kKeyNames.begin(), kKeyNames.end(),
                              [code](const NamedKey& k) { return k.code == code; });
    if (found != kKeyNames.end()) return std::string(found->name);
    // decodeMap accepts the whole 16-bit range, so a bound key may have no entry in the table; its
    // number keeps such labels apart.
    return "KEY " + std::to_string(code);
}

std::string KeyBindings::encode() const {
    StoredJson document = StoredJson::object();
    encodeMap(primary, document["primary"]);
    encodeMap(secondary, document["secondary"]);
    return storedjson::write(document);
}

KeyBindings KeyBindings::decode(std::string_view bytes) {
    StoredJson document = storedjson::parse(bytes);
    if (!document.is_object()) throw DecodingError("Key bindings are not an object");
    // Filled locally, so when either map throws, the caller receives nothing half read.
    KeyBindings bindings;
    bindings.primary = decodeMap(document, "primary");
    bindings.secondary = decodeMap(document, "secondary");
    return bindings;
}

void KeyBindings::save(SettingsStore& store) const {
    try {
        // The encoding is finished before setData() is entered, so if encode() throws, the store
        // has not been touched.
        store.setData(kStoreKey, encode());
    } catch (const EncodingError&) {
        // Nothing is stored; the bindings in memory stay as they are.
    }
}

KeyBindings KeyBindings::load(SettingsStore& store) {
    auto bytes = store.data(kStoreKey);
    // An absent value is no error, so nothing is set aside.
    if (!bytes) return standard();
    try {
        return decode(*bytes);
    } catch (const DecodingError&) {
        store.keepAside(kStoreKey);
        return standard();
    }
}

}  // namespace skerryvale
