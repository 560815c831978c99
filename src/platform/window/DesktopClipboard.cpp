/*
 * Text goes straight through SDL's clipboard; images, and the `pump` calls, are forwarded to the
 * image copier.
 */
#include "platform/window/DesktopClipboard.h"

#include <SDL2/SDL.h>

namespace skerryvale::platform {

DesktopClipboard::DesktopClipboard(const Environment& environment, std::FILE* warnings)
    : images_(environment, warnings) {}

bool DesktopClipboard::setText(std::string_view text) {
    // SDL wants a zero-terminated string, which a view need not be, so a temporary copy supplies
    // the terminator.
    return SDL_SetClipboardText(std::string(text).c_str()) == 0;
}

std::optional<std::string> DesktopClipboard::text() {
    if (SDL_HasClipboardText() != SDL_TRUE) return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return std::nullopt;
    std::string copy(text);
    // SDL allocated this text, so SDL must release it.
    SDL_free(text);
    return copy;
}

void DesktopClipboard::copyPng(std::string png, Completion done) {
    images_.copyPng(std::move(png), std::move(done));
}

void DesktopClipboard::pump() {
    images_.pump();
}

}  // namespace skerryvale::platform
