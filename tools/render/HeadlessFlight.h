#pragma once

// A real controller and its cockpit on headless stand-in services: settings kept in memory, a
// fixed date (so every run's seed is the same), no sound, replays and photos kept in memory, the
// scene image drawn offscreen. The screens of `skerryvale-render --screen` drive it through the
// controller's own operations into the state they show, then draw the window headless. Needs a
// current GL 4.5 context (gl::HeadlessContext).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Identifier.h"
#include "interface/FlightController.h"
#include "interface/FlightPorts.h"
#include "interface/cockpit/BackdropScene.h"
#include "interface/cockpit/Cockpit.h"
#include "interface/cockpit/CockpitPainter.h"
#include "interface/cockpit/FlightView.h"
#include "interface/overlays/Overlays.h"
#include "platform/system/Clipboard.h"
#include "platform/system/FramePacer.h"
#include "platform/system/Gamepad.h"
#include "platform/system/InputEvent.h"
#include "platform/system/ReduceMotion.h"
#include "platform/system/SaveDialog.h"
#include "platform/system/SettingsStore.h"
#include "platform/text/UnicodeCase.h"
#include "platform/ui/FontLibrary.h"

namespace skerryvale::tools {

// The window's picture, RGBA bytes with the top row first.
struct WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

class HeadlessFlight {
public:
    static constexpr double kFrame = 1.0 / 60;

    // A window of `width` × `height` points at `pixelsPerPoint`; the scene is built at once, so
    // the flight systems are ready.
    HeadlessFlight(ui::FontLibrary& fonts, float width = 1280, float height = 720,
                   float pixelsPerPoint = 1);
    ~HeadlessFlight();
    HeadlessFlight(const HeadlessFlight&) = delete;
    HeadlessFlight& operator=(const HeadlessFlight&) = delete;

    FlightController& flight() { return *flight_; }
    Cockpit& cockpit() { return *cockpit_; }
    Overlays& overlays() { return *overlays_; }
    FlightView& view() { return view_; }
    platform::MemorySettingsStore& store() { return store_; }

    // Starts the controller again on what the store now holds (a set-up that stores a setting
    // before the game loads it); with `sceneError`, building the scene fails with that text.
    void restart(std::optional<std::string> sceneError = std::nullopt);
    // The window changes size.
    void resize(float width, float height, float pixelsPerPoint);
    void setReduceMotion(bool reduced);

    // `count` display frames of `dt` seconds: the controller's frame (scene and all) and the
    // interface's update after it.
    void frames(int count, double dt = kFrame);
    // Flies `seconds` of frames with the interface updated only at the end (quicker), or until
    // the phase is `until`; returns false when the time ran out first.
    bool fly(double seconds, std::optional<Phase> until = std::nullopt);
    // The pointer at a point of the design canvas: moved there, or clicked there (pressed and
    // released), each followed by one frame.
    void hover(ui::Point canvas);
    void click(ui::Point canvas);
    // The wheel turned over a point of the canvas by `points` window points (positive moves
    // the content up), followed by one frame.
    void scroll(ui::Point canvas, double points);
    // How the save dialog answers the next export (cancelled unless a screen says otherwise).
    void answerSaveDialog(platform::SaveChoice choice);
    // A canvas point in window points.
    ui::Point windowPoint(ui::Point canvas) const;

    // The window as it would be shown now.
    WindowPicture render();
    // The interface built at `time` and the window painted, as a paused window is.
    void paint(double time) { cockpit_->draw(time); }
    const CockpitPainter& painter() const { return painter_; }

    double now() const { return time_; }

private:
    void start(std::optional<std::string> sceneError);
    void makeWindow();
    // One display frame: the controller's when its clock runs or a frame was asked for, else
    // the interface alone when it changed (and `views`).
    void frame(double dt, bool views);
    void pointer(platform::PointerEvent::Kind kind, ui::Point at);

    ui::FontLibrary& fonts_;
    platform::MemorySettingsStore store_;
    FixedClock clock_;
    std::unique_ptr<IdentifierSource> identifiers_;
    std::unique_ptr<FlightSound> sound_;
    std::unique_ptr<ReplayArchive> replays_;
    std::unique_ptr<platform::Clipboard> clipboard_;
    class SaveAnswer;
    std::unique_ptr<SaveAnswer> saveDialog_;
    struct Reduce : platform::ReduceMotion {
        bool reduceMotion() override { return reduced; }
        bool reduced = false;
    } reduceMotion_;
    std::unique_ptr<PhotoFiles> photos_;
    std::unique_ptr<platform::MonotonicClock> monotonic_;
    FlightView view_;
    CockpitPainter painter_;
    class Builder;
    std::unique_ptr<Builder> builder_;
    platform::UnicodeCase textCase_;
    std::unique_ptr<FlightController> flight_;
    std::unique_ptr<Overlays> overlays_;
    std::unique_ptr<Cockpit> cockpit_;
    // The window's framebuffer, offscreen: what the cockpit paints each frame.
    struct Window;
    std::unique_ptr<Window> window_;
    double time_ = 1;
};

}  // namespace skerryvale::tools
