#pragma once

// "About Skerryvale": a small card in the middle of the window with the game's name and version.
// Escape, Return, Space, the card's OK button or a click beside the card close it. While it is
// open it keeps the keyboard and the pointer to itself (key releases still reach the game).

#include <optional>
#include <string_view>

#include "platform/system/InputEvent.h"
#include "platform/ui/Ui.h"

namespace skerryvale {

class AboutPanel {
public:
    static constexpr float kWidth = 380;

    bool isOpen() const { return open_; }
    void open() { open_ = true; }
    void close() { open_ = false; }

    // A key event while the panel may be open; true when the panel took it. Closes on Escape,
    // Return, Enter or Space.
    bool key(const platform::KeyEvent& event);

    // Builds the panel over a window-sized canvas when it is open, and closes it when the last
    // frame's click asked to. `version` is shown as "Version " and its text ("Version —" when
    // the build has none). Returns true when a click closed it.
    bool build(ui::Ui& ui, std::optional<std::string_view> version);

    static ui::ViewId okId();
    static ui::ViewId backdropId();

private:
    bool open_ = false;
};

}  // namespace skerryvale
