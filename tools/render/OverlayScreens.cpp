#include "OverlayScreens.h"

#include <string_view>
#include <vector>

#include "engine/LeaderboardStore.h"
#include "engine/VirtualKeys.h"
#include "interface/overlays/ChallengesOverlay.h"
#include "interface/overlays/ControlsOverlay.h"
#include "interface/overlays/FlightLog.h"
#include "interface/overlays/PhotoModeBar.h"

namespace skerryvale::tools {
namespace {

// The middle of a control of the last drawing, on the design canvas; none when it is not drawn.
std::optional<ui::Point> controlCentre(HeadlessFlight& h, ui::ViewId id) {
    const ui::StageGeometry& stage = h.view().stage();
    const float pixels = h.view().pixelsPerPoint();
    for (const ui::HitRegion& r : h.cockpit().screen().drawList().regions()) {
        if (r.id != id) continue;
        const ui::Point p = r.inverse.inverted().apply({r.size.width / 2, r.size.height / 2});
        return ui::Point{(p.x / pixels - stage.stage.x) / stage.scale,
                         (p.y / pixels - stage.stage.y) / stage.scale};
    }
    return std::nullopt;
}

void clickControl(HeadlessFlight& h, ui::ViewId id) {
    if (const auto at = controlCentre(h, id)) h.click(*at);
}

void type(HeadlessFlight& h, std::string_view text) {
    platform::TextEvent event;
    for (char c : text) event.bytes[event.size++] = c;
    h.flight().text(event);
    h.frames(1);
}

// A leaderboard with results on three tabs: eight daily ones (six show), two tied boss-rush
// results and a seeded one; the newest of each tab is outlined.
void storeLeaderboard(HeadlessFlight& h) {
    std::vector<ChallengeEntry> board;
    auto add = [&](RunMode mode, std::int64_t score, std::int64_t sector, const char* code,
                   const char* period, const char* hull, double recorded) {
        ChallengeEntry e;
        e.id.bytes[15] = static_cast<std::uint8_t>(board.size() + 1);
        e.mode = mode;
        e.seedCode = code;
        e.periodKey = period;
        e.score = score;
        e.sector = sector;
        e.hull = hull;
        e.recordedAt = Date{recorded};
        board.push_back(e);
    };
    const char* daily = "SV-7342360E";
    for (int i = 0; i < 8; ++i)
        add(RunMode::daily, 48200 - 3100 * i, 12 - i, daily, "2026-03-09",
            i < 2 ? "Supernova" : "Interceptor", 1773000000.0 + (i == 2 ? 9000 : i));
    add(RunMode::bossRush, 1234567, 21, daily, daily, "Supernova", 1773050000.0);
    add(RunMode::bossRush, 150, 7, daily, daily, "Interceptor", 1773040000.0);
    add(RunMode::bossRush, 150, 7, daily, daily, "Interceptor", 1773030000.0);
    add(RunMode::customSeed, 2480, 3, "SV-894375C8", "SV-894375C8", "Interceptor", 1773020000.0);
    h.store().setData(LeaderboardStore::kStoreKey, encodeLeaderboard(board));
    h.restart();
}

void openChallengesWithCode(HeadlessFlight& h) {
    storeLeaderboard(h);
    h.flight().openChallenges();
    h.frames(2);
    clickControl(h, ChallengesOverlay::ids().field);
    type(h, "SV-1A2B3C4D");
}

}  // namespace

void setUpChallengesOnTab(HeadlessFlight& h, int tab) {
    openChallengesWithCode(h);
    clickControl(h, ChallengesOverlay::ids().tabs[static_cast<std::size_t>(tab)]);
    // The click on the tab took the keyboard from the field; give it back for the caret.
    clickControl(h, ChallengesOverlay::ids().field);
    h.frames(2);
}

void setUpChallengesWithFocus(HeadlessFlight& h, int focus) {
    storeLeaderboard(h);
    h.flight().openChallenges();
    h.flight().setPadFocusIndex(focus);
    h.frames(2);
}

void setUpControlsWithFocus(HeadlessFlight& h, int focus) {
    h.flight().openControls();
    h.flight().setPadFocusIndex(focus);
    h.frames(2);
}

void setUpControlsWaiting(HeadlessFlight& h) {
    // Fire moved to Return first, autofire on, then the pause row waits for its key.
    FlightController& flight = h.flight();
    flight.openControls();
    h.frames(1);
    clickControl(h, ControlsOverlay::ids().keys[4]);
    flight.key(platform::KeyEvent{true, false, true, keycode::returnKey, 0, 0});
    clickControl(h, ControlsOverlay::ids().autofire);
    clickControl(h, ControlsOverlay::ids().keys[5]);
    h.frames(2);
}

void setUpPhotoBarLongStatus(HeadlessFlight& h) {
    // A practice flight in sector 12, paused for a photo saved under its default name: the
    // status is wider than the bar leaves it.
    FlightController& flight = h.flight();
    flight.startPractice(12);
    h.fly(3);
    flight.pause();
    flight.togglePhotoMode();
    h.frames(1);
    // The headless window has no scene to capture: any bytes stand for the frame.
    h.view().setCapture([] { return std::optional<std::string>("frame"); });
    h.answerSaveDialog(
        {platform::SaveChoice::Outcome::chosen, "/home/pilot/Pictures/Skerryvale-Sector12.png"});
    clickControl(h, PhotoModeBar::ids().save);
    h.frames(2);
}

void setUpPhotoBarHidden(HeadlessFlight& h) {
    FlightController& flight = h.flight();
    flight.startPractice(12);
    h.fly(3);
    flight.pause();
    flight.togglePhotoMode();
    h.frames(1);
    clickControl(h, PhotoModeBar::ids().hide);
    h.frames(2);
}

void setUpFlightLog(HeadlessFlight& h) {
    h.flight().openLog();
    h.frames(2);
}

void setUpFlightLogScrolled(HeadlessFlight& h) {
    h.flight().openLog();
    h.frames(2);
    // Twelve notches of the wheel over the list.
    h.scroll({640, 400}, 12 * platform::PointerEvent::kPointsPerWheelNotch);
    h.frames(1);
}

}  // namespace skerryvale::tools
