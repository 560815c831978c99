#include "platform/ui/TextFieldView.h"

namespace skerryvale::ui {

View textField(Ui& ui, ViewId id, const TextFieldState& state, const TextFieldLook& look,
               bool focused) {
    const std::string_view text = state.text();
    const float lineHeight = look.style.size * 1.25f;
    static constexpr Keyframe kBlink[] = {{0, 1}, {0.5, 1}, {0.5, 0}, {1.0, 0}};
    const std::size_t s0 = state.selectionStart(), s1 = state.selectionEnd();
    const bool caretAtEnd = state.caret() == s1;
    auto run = [&](std::size_t from, std::size_t to) {
        ui.text(text.substr(from, to - from), look.style).fixedSize(true, false);
    };
    auto selected = [&] {
        ui.text(text.substr(s0, s1 - s0), look.style)
            .fixedSize(true, false)
            .background(Shape::rect(), Paint::solid(look.selection));
    };
    auto caret = [&] {
        double on = ui.animator().keyframes(viewId("caret", id), kBlink);
        ui.color(look.caret).frame(look.caretWidth, lineHeight).opacity(static_cast<float>(on));
    };
    return ui
        .hstack(0, VAlign::center,
                [&] {
                    if (text.empty() && !look.placeholder.empty()) {
                        ui.hstack(0, VAlign::center, [&] {
                            if (focused) ui.color(look.caret).frame(look.caretWidth, lineHeight);
                        });
                        TextStyle dim = look.style;
                        dim.color.a *= 0.45f;
                        ui.text(look.placeholder, dim).fixedSize(true, false);
                        return;
                    }
                    // What lies before the caret comes first, so that the line can be moved
                    // to keep the caret in view; a selection sits on the caret's other side.
                    ui.hstack(0, VAlign::center, [&] {
                        run(0, s0);
                        if (state.hasSelection() && caretAtEnd) selected();
                        if (!state.hasSelection() && focused) caret();
                    });
                    ui.hstack(0, VAlign::center, [&] {
                        if (state.hasSelection() && !caretAtEnd) selected();
                        run(s1, text.size());
                    });
                })
        .revealFirst()
        .clip()  // one line: a text longer than the field is cut at its edge, never wrapped
        .control(id);
}

}  // namespace skerryvale::ui
