/*
 * Edits one line of text under a length limit, on top of a text field state that holds the text,
 * caret and selection. Typed text goes through type(), which drops control characters, and
 * clipboard text through paste(), which trims the ends and refuses the whole if a control
 * character is left inside. Both end in put(), where the limit is checked before the selection is
 * replaced. key() handles editing keys and shortcuts, and its outcome tells the caller whether the
 * key was used, left alone or asks for a launch.
 */
#include "interface/overlays/SeedField.h"

#include <optional>
#include <string>

#include "engine/VirtualKeys.h"
#include "platform/ui/FontLibrary.h"

namespace skerryvale {
namespace {

// Covers line breaks and tabs too, so a tab in the middle of a paste is refused like a line break.
// The last two values are Unicode's line and paragraph separators.
bool isControl(std::uint32_t cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
}

// Overlaps isControl() on purpose of order: paste() trims with this first, so a line break at an
// end is removed and only one inside the text is refused.
bool isSpace(std::uint32_t cp) {
    return cp == 0x20 || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85 || cp == 0xA0 || cp == 0x2028 ||
           cp == 0x2029 || cp == 0x3000;
}

// Counts decoded characters, not bytes: a two-byte letter counts once. put() adds the result to
// characterCount(), so both must count in the same unit. decodeUtf8() moves i on.
std::size_t characters(std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        ui::decodeUtf8(utf8, i);
        ++n;
    }
    return n;
}

// The text without white space and line breaks at its ends (a copied code often brings a line
// break along).
std::string_view trimmed(std::string_view utf8) {
    // start == size means that no visible character was found yet. For two spaces, "ab" and a line
    // break, start becomes 2 and end 4; for white space alone end stays 0 and the result is empty.
    // The result points into the argument's bytes.
    std::size_t start = utf8.size(), end = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t at = i;
        if (!isSpace(ui::decodeUtf8(utf8, i))) {
            if (start == utf8.size()) start = at;
            end = i;
        }
    }
    return start < end ? utf8.substr(start, end - start) : std::string_view{};
}

}  // namespace

void SeedField::clear() {
    state_.setText("");
    focused_ = false;
    message_ = {};
}

void SeedField::put(std::string_view clean) {
    // The selection will be replaced, so its characters do not count. With 60 characters of which
    // 10 are selected, 14 new ones fit (50 + 14 = 64) and 15 are refused, leaving text and
    // selection as they were.
    const std::size_t kept = state_.characterCount() - characters(state_.selectedText());
    if (kept + characters(clean) > kMaxCharacters) {
        // message_ is a view and owns nothing; it is set only to the class's constants or to
        // empty, so it cannot outlive its text.
        message_ = kTooLong;
        return;
    }
    state_.insert(clean);
    message_ = {};
}

void SeedField::type(std::string_view utf8) {
    // Typing brings no line breaks; whatever control characters an input method sends are
    // dropped, as the field's editing state drops them.
    std::string clean;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t at = i;
        // The decoding in the condition has already moved i past the character, so i - at is its
        // length in bytes.
        if (!isControl(ui::decodeUtf8(utf8, i))) clean.append(utf8.substr(at, i - at));
    }
    // An empty text must not reach put(): inserting nothing would delete the selection, which is
    // how the cut below works.
    if (!clean.empty()) put(clean);
}

void SeedField::paste(std::string_view clipboardText) {
    std::string_view text = trimmed(clipboardText);
    // The whole text is checked before put(), so a refused paste changes nothing but the message.
    for (std::size_t i = 0; i < text.size();) {
        if (isControl(ui::decodeUtf8(text, i))) {
            message_ = kSeveralLines;
            return;
        }
    }
    if (!text.empty()) put(text);
}

SeedField::KeyOutcome SeedField::key(const platform::KeyEvent& event,
                                     platform::Clipboard& clipboard) {
    using platform::modifier::control;
    using platform::modifier::shift;
    using platform::modifier::super;
    // Comes first so that presses and releases of Escape both stay with the caller, whatever the
    // modifiers.
    if (event.known && event.code == keycode::escape) return KeyOutcome::passed;
    const bool command = (event.modifiers & (control | super)) != 0;
    const bool extend = (event.modifiers & shift) != 0;
    // Past this line the event is a press of a known key. A release of Return ends here, so it
    // does not submit a second time.
    if (!event.down || !event.known) return command ? KeyOutcome::passed : KeyOutcome::taken;

    auto edit = [&](ui::EditKey k) {
        state_.key(k, extend);
        return KeyOutcome::taken;
    };
    auto copy = [&] {
        if (state_.hasSelection()) clipboard.setText(state_.selectedText());
    };
    auto pasteClipboard = [&] {
        if (const std::optional<std::string> text = clipboard.text()) paste(*text);
        return KeyOutcome::taken;
    };
    // Shortcuts are settled before the plain keys, whose default would swallow them.
    if (command) {
        switch (event.code) {
            case keycode::a:
                state_.key(ui::EditKey::selectAll);
                return KeyOutcome::taken;
            case keycode::c:
            case keycode::help:  // Insert on a PC keyboard
                copy();
                return KeyOutcome::taken;
            case keycode::x:
                // The copy has to come before the insert, which removes the selected text.
                copy();
                if (state_.hasSelection()) state_.insert("");
                return KeyOutcome::taken;
            case keycode::v:
                return pasteClipboard();
            default:
                return KeyOutcome::passed;  // the window's own shortcuts
        }
    }
    switch (event.code) {
        case keycode::returnKey:
        case keycode::keypadEnter:
            return KeyOutcome::submitted;
        case keycode::leftArrow:
            return edit(ui::EditKey::left);
        case keycode::rightArrow:
            return edit(ui::EditKey::right);
        // With a single line there is no row above or below, so Up and Down go to its ends.
        case keycode::home:
        case keycode::upArrow:
            return edit(ui::EditKey::home);
        case keycode::end:
        case keycode::downArrow:
            return edit(ui::EditKey::end);
        // This key deletes before the caret, forwardDelete after it; both drop an earlier refusal,
        // which no longer describes the text.
        case keycode::deleteKey:
            message_ = {};
            state_.key(ui::EditKey::backspace);
            return KeyOutcome::taken;
        case keycode::forwardDelete:
            message_ = {};
            if (extend) {  // Shift+Delete cuts
                copy();
                if (state_.hasSelection()) state_.insert("");
                return KeyOutcome::taken;
            }
            state_.key(ui::EditKey::deleteForward);
            return KeyOutcome::taken;
        case keycode::help:                       // Insert
            if (extend) return pasteClipboard();  // Shift+Insert pastes
            return KeyOutcome::taken;
        default:
            // Printable keys arrive again as typed text.
            return KeyOutcome::taken;
    }
}

}  // namespace skerryvale
