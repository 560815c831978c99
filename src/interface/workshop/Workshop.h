#pragma once

// The between-sector upgrade screen, laid over the heads-up display on the design canvas while
// the run is in the workshop: a header with the sector, the banked credits and the full-auto
// goal, the build telemetry drawer, one card per offered upgrade and the return, telemetry and
// quit buttons. It owns no game state: it reads the controller's snapshot and gamepad focus,
// and its buttons ask the controller for an operation (a card for the install of its offer),
// which the caller carries out once the frame is built, so that the whole frame shows one state.
//
// Keys never reach it: the number keys 1 to 3 install offers through the controller's key
// routing, and no other key buys anything.
//
// Make one each time the workshop screen appears and drop it when the screen goes; its view
// state (the hovered card, whether the telemetry shows) starts afresh with it. A steady frame
// (no change of snapshot, hover or focus) allocates nothing: the cards' preview texts and the
// drawer's figures are made again only when the build or the offers change.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "interface/FlightController.h"
#include "interface/FlightReadout.h"
#include "interface/InlineText.h"
#include "interface/InputCommand.h"
#include "interface/workshop/BuildTelemetryDrawer.h"
#include "interface/workshop/UpgradePreview.h"
#include "platform/ui/Ui.h"

namespace skerryvale {

class Workshop {
public:
    // The draft offers at most three cards.
    static constexpr std::size_t kMaxCards = 3;

    explicit Workshop(FlightController& flight) : flight_(&flight) {}

    // Builds the screen on the design canvas. Returns what the clicks on the last frame ask of
    // the controller (nothing, most frames), for the caller to perform after the frame: the
    // install of a card's offer, leaving the workshop, or the quit-and-start-over dialog. A card
    // drawn from an offer that is no longer the game's asks nothing.
    InputCommand view(ui::Ui& ui);
    // The screen as it shows the snapshot `h` with the gamepad focus on `padFocus`, without the
    // controller's state or the clicks (for checking its layout against any offer).
    void viewOf(ui::Ui& ui, const Readout& h, int padFocus);

    // The upgrade key the drawer previews: the hovered card's, else the gamepad-focused
    // offer's; none with the focus on the return button.
    std::optional<std::string_view> previewKey() const;
    const std::optional<std::string>& hoveredKey() const { return hoveredKey_; }
    bool showTelemetry() const { return showTelemetry_; }

    // The pointer entered (true) or left a card showing `key`. Leaving clears the hovered key
    // only while it is still that card's: moving straight onto the next card may report its
    // entry before the last card's exit.
    void cardHover(std::string_view key, bool inside);

    // "SECTOR 4 PAUSED · 2 CREDITS BANKED".
    static InlineText<96> headerLine(const Readout& h);
    // "FULL AUTO GOAL · 2/5 weapons at quad · 1/4 drones", or the finished fleet's line.
    static InlineText<96> goalLine(const Readout& h);
    // "LEVEL 3 → 4 / 20".
    static InlineText<96> levelLine(const Upgrade& card, const Loadout& build);
    // "2 · INSTALL UPGRADE".
    static InlineText<32> installHint(std::size_t index);

    // The controls, for tests and for the window's pointer.
    static ui::ViewId cardId(std::size_t index) { return ui::viewId("workshop.card", index); }
    static constexpr ui::ViewId kReturnId = ui::viewId("workshop.return");
    static constexpr ui::ViewId kTelemetryId = ui::viewId("workshop.telemetry");
    static constexpr ui::ViewId kQuitId = ui::viewId("workshop.quit");

private:
    struct Card {
        bool shown = false;  // the offer's key is in the catalog
        const Upgrade* upgrade = nullptr;
        std::string key;
        Loadout build;
        UpgradePreview preview;
        InlineText<96> level;
    };

    // What the clicks since the last frame ask for.
    InputCommand act(ui::Ui& ui);
    void followDraft(const Readout& h);
    void followHover(ui::Ui& ui, const Readout& h);
    void refreshCards(const Readout& h);
    void card(ui::Ui& ui, std::size_t index, int padFocus);
    void header(ui::Ui& ui, const Readout& h);
    void buttons(ui::Ui& ui, int padFocus, std::size_t returnIndex, std::string_view caption);
    void compose(ui::Ui& ui, const Readout& h, int padFocus,
                 std::optional<std::string_view> preview, std::size_t returnIndex,
                 std::string_view returnCaption);

    FlightController* flight_;
    std::optional<std::string> hoveredKey_;
    bool showTelemetry_ = true;
    bool appeared_ = false;
    // The offers of the snapshot the last frame was built from: a click belongs to them.
    std::int64_t drawnDraft_ = 0;
    std::size_t drawnCards_ = 0;
    std::array<bool, kMaxCards> hover_{};
    std::array<Card, kMaxCards> cards_{};
    BuildTelemetryDrawer drawer_;
};

}  // namespace skerryvale
