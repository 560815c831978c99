#pragma once
// The desktop clipboard: text through SDL, PNG images through wl-copy or xclip.

#include "platform/system/Clipboard.h"
#include "platform/system/ImageCopier.h"

namespace skerryvale::platform {

class DesktopClipboard final : public Clipboard {
public:
    // Needs a running SdlSession for the text side.
    explicit DesktopClipboard(const Environment& environment, std::FILE* warnings = stderr);

    bool setText(std::string_view text) override;
    std::optional<std::string> text() override;
    void copyPng(std::string png, Completion done) override;
    void pump() override;

private:
    ImageCopier images_;
};

}  // namespace skerryvale::platform
