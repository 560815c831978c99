/*
 * Holds the release notes as constant tables and draws them as a scrolling list in a fixed-size
 * card. view() handles the last frame's clicks first: a close click calls the owner's action and
 * ends the call, otherwise the card is built again from kReleases. The tables are joined by views
 * and spans, not copies, so each list of changes is defined before the release table that points
 * to it. Per object there is just the close action and a flag that makes the first view() reset
 * the scroll position.
 */
#include "interface/overlays/FlightLog.h"

#include <array>

#include "interface/kit/CabinetText.h"
#include "interface/overlays/ModalPanel.h"

namespace skerryvale {
namespace {

using namespace ui;

constexpr std::uint32_t kBackdrop = 0x010711;
// The frame includes the card's padding: 680 - 2 * 30 leaves 620 for the header, and
// kIndicatorRoom takes 10 more from the list, so its text gets 610.
constexpr float kCardWidth = 680;
constexpr float kCardHeight = 660;
constexpr float kCloseHeight = 44;
// Room beside the scroll indicator, so that no change text runs under it.
constexpr float kIndicatorRoom = 10;

// Each entry is one bullet, and neighbouring literals join until the next comma. A forgotten comma
// would merge two bullets and leave an empty one at the end, since the array size is fixed. The
// break before "30" is needed: a hex escape takes every hex digit after it, so \x93 followed
// directly by 30 would be read as one oversized value.
constexpr std::array<std::string_view, 5> kV120 = {
    "Added Daily and Weekly seeded challenge runs, shareable SV-XXXXXXXX seed codes, and a "
    "persistent local leaderboard.",
    "Added Boss Rush mode for back-to-back dreadnought encounters and a direct Practice sector "
    "selector (Sectors 1\xE2\x80\x93"
    "30).",
    "Added deterministic flight replay recording and playback (1\xC3\x97/2\xC3\x97 speed) plus "
    "Pause Photo Mode with HUD-free PNG capture and clipboard copy.",
    "Added remappable keyboard controls with conflict resolution, an accessibility Autofire "
    "toggle, and full gamepad menu navigation across Hangar, Pause, Workshop, and overlays.",
    "Added a live Workshop build telemetry drawer displaying total fleet DPS, mount breakdowns, "
    "and live upgrade deltas on hover or focus.",
};

constexpr std::array<std::string_view, 3> kV113 = {
    "Recovers audio cleanly when switching headphones or output devices mid-flight and bounds "
    "audio pump queues against real-time allocations.",
    "Game controller Menu button now toggles both pause and resume, and minimizing the window "
    "pauses flight immediately.",
    "Added Pause, Workshop, Sound, and Flight Log commands to the Flight menu and reused Metal "
    "render pass descriptors across frames.",
};

constexpr std::array<std::string_view, 1> kV112 = {
    "Check for signed software updates from the Skerryvale menu. The cockpit shows the installed "
    "version.",
};

constexpr std::array<std::string_view, 5> kV110 = {
    "An adaptive score that speeds up and darkens as you push deeper: bright early sectors give "
    "way to minor and menacing modes, each wave builds from a lone melody to a full driving "
    "groove, and the key rises after every dreadnought.",
    "Dreadnoughts arrive with a klaxon, a rising build and a drop into their own theme; overdrive "
    "turns the music faster and grittier, and victories end on a heroic stinger. Low shields "
    "muffle the mix under a heartbeat, and a lost flight winds down like a tape stop.",
    "The sky shifts from cyan through violet to ember as sectors deepen, sectors end with a warp "
    "jump, bosses open with a red warning, and a combo meter, beat-synced glow and heavier boss "
    "destruction add impact.",
    "Retrying a sector now faces the same threat as your first attempt, so upgrades you install "
    "after a loss make the next try easier, and every lost dreadnought duel scars its hull for "
    "the rematch, up to half its armor.",
    "Each hull evolution adds built-in shields, clearing a sector restores your launch shields, "
    "and late sectors bring more elite commanders while enemy gunners open fire sooner.",
};

constexpr std::array<std::string_view, 9> kV100 = {
    "Slower research progression, a damage milestone every fourth weapon level, and clearer "
    "upgrade choices that preserve developed weapons.",
    "Four visible hull stages, expanding armor, weapon-colored escorts, and a progress meter for "
    "your next evolution.",
    "Denser rival fleets with stronger armor, evasive interceptor wings, and fragile salvage "
    "flocks.",
    "Void Lancers mark a charge lane and return for another attack. Dreadnoughts have readable "
    "arrivals, overdrive phases, and heavier attacks.",
    "The ion lance tracks your course, locks its lane, then gives you time to dodge. Hollow "
    "magenta diamonds distinguish enemy fire.",
    "Ramming damages both craft: the weaker explodes, the stronger survives, and ties destroy "
    "both. Collision cost stays visible through shield pickups.",
    "Single, double, triple, and quad firing tiers remain independent. One fleet-wide full-auto "
    "upgrade requires all five weapons at quad and all four drones.",
    "Refined exhaust, lightning, plasma, boss destruction, sound effects, and mobile HUD "
    "readability.",
    "This version badge opens release notes without losing your flight or campaign progress.",
};

// Shown in exactly this order, with no sorting, so a new release goes first and the array size
// grows by one. The spans let releases have lists of different lengths; they point at the arrays
// above, which live as long as the program.
constexpr std::array<FlightLog::Release, 5> kReleases = {{
    {"v1.2.0 \xC2\xB7 Challenges, Boss Rush, Replays & Telemetry", "2026-11-28", kV120},
    {"v1.1.3 \xC2\xB7 Audio resilience & frame-loop polish", "2026-11-28", kV113},
    {"v1.1.2 \xC2\xB7 Software updates", "2026-11-26", kV112},
    {"v1.1.0 \xC2\xB7 Deeper into the vale", "2026-09-24", kV110},
    {"v1.0.0 \xC2\xB7 From interceptor to Supernova", "2026-09-12", kV100},
}};

const FlightLog::Ids kIds{viewId("log.backdrop"), viewId("log.card"), viewId("log.close"),
                          viewId("log.list")};

}  // namespace

// The span stays valid for the whole run, because it refers to constant static data.
std::span<const FlightLog::Release> FlightLog::releases() {
    return kReleases;
}

const FlightLog::Ids& FlightLog::ids() {
    return kIds;
}

FlightLog::FlightLog(std::function<void()> close) : close_(std::move(close)) {}

void FlightLog::view(Ui& ui) {
    // Clicks on the backdrop and the card are taken without effect, so only the button closes the
    // log.
    ui.clicked(kIds.backdrop);
    ui.clicked(kIds.card);
    if (ui.clicked(kIds.close)) {
        // Calling an empty std::function would throw, so a log made without an action skips the
        // call. The return follows either way, and nothing is built in this frame.
        if (close_) close_();
        return;
    }
    // The scroll position is kept by ui under an id that every FlightLog shares, so a new object
    // has to reset it. The flag limits this to the first call; a reset in every frame would undo
    // the player's scrolling.
    if (!opened_) {
        // Every opening starts at the newest release.
        ui.setScrollOffset(kIds.list, 0);
        opened_ = true;
    }
    // modal::header() reads just the caption, title and title size. The width and the zero spacing
    // have no effect through it; the card's size comes from the frame call below.
    const ModalPanelLook header{"SKERRYVALE", "Flight log", 30, kCardWidth, 0};
    // Assembled from the modal pieces instead of modalPanel(), whose height follows its sections:
    // here the height is fixed, and the list scrolls within what the header leaves.
    ui.zstack(Alignment::center(), [&] {
        modal::backdrop(ui, kBackdrop, 0.85f, kIds.backdrop);
        modal::card(
            ui.vstack(0, HAlign::leading,
                      [&] {
                          modal::header(ui, header, 8, kCloseHeight, kIds.close);
                          ui.scroll(kIds.list, [&] {
                              ui.vstack(0, HAlign::leading, [&] {
                                    for (const Release& r : kReleases) {
                                        // Drawn before every release, the first included, so it
                                        // also separates the list from the header.
                                        ui.divider().padding(Insets{22, 0, 20, 0});
                                        CabinetText{r.title, 20, 0xB9E8FF, 0, true, false}
                                            .view(ui)
                                            .padding(Insets{0, 0, 8, 0});
                                        CabinetText{r.date, 13, 0x8EAAC0, 0, false, false}
                                            .view(ui)
                                            .padding(Insets{0, 0, 18, 0});
                                        for (std::string_view change : r.changes) {
                                            // The bullet sits in its own column at its natural
                                            // width, so wrapped lines of the change align with the
                                            // text's start, and top alignment keeps it beside the
                                            // first line.
                                            ui.hstack(9, VAlign::top, [&] {
                                                  CabinetText{"\xE2\x80\xA2", 15,   0xDCEAF4, 0,
                                                              false,          false}
                                                      .view(ui)
                                                      .fixedSize();
                                                  CabinetText{change, 15, 0xDCEAF4, 0, false, false}
                                                      .view(ui, {5});
                                              }).padding(Insets{0, 0, 10, 0});
                                        }
                                    }
                                }).padding(Insets{0, 0, 0, kIndicatorRoom});
                          });
                      })
                .padding(Insets{26, 30, 26, 30})
                .frame(kCardWidth, kCardHeight))
            .control(kIds.card);
    });
}

}  // namespace skerryvale
