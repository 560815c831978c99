#pragma once

// The flight log: the release notes, a modal card over the dimmed game listing every released
// version, newest first, with its date and its changes as bullet points in a scrolling column
// below a fixed header. Its only action is its close button; it keeps no state of its own, and
// each opening shows the list from the top (the cockpit makes one each time the log opens).

#include <functional>
#include <span>
#include <string_view>

#include "platform/ui/Ui.h"

namespace skerryvale {

class FlightLog {
public:
    struct Release {
        std::string_view title;  // "v" + version + " · " + headline
        std::string_view date;   // YYYY-MM-DD
        std::span<const std::string_view> changes;
    };

    // Every release, newest first.
    static std::span<const Release> releases();

    explicit FlightLog(std::function<void()> close);

    // Builds the card over the space offered; a click on the close button last frame calls the
    // close action first, and then nothing is built.
    void view(ui::Ui& ui);

    struct Ids {
        ui::ViewId backdrop, card, close, list;
    };
    static const Ids& ids();

private:
    std::function<void()> close_;
    bool opened_ = false;
};

}  // namespace skerryvale
