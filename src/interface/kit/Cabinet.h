#pragma once

// The interface kit: the styled text, the primary button and the progress line every heads-up
// and menu view is built from, the inherited compact-layout flag, and the game's version and
// fonts.

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/FontLibrary.h"
#include "platform/ui/Ui.h"

namespace skerryvale {

// The interface's inherited values, one slot of the view kit's environment each (listed here
// so that no two share a slot).
// Set by the cockpit root for every view on the canvas; true selects the compact layout.
inline constexpr ui::EnvironmentKey kCompactCabinetKey{0, 0.0};
// The letter spacing of the sector announcement's text, in points (the warp-in spreads it).
inline constexpr ui::EnvironmentKey kAnnouncementTrackingKey{1, 2.0};

inline bool compactCabinet(const ui::Ui& ui) {
    return ui.environment(kCompactCabinetKey) != 0.0;
}

template <class Body>
void withCompactCabinet(ui::Ui& ui, bool compact, Body&& body) {
    ui.withEnvironment(kCompactCabinetKey, compact ? 1.0 : 0.0, body);
}

namespace Cabinet {

// The version shown in the cockpit header (the project's version), if the build carries one.
std::optional<std::string_view> appVersion();

// Loads the interface faces from `assetsDirectory`/Fonts; a face that is missing there is
// replaced by a fontconfig substitute, and `warnings` hears of it once.
std::unique_ptr<ui::FontLibrary> registerFonts(const std::string& assetsDirectory,
                                               std::ostream* warnings);

}  // namespace Cabinet
}  // namespace skerryvale
