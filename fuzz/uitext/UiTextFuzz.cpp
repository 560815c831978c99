// Text the player types or pastes (seed phrases) through the text field, the shaper and the line
// breaker: arbitrary bytes, arbitrary widths and styles. Checks that lines stay inside the text
// and that a wrapped text never claims more lines than it has characters.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/ui/FontLibrary.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextLayout.h"

using namespace skerryvale::ui;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FontLibrary fonts(SKERRYVALE_FUZZ_FONTS_DIR, nullptr);
    if (size < 8 || size > 4096) return 0;  // interface texts are short; keep runs fast
    float width, tracking;
    std::memcpy(&width, data, 4);
    std::memcpy(&tracking, data + 4, 4);
    std::string_view text(reinterpret_cast<const char*>(data + 8), size - 8);

    TextFieldState field(64);
    field.insert(text);
    field.key(EditKey::left, true);
    field.key(EditKey::backspace);
    if (field.characterCount() > 64 || field.caret() > field.text().size()) __builtin_trap();

    TextStyle style;
    style.face = static_cast<FaceId>(data[0] % 3);
    style.size = 4 + static_cast<float>(data[1] % 64);
    style.tracking = tracking;
    style.lineLimit = data[2] % 4;
    style.minimumScale = (data[3] % 2) ? 0.8f : 1.f;
    TextLayout layout;
    const ShapedText& shaped = fonts.shape(style.face, text);
    layoutText(fonts, shaped, style, width, layout);
    std::size_t glyphs = layout.glyphs.size();
    for (const TextLine& line : layout.lines)
        if (line.first + line.count > glyphs) __builtin_trap();
    if (layout.lines.size() > shaped.glyphs.size() + 1) __builtin_trap();
    if (std::isnan(layout.size.width) || std::isnan(layout.size.height)) __builtin_trap();
    return 0;
}
