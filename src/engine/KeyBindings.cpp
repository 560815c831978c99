#include "engine/KeyBindings.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/SettingsStore.h"
#include "engine/StoredJson.h"

namespace skerryvale {

namespace {

constexpr std::array<std::string_view, 8> kActionNames = {
    "moveUp", "moveDown", "moveLeft", "moveRight", "fire", "pause", "workshop", "mute",
};
static_assert(kActionNames.size() == kAllGameActions.size());

struct NamedKey {
    KeyCode code;
    std::string_view name;
};

constexpr std::array<NamedKey, 44> kKeyNames = {{
    {0, "A"},   {1, "S"},   {2, "D"},    {3, "F"},       {4, "H"},    {5, "G"},   {6, "Z"},
    {7, "X"},   {8, "C"},   {9, "V"},    {11, "B"},      {12, "Q"},   {13, "W"},  {14, "E"},
    {15, "R"},  {16, "Y"},  {17, "T"},   {18, "1"},      {19, "2"},   {20, "3"},  {21, "4"},
    {22, "6"},  {23, "5"},  {25, "9"},   {26, "7"},      {28, "8"},   {29, "0"},  {31, "O"},
    {32, "U"},  {34, "I"},  {35, "P"},   {36, "RETURN"}, {37, "L"},   {38, "J"},  {40, "K"},
    {45, "N"},  {46, "M"},  {48, "TAB"}, {49, "SPACE"},  {53, "ESC"}, {123, "←"}, {124, "→"},
    {125, "↓"}, {126, "↑"},
}};

void encodeMap(const std::map<GameAction, KeyCode>& map, StoredJson& array) {
    array = StoredJson::array();
    for (const auto& [action, code] : map) {
        array.push_back(std::string(rawValue(action)));
        array.push_back(code);
    }
}

std::map<GameAction, KeyCode> decodeMap(const StoredJson& document, std::string_view key) {
    const StoredJson& array = storedjson::requiredMember(document, key);
    if (!array.is_array()) storedjson::throwWrongType(key, "an array");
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
    static const KeyBindings bindings = [] {
        KeyBindings b;
        b.primary = {
            {GameAction::moveUp, 13},   {GameAction::moveDown, 1}, {GameAction::moveLeft, 0},
            {GameAction::moveRight, 2}, {GameAction::fire, 49},    {GameAction::pause, 35},
            {GameAction::workshop, 32}, {GameAction::mute, 46},
        };
        b.secondary = {
            {GameAction::moveUp, 126},    {GameAction::moveDown, 125}, {GameAction::moveLeft, 123},
            {GameAction::moveRight, 124}, {GameAction::pause, 53},
        };
        return b;
    }();
    return bindings;
}

void KeyBindings::rebind(GameAction action, KeyCode code) {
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
    std::set<KeyCode> codes(kReservedKeyCodes.begin(), kReservedKeyCodes.end());
    for (const auto& [action, code] : primary) codes.insert(code);
    for (const auto& [action, code] : secondary) codes.insert(code);
    return codes;
}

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
    KeyBindings bindings;
    bindings.primary = decodeMap(document, "primary");
    bindings.secondary = decodeMap(document, "secondary");
    return bindings;
}

void KeyBindings::save(SettingsStore& store) const {
    try {
        store.setData(kStoreKey, encode());
    } catch (const EncodingError&) {
        // Nothing is stored; the bindings in memory stay as they are.
    }
}

KeyBindings KeyBindings::load(SettingsStore& store) {
    auto bytes = store.data(kStoreKey);
    if (!bytes) return standard();
    try {
        return decode(*bytes);
    } catch (const DecodingError&) {
        store.keepAside(kStoreKey);
        return standard();
    }
}

}  // namespace skerryvale
