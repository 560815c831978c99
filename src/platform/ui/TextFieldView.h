#pragma once

// The view of a single-line text field: its text with the selection highlighted or, when it has
// focus, a blinking caret (steady with reduce motion). A text longer than the field is cut at its
// edges, moved so that the caret stays in view. The field is a control under `id`: a click on it
// is the caller's sign to give it focus; the caller also draws any focus ring.

#include "platform/ui/TextField.h"
#include "platform/ui/Ui.h"

namespace skerryvale::ui {

struct TextFieldLook {
    TextStyle style;
    Color selection = Color::hex(0x2E6A96);
    Color caret = Color::hex(0x70E7FF);
    float caretWidth = 1.5f;
    std::string_view placeholder;  // shown dimmed while the field is empty
};

View textField(Ui& ui, ViewId id, const TextFieldState& state, const TextFieldLook& look,
               bool focused);

}  // namespace skerryvale::ui
