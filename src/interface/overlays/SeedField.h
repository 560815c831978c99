#pragma once

// The challenges overlay's seed field: one line of at most 64 characters with a caret, a
// selection and the keys a player expects (arrows, Home and End, deleting, select all, copy, cut
// and paste), and Return to launch. What the field refuses (a paste of several lines, text past
// its length) is not cut to fit: the field keeps its text and says why.

#include <cstddef>
#include <string_view>

#include "platform/system/Clipboard.h"
#include "platform/system/InputEvent.h"
#include "platform/ui/TextField.h"

namespace skerryvale {

class SeedField {
public:
    static constexpr std::size_t kMaxCharacters = 64;
    static constexpr std::string_view kTooLong =
        "Seed codes and phrases are at most 64 characters.";
    static constexpr std::string_view kSeveralLines =
        "Seed codes and phrases are a single line of text.";

    enum class KeyOutcome {
        passed,    // not the field's: Escape, and shortcuts of the window
        taken,     // the field used it (or swallowed it, as it does every other key)
        submitted  // Return: launch a run from the field
    };

    const ui::TextFieldState& state() const { return state_; }
    std::string_view text() const { return state_.text(); }
    bool focused() const { return focused_; }
    void setFocused(bool focused) { focused_ = focused; }
    // Why the last typing or paste was refused; empty when it was not.
    std::string_view message() const { return message_; }

    // Empty, without focus and without a message.
    void clear();
    // Text typed or composed while the field has the keyboard.
    void type(std::string_view utf8);
    // A paste of the clipboard's text (nothing happens when it holds none).
    void paste(std::string_view clipboardText);
    // A key while the field has the keyboard.
    KeyOutcome key(const platform::KeyEvent& event, platform::Clipboard& clipboard);

private:
    // Replaces the selection with `clean` when it fits, else says why.
    void put(std::string_view clean);

    ui::TextFieldState state_{kMaxCharacters};
    bool focused_ = false;
    std::string_view message_;
};

}  // namespace skerryvale
