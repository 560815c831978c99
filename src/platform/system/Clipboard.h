#pragma once
// The desktop clipboard: text (seed codes) and PNG images (photos).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace skerryvale::platform {

class Clipboard {
public:
    using Completion = std::function<void(bool copied)>;

    virtual ~Clipboard() = default;

    // Puts text on the clipboard; true when it is there.
    virtual bool setText(std::string_view text) = 0;
    // The clipboard's text; none when it holds no text.
    virtual std::optional<std::string> text() = 0;

    // Puts a PNG image on the clipboard. Copying may take a moment: `done` is called later from
    // pump(), on the calling thread, with whether the image is on the clipboard; never true for
    // a copy that failed.
    virtual void copyPng(std::string png, Completion done) = 0;

    // Delivers finished copies. Called once a frame; never blocks.
    virtual void pump() = 0;
};

}  // namespace skerryvale::platform
