#include "platform/ui/TextFieldView.h"

namespace skerryvale::ui {

View textField(Ui& ui, ViewId id, const TextFieldState& state, const TextFieldLook& look,
               bool focused) {
    const std::string_view text = state.text();
    const float lineHeight = look.style.size * 1.25f;
    static constexpr Keyframe kBlink[] = {{0, 1}, {0.5, 1}, {0.5, 0}, {1.0, 0}};
    return ui
        .hstack(
            0, VAlign::center,
            [&] {
                if (text.empty() && !look.placeholder.empty()) {
                    if (focused) ui.color(look.caret).frame(look.caretWidth, lineHeight);
                    TextStyle dim = look.style;
                    dim.color.a *= 0.45f;
                    ui.text(look.placeholder, dim).fixedSize(true, false);
                } else {
                    ui.text(text.substr(0, state.selectionStart()), look.style)
                        .fixedSize(true, false);
                    if (state.hasSelection()) {
                        ui.text(text.substr(state.selectionStart(),
                                            state.selectionEnd() - state.selectionStart()),
                                look.style)
                            .fixedSize(true, false)
                            .background(Shape::rect(), Paint::solid(look.selection));
                    } else if (focused) {
                        double on = ui.animator().keyframes(viewId("caret", id), kBlink);
                        ui.color(look.caret)
                            .frame(look.caretWidth, lineHeight)
                            .opacity(static_cast<float>(on));
                    }
                    ui.text(text.substr(state.selectionEnd()), look.style).fixedSize(true, false);
                }
                ui.spacer(0);
            })
        .clip()  // one line: a text longer than the field is cut at its edge, never wrapped
        .control(id);
}

}  // namespace skerryvale::ui
