/*
 * Runs short scripts of edits on a text field's state and compares the text, the caret and the
 * anchor that result. Each row of the table gets a new field limited to twelve, so no row depends
 * on another. A second test reads back the selected part of a text and its length in characters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ui/TextField.h"

namespace skerryvale::ui {
namespace {

struct FieldCase {
    const char* name;
    std::function<void(TextFieldState&)> edits;
    const char* text;
    // Both are byte offsets into the UTF-8 text, and they are equal when nothing is selected.
    std::size_t caret, anchor;
};

TEST(TextField, EditingKeysSelectionAndPaste) {
    const FieldCase cases[] = {
        {"typing",
         [](TextFieldState& f) {
             f.insert("SV-");
             f.insert("1A2B");
         },
         "SV-1A2B", 7, 7},
        {"backspace and delete",
         [](TextFieldState& f) {
             f.insert("abcd");
             // The caret goes from 4 to 3, backspace then takes the c before it and forward delete
             // the d after it, which leaves "ab" with the caret at 2.
             f.key(EditKey::left);
             f.key(EditKey::backspace);
             f.key(EditKey::deleteForward);
         },
         "ab", 2, 2},
        {"shift selection replaced by typing",
         [](TextFieldState& f) {
             f.insert("hello world");
             f.key(EditKey::home);
             // With shift held the caret moves on to 2 while the anchor stays at 0, so the J that
             // follows replaces "he".
             f.key(EditKey::right, true);
             f.key(EditKey::right, true);
             f.insert("J");
         },
         "Jllo world", 1, 1},
        {"select all and paste over it",
         [](TextFieldState& f) {
             f.insert("old");
             f.key(EditKey::selectAll);
             f.insert("new seed");
         },
         "new seed", 8, 8},
        {"left collapses a selection to its start",
         [](TextFieldState& f) {
             f.insert("abc");
             f.key(EditKey::selectAll);
             // A plain step left from the end would stop at 2; with a selection the caret goes to
             // its start, 0.
             f.key(EditKey::left);
         },
         "abc", 0, 0},
        {"line breaks and controls are dropped from a paste",
         [](TextFieldState& f) { f.insert("one\ntwo\t\x01three\r"); }, "onetwothree", 11, 11},
        {"the limit cuts a paste", [](TextFieldState& f) { f.insert("0123456789ABCDEF"); },
         "0123456789AB", 12, 12},
        {"caret moves over whole characters",
         [](TextFieldState& f) {
             // The literal is split because a b straight after \x97 would be read as another hex
             // digit. The text is four bytes long, so the two steps left go from 4 to 3 and then
             // over both bytes of the sign to 1, where backspace removes the a.
             f.insert(
                 "a\xC3\x97"
                 "b");  // a × b
             f.key(EditKey::left);
             f.key(EditKey::left);
             f.key(EditKey::backspace);
         },
         "\xC3\x97"
         "b",
         0, 0},
        {"editing at the edges does nothing",
         [](TextFieldState& f) {
             f.key(EditKey::backspace);
             f.key(EditKey::left);
             f.key(EditKey::deleteForward);
             f.key(EditKey::right);
         },
         "", 0, 0},
        {"malformed bytes become replacement characters",
         [](TextFieldState& f) { f.insert("\xFFz"); }, "\xEF\xBF\xBDz", 4, 4},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextFieldState f(12);
        c.edits(f);
        EXPECT_EQ(f.text(), c.text);
        EXPECT_EQ(f.caret(), c.caret);
        EXPECT_EQ(f.anchor(), c.anchor);
    }
}

TEST(TextField, SelectedTextForCopy) {
    TextFieldState f;
    f.setText("SV-DEADBEEF");
    f.key(EditKey::home);
    f.key(EditKey::right, true);
    f.key(EditKey::right, true);
    // The caret stands before the selected text's end mark of two characters, with the anchor
    // still at 0, so the range runs from anchor to caret.
    EXPECT_EQ(f.selectedText(), "SV");
    EXPECT_EQ(f.characterCount(), 11u);
}

}  // namespace
}  // namespace skerryvale::ui
