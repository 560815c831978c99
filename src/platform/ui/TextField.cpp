/*
 * Edits a single line of UTF-8 held as bytes, with the caret and anchor as byte offsets that step
 * over whole code points. New text is decoded, filtered and encoded again before it goes into the
 * string, so those offsets stay on character starts. Insertion and both delete keys go through
 * eraseSelection, which leaves the caret and anchor equal.
 */
#include "platform/ui/TextField.h"

#include "platform/ui/FontLibrary.h"

namespace skerryvale::ui {
namespace {

// The lead byte takes the top bits and each following byte six more: 0xE9 becomes C3 A9.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string_view TextFieldState::selectedText() const {
    return std::string_view(text_).substr(selectionStart(), selectionEnd() - selectionStart());
}

// Counts code points by skipping continuation bytes, so a three-byte character counts once.
std::size_t TextFieldState::characterCount() const {
    std::size_t n = 0;
    for (char c : text_)
        if (!isContinuation(c)) ++n;
    return n;
}

std::size_t TextFieldState::previousBoundary(std::size_t i) const {
    if (i == 0) return 0;
    --i;
    while (i > 0 && isContinuation(text_[i])) --i;
    return i;
}

std::size_t TextFieldState::nextBoundary(std::size_t i) const {
    if (i >= text_.size()) return text_.size();
    ++i;
    while (i < text_.size() && isContinuation(text_[i])) ++i;
    return i;
}

// Both ends are read before either field changes, since they are derived from them. An empty
// selection erases nothing.
void TextFieldState::eraseSelection() {
    std::size_t a = selectionStart(), b = selectionEnd();
    text_.erase(a, b - a);
    caret_ = anchor_ = a;
}

void TextFieldState::setText(std::string_view utf8) {
    text_.clear();
    // The offsets must be reset before insert, whose eraseSelection would otherwise use positions
    // past the end of the emptied string.
    caret_ = anchor_ = 0;
    insert(utf8);
}

void TextFieldState::insert(std::string_view utf8) {
    eraseSelection();
    // Counted after the selection is gone, so replaced characters give their room back: a full
    // field of 64 with 3 selected accepts 3. The comparison keeps the unsigned subtraction from
    // wrapping.
    std::size_t room = max_ > characterCount() ? max_ - characterCount() : 0;
    std::string clean;
    for (std::size_t i = 0; i < utf8.size() && room > 0;) {
        // The loop has no step of its own and relies on this call to advance i. Dropped characters
        // use up no room.
        std::uint32_t cp = decodeUtf8(utf8, i);
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) continue;  // controls, breaks
        appendUtf8(clean, cp);
        --room;
    }
    text_.insert(caret_, clean);
    caret_ += clean.size();
    anchor_ = caret_;
}

void TextFieldState::key(EditKey key, bool extend) {
    auto moveTo = [&](std::size_t to) {
        caret_ = to;
        if (!extend) anchor_ = caret_;
    };
    switch (key) {
        case EditKey::left:
            if (hasSelection() && !extend)
                moveTo(selectionStart());
            else
                moveTo(previousBoundary(caret_));
            break;
        case EditKey::right:
            if (hasSelection() && !extend)
                moveTo(selectionEnd());
            else
                moveTo(nextBoundary(caret_));
            break;
        case EditKey::home:
            moveTo(0);
            break;
        case EditKey::end:
            moveTo(text_.size());
            break;
        case EditKey::backspace:
            // With nothing selected, the character before the caret becomes the selection; at
            // offset 0 that is empty and nothing is erased.
            if (!hasSelection()) anchor_ = previousBoundary(caret_);
            eraseSelection();
            break;
        case EditKey::deleteForward:
            if (!hasSelection()) anchor_ = nextBoundary(caret_);
            eraseSelection();
            break;
        case EditKey::selectAll:
            anchor_ = 0;
            caret_ = text_.size();
            break;
    }
}

}  // namespace skerryvale::ui
