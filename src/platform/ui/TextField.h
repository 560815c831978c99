#pragma once

// The editing state of a single-line text field: the text, the caret and the selection, moved
// by the keys a player expects. Text comes in as UTF-8 from text input or the clipboard; line
// breaks and control characters are dropped, and the field never grows past its limit.

#include <cstddef>
#include <string>
#include <string_view>

namespace skerryvale::ui {

enum class EditKey { left, right, home, end, backspace, deleteForward, selectAll };

class TextFieldState {
public:
    explicit TextFieldState(std::size_t maxCharacters = 64) : max_(maxCharacters) {}

    const std::string& text() const { return text_; }
    std::size_t caret() const { return caret_; }    // byte offset, on a character boundary
    std::size_t anchor() const { return anchor_; }  // the selection's other end
    bool hasSelection() const { return caret_ != anchor_; }
    std::size_t selectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    std::size_t selectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    std::string_view selectedText() const;
    std::size_t characterCount() const;

    // Replaces the whole text (caret at its end); the text is cleaned and cut to the limit.
    void setText(std::string_view utf8);
    // Types or pastes: replaces the selection with the cleaned text, as much as fits.
    void insert(std::string_view utf8);
    void key(EditKey key, bool extendSelection = false);

private:
    std::size_t previousBoundary(std::size_t i) const;
    std::size_t nextBoundary(std::size_t i) const;
    void eraseSelection();

    std::string text_;
    std::size_t caret_ = 0, anchor_ = 0;
    std::size_t max_;
};

}  // namespace skerryvale::ui
