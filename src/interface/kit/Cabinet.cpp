/*
 * Gives the optional build version and loads the fonts from the assets directory.
 */
#include "interface/kit/Cabinet.h"

namespace skerryvale::Cabinet {

std::optional<std::string_view> appVersion() {
#ifdef SKERRYVALE_VERSION
    static constexpr std::string_view kVersion = SKERRYVALE_VERSION;
    // A macro defined as empty text counts as no version, just as an undefined one does.
    if (!kVersion.empty()) return kVersion;
#endif
    return std::nullopt;
}

std::unique_ptr<ui::FontLibrary> registerFonts(const std::string& assetsDirectory,
                                               std::ostream* warnings) {
    return std::make_unique<ui::FontLibrary>(assetsDirectory + "/Fonts", warnings);
}

}  // namespace skerryvale::Cabinet
