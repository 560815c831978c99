// The seed field's keys, typing and paste, as a table.

#include <gtest/gtest.h>

#include <functional>

#include "interface/overlays/SeedField.h"
#include "support/ScriptedPlatform.h"

namespace skerryvale {
namespace {

using Outcome = SeedField::KeyOutcome;
namespace mod = platform::modifier;

// Feeds the seed field keys, typed text and pastes, with a scripted clipboard beside it. In the
// first test a row's start text is typed, its steps run in order on one field and clipboard, each
// outcome is compared, and the text, caret, anchor and clipboard are checked at the end. The
// second test pastes into an empty field per row and checks the text and the message, then follows
// a single field through a refusal and the edits after it.
constexpr std::uint16_t kA = 0, kX = 7, kC = 8, kV = 9, kQ = 12, kReturn = 36, kEnter = 76,
                        kEscape = 53, kBackspace = 51, kDelete = 117, kInsert = 114, kHome = 115,
                        kEnd = 119, kLeft = 123, kRight = 124, kF5 = 96;

// The first flag marks a press; the release in the table below has it false.
platform::KeyEvent down(std::uint16_t code, std::uint32_t modifiers = 0) {
    return platform::KeyEvent{true, false, true, code, 0, modifiers};
}

// One action and the outcome it must return. Actions that are not a plain key press supply their
// own lambda.
struct Step {
    std::function<Outcome(SeedField&, testing::ScriptedClipboard&)> act;
    Outcome outcome;
};

struct Case {
    const char* name;
    const char* start;  // typed first
    std::vector<Step> steps;
    const char* text;
    // Equal when nothing is selected; otherwise the selection lies between them. Two shift-lefts
    // in "SV-12" leave the caret at 3 and the anchor at 5.
    std::size_t caret, anchor;
    // nullopt means that nothing was put on the clipboard.
    std::optional<std::string> clipboard;  // afterwards
};

Step key(std::uint16_t code, std::uint32_t modifiers = 0, Outcome outcome = Outcome::taken) {
    // Captures by value, because the step runs long after this function's parameters are gone.
    return {[=](SeedField& f, testing::ScriptedClipboard& c) {
                return f.key(down(code, modifiers), c);
            },
            outcome};
}

TEST(SeedField, KeysAsAPlayerExpects) {
    // Positions can be traced by hand. For "abcd", left puts the caret at 3, backspace takes the
    // c, home goes to 0 and delete takes the a, leaving "bd". In the copy row End drops the
    // selection, so the control-X after it cuts nothing and the clipboard keeps "EF".
    const Case cases[] = {
        {"arrows, home and end",
         "SV-12",
         {key(kLeft), key(kLeft), key(kHome), key(kRight)},
         "SV-12",
         1,
         1,
         std::nullopt},
        {"shift extends the selection",
         "SV-12",
         {key(kLeft, mod::shift), key(kLeft, mod::shift)},
         "SV-12",
         3,
         5,
         std::nullopt},
        {"backspace and forward delete",
         "abcd",
         {key(kLeft), key(kBackspace), key(kHome), key(kDelete)},
         "bd",
         0,
         0,
         std::nullopt},
        {"control-A then typing replaces all",
         "old",
         {key(kA, mod::control),
          {[](SeedField& f, testing::ScriptedClipboard&) {
               // type is not a key event and gives no outcome to compare, so the step returns the
               // expected one itself.
               f.type("new");
               return Outcome::taken;
           },
           Outcome::taken}},
         "new",
         3,
         3,
         std::nullopt},
        {"copy leaves the text, cut takes the selection",
         "SV-0000BEEF",
         {key(kLeft, mod::shift), key(kLeft, mod::shift), key(kC, mod::control), key(kEnd),
          key(kX, mod::control)},
         "SV-0000BEEF",
         11,
         11,
         "EF"},
        {"cut a selection",
         "SV-0000BEEF",
         {key(kHome), key(kRight, mod::shift), key(kRight, mod::shift), key(kRight, mod::shift),
          key(kX, mod::control)},
         "0000BEEF",
         0,
         0,
         "SV-"},
        {"shift-delete cuts, shift-insert pastes",
         "ab",
         {key(kLeft, mod::shift), key(kDelete, mod::shift), key(kHome), key(kInsert, mod::shift)},
         "ba",
         1,
         1,
         "b"},
        {"control-V pastes the clipboard's text",
         "SV-",
         {{[](SeedField& f, testing::ScriptedClipboard& c) {
               // The trailing line break is dropped on the way into the field but stays on the
               // clipboard. The caret ends at 3 + 8 = 11.
               c.setText("0000BEEF\n");
               return f.key(down(kV, mod::control), c);
           },
           Outcome::taken}},
         "SV-0000BEEF",
         11,
         11,
         "0000BEEF\n"},
        {"Return and Enter launch",
         "x",
         {key(kReturn, 0, Outcome::submitted), key(kEnter, 0, Outcome::submitted)},
         "x",
         1,
         1,
         std::nullopt},
        {"Escape and the window's shortcuts pass",
         "x",
         {key(kEscape, 0, Outcome::passed), key(kQ, mod::control, Outcome::passed),
          key(kF5, mod::super, Outcome::passed)},
         "x",
         1,
         1,
         std::nullopt},
        {"other keys are swallowed: their text comes as typing",
         "x",
         {key(kQ),
          key(kF5),
          {[](SeedField& f, testing::ScriptedClipboard& c) {
               // The release of a key is taken as well, not only its press.
               return f.key(platform::KeyEvent{false, false, true, kQ, 0, 0}, c);
           },
           Outcome::taken},
          {[](SeedField& f, testing::ScriptedClipboard& c) {
               // Code 0 is also kA, but without control it selects nothing: the anchor stays at 1
               // with the caret.
               return f.key(platform::KeyEvent{true, false, false, 0, 999, 0}, c);
           },
           Outcome::taken}},
         "x",
         1,
         1,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeedField field;
        testing::ScriptedClipboard clipboard;
        field.setFocused(true);
        field.type(c.start);
        // The steps of a row build on each other, so a wrong outcome early on may be followed by
        // further failures.
        for (const Step& s : c.steps) EXPECT_EQ(s.act(field, clipboard), s.outcome);
        EXPECT_EQ(field.text(), c.text);
        EXPECT_EQ(field.state().caret(), c.caret);
        EXPECT_EQ(field.state().anchor(), c.anchor);
        EXPECT_EQ(clipboard.text(), c.clipboard);
    }
}

TEST(SeedField, WhatItRefusesItRefusesWhole) {
    struct Paste {
        const char* name;
        std::string text;
        // Null means the field must hold the pasted text unchanged.
        const char* after;
        // Empty when the paste is accepted or has nothing in it.
        std::string_view message;
    };
    const Paste cases[] = {
        {"surrounding spaces and line breaks go", "\t SV-0000BEEF \r\n", "SV-0000BEEF", {}},
        {"a line break inside is refused", "ion\r\nstorm", "", SeedField::kSeveralLines},
        {"a tab inside is refused", "ion\tstorm", "", SeedField::kSeveralLines},
        {"a Unicode line separator is refused", "ion\xE2\x80\xA8storm", "",
         SeedField::kSeveralLines},
        {"64 characters fit", std::string(64, 'x'), nullptr, {}},
        {"65 are refused", std::string(65, 'x'), "", SeedField::kTooLong},
        {"64 characters counted, not bytes",
         [] {
             std::string s;
             // Two bytes each, so 128 bytes in all: a limit counted in bytes would refuse this.
             for (int i = 0; i < 64; ++i) s += "\xC3\x97";  // ×
             return s;
         }(),
         nullptr,
         {}},
        {"nothing to paste changes nothing", "  \n", "", {}},
    };
    for (const Paste& c : cases) {
        SCOPED_TRACE(c.name);
        SeedField field;
        field.paste(c.text);
        EXPECT_EQ(field.text(), c.after ? std::string(c.after) : c.text);
        EXPECT_EQ(field.message(), c.message);
    }
    // A refusal keeps what was there, and the next edit that goes in clears the message.
    SeedField field;
    // Typing goes in although this field was never given the focus.
    field.type("ion");
    // 3 + 62 = 65, one over the limit. The paste is refused as a whole, not shortened to the 61
    // that would fit.
    field.paste(std::string(62, 'x'));
    EXPECT_EQ(field.text(), "ion");
    EXPECT_EQ(field.message(), SeedField::kTooLong);
    // Typed text keeps its leading space, unlike a paste, which loses the spaces around it.
    field.type(" storm");
    EXPECT_EQ(field.text(), "ion storm");
    EXPECT_EQ(field.message(), "");
    // Typed control characters are dropped, as the editing state drops them.
    field.type("\x01\x7F!");
    EXPECT_EQ(field.text(), "ion storm!");
    field.clear();
    EXPECT_EQ(field.text(), "");
    EXPECT_FALSE(field.focused());
}

}  // namespace
}  // namespace skerryvale
