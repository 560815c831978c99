#pragma once

// A controller against the recording fakes, with the overlays' own services, and a screen of
// the 1280 x 720 canvas on which a test builds an overlay frame by frame, clicks its controls
// by id and reads back what was drawn.

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ControllerFakes.h"
#include "UiTestSupport.h"
#include "engine/LeaderboardStore.h"
#include "platform/text/UnicodeCase.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Stage.h"

namespace skerryvale::testing {

struct OverlayRig : ControllerRig {
    platform::UnicodeCase textCase;
    ui::Screen screen{ui::support::testFonts()};
    double now = 10;
    std::function<void(ui::Ui&)> body;

    // Builds one frame of `body` 1/60 s after the last one.
    void frame() {
        now += 1.0 / 60;
        screen.update({ui::kCanvasWidth, ui::kCanvasHeight}, ui::Transform{}, now, false,
                      [&](ui::Ui& ui) {
                          if (body) body(ui);
                      });
    }

    // The control's region in the last drawing, or null when it is not drawn.
    const ui::HitRegion* region(ui::ViewId id) const {
        for (const ui::HitRegion& r : screen.drawList().regions())
            if (r.id == id && r.enabled) return &r;
        return nullptr;
    }
    // The control's box on the canvas (its region's box; all overlays are unrotated).
    ui::Rect box(ui::ViewId id) const {
        const ui::HitRegion* r = region(id);
        if (!r) return {};
        const ui::Transform toCanvas = r->inverse.inverted();
        const ui::Point a = toCanvas.apply({0, 0});
        const ui::Point b = toCanvas.apply({r->size.width, r->size.height});
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    // Presses and releases the pointer over `at` and builds the frame that acts on it.
    void clickAt(ui::Point at) {
        screen.interaction().pointerPressed(at, screen.drawList(), now);
        screen.interaction().pointerReleased(at, screen.drawList(), now);
        frame();
    }
    // A click in the middle of the control; false (and no click) when it is not drawn.
    bool click(ui::ViewId id) {
        const ui::Rect b = box(id);
        if (b.empty()) return false;
        clickAt({b.midX(), b.midY()});
        return true;
    }

    // Every text run drawn, in drawing order.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const ui::DrawCommand& c : screen.drawList().commands())
            if (c.kind == ui::DrawKind::text) out.emplace_back(screen.tree().text(c.text));
        return out;
    }
    const ui::DrawCommand* textRun(std::string_view text) const {
        for (const ui::DrawCommand& c : screen.drawList().commands())
            if (c.kind == ui::DrawKind::text && screen.tree().text(c.text) == text) return &c;
        return nullptr;
    }
    bool shows(std::string_view text) const { return textRun(text) != nullptr; }
    const ui::TextRun& runStyle(const ui::DrawCommand& c) const {
        return screen.tree().textRun(c.text);
    }
    // The box of a drawn text run on the canvas.
    static ui::Rect boxOf(const ui::DrawCommand& c) {
        return {c.transform.tx, c.transform.ty, c.size.width * c.transform.a,
                c.size.height * c.transform.d};
    }
    // Outlines drawn with this colour (0xRRGGBB) at this opacity.
    std::vector<const ui::DrawCommand*> strokes(std::uint32_t rgb, float opacity) const {
        const ui::Color want = ui::Color::hex(rgb, opacity);
        std::vector<const ui::DrawCommand*> out;
        for (const ui::DrawCommand& c : screen.drawList().commands()) {
            if (c.kind != ui::DrawKind::shape || c.strokeWidth <= 0) continue;
            const ui::Color got = screen.tree().paint(c.paint).stops[0].color;
            if (std::fabs(got.r - want.r) < 1e-4f && std::fabs(got.g - want.g) < 1e-4f &&
                std::fabs(got.b - want.b) < 1e-4f && std::fabs(got.a - want.a) < 1e-4f)
                out.push_back(&c);
        }
        return out;
    }

    platform::KeyEvent keyDown(KeyCode code, std::uint32_t modifiers = 0) const {
        return platform::KeyEvent{true, false, true, code, 0, modifiers};
    }
    platform::KeyEvent keyUp(KeyCode code) const {
        return platform::KeyEvent{false, false, true, code, 0, 0};
    }
};

// A stored leaderboard entry of `mode`.
inline ChallengeEntry entry(RunMode mode, std::int64_t score, std::int64_t sector,
                            std::string periodKey, double recordedAt, std::uint8_t id) {
    ChallengeEntry e;
    e.id.bytes[15] = id;
    e.mode = mode;
    e.seedCode = "SV-0000BEEF";
    e.periodKey = std::move(periodKey);
    e.score = score;
    e.sector = sector;
    e.hull = "Interceptor";
    e.recordedAt = Date{recordedAt};
    return e;
}

}  // namespace skerryvale::testing
