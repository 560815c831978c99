#pragma once

// What the controller needs of the pieces around it. The scene, the audio front end, the
// window's flight view and the views over it implement these; the controller's tests use
// recording fakes. Every call is made on the main thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/FlightRecords.h"
#include "engine/FlightReplay.h"
#include "engine/Point.h"
#include "platform/system/InputEvent.h"

namespace skerryvale {

class Combat;

// The 3-D scene that mirrors the simulation and renders each frame.
class FlightScene {
public:
    virtual ~FlightScene() = default;
    // Forgets everything of the previous run (ships, wrecks, effects, camera kicks), keeping
    // the scene clock and the backdrop.
    virtual void reset() = 0;
    // Starts the visual consequences of one simulation effect.
    virtual void event(const Effect& effect) = 0;
    // The effect layer's ring for the "upgrade" and "beam-fire" cues; other names do nothing.
    virtual void cue(std::string_view name, Point at) = 0;
    // Mirrors the simulation and advances the scene's animation by dt (0 freezes it); beat is
    // the music pulse 0 ... 1.
    virtual void update(const Combat& game, double dt, double beat) = 0;
    // Encodes and submits the whole frame into the flight view's scene image (the stage's
    // size; the views then paint the window from it); false when nothing could be drawn (the
    // frame is then neither presented nor timed).
    virtual bool submit() = 0;
    // The reduce-motion switch the scene and its effects read every frame.
    virtual void setReducedMotion(bool reduced) = 0;
    // Seconds left of the sector-warp animation and of the boss-overdrive rumble; the eased
    // music pulse.
    virtual double warpClock() const = 0;
    virtual double overdriveClock() const = 0;
    virtual double music() const = 0;
};

// Builds the scene away from the frame (shaders, models). `done` receives the scene or the
// reason it could not be built, later, on the main thread; it is never called after the
// controller that asked is gone.
class SceneBuilder {
public:
    struct Result {
        std::unique_ptr<FlightScene> scene;  // null on failure
        std::string error;                   // the player-facing reason when there is no scene
    };
    using Completion = std::function<void(Result)>;
    virtual ~SceneBuilder() = default;
    virtual void build(Completion done) = 0;
};

// The audio front end: battle cues and the adaptive score.
class FlightSound {
public:
    virtual ~FlightSound() = default;
    virtual bool muted() const = 0;
    // Stores the flag; once the mixer exists the master level follows (0 muted, else 0.6).
    virtual void setMuted(bool muted) = 0;
    // Opens the output when it can; does nothing once open.
    virtual void prepare() = 0;
    // Wants sound: prepares, then continues the music where it was suspended.
    virtual void activate() = 0;
    // Silence until the next activate().
    virtual void suspend() = 0;
    virtual void event(std::string_view cue, double x, bool big) = 0;
    // Lets the music and the sequencer follow the run.
    virtual void update(double dt, const Combat& game) = 0;
    virtual double kick() const = 0;
    virtual double intensityValue() const = 0;
    virtual int tierValue() const = 0;
    virtual bool running() const = 0;
};

// The window's flight view: its clock (paused, or running frame after frame), a single frame on
// request, keyboard focus, and the frame drawn offscreen without the heads-up display.
class FlightSurface {
public:
    virtual ~FlightSurface() = default;
    // False when no OpenGL 4.5 context could be made: nothing can ever be drawn.
    virtual bool hasGraphics() const = 0;
    virtual bool isPaused() const = 0;
    virtual void setPaused(bool paused) = 0;
    virtual void requestFrame() = 0;
    // Whether the window has keyboard focus.
    virtual bool isKeyWindow() const = 0;
    // The current frame as PNG bytes, without the heads-up display; none when it cannot be
    // captured or encoded.
    virtual std::optional<std::string> capturePng() = 0;
};

// The views over the flight: the heads-up display, the menus and the overlays (the cockpit).
// They read the controller's published state (its screen, its screen's items, the snapshot)
// and act only through its operations; the controller reaches them only through this port.
//
// One frame: the controller steps the game, the scene submits its image into the scene image,
// then draw() paints the window from it with the views over it, and the window swaps. A frame that
// the scene could not draw is not presented and draw() is not called. Frames that only redraw (an
// overlay open, the clock paused) call draw() as well: the overlays are views.
//
// The pointer: every pointer event of the window goes to pointer() first, in window points.
// Where a control takes a press or a release (a button, a panel or scrim that covers the
// flight), the flight never sees it; elsewhere it steers and fires as the flight view's own.
// Moves reach the flight whatever the views say (they only hover), and so does the release of a
// press the flight took, so that fire is never left held.
//
// The keyboard: the game's key routing sees each key first. What it leaves goes to key(): the
// focused text field or the views' own keys. Text focus belongs to the views: while
// hasTextFocus() says a field has the keyboard, the routing keeps its hands off every key but
// Escape (which still closes the overlay around the field), and typed text goes to text(). A
// run start takes the keyboard back with releaseTextFocus().
class FlightViews {
public:
    virtual ~FlightViews() = default;
    // Draws the views over the frame just submitted. `time` is the frame's target time in
    // seconds of the monotonic clock, for the views' animations.
    virtual void draw(double time) = 0;
    // Whether the views want a frame while the game's clock is paused (a hover, an animation,
    // a caret); the window then draws one even though the flight view asked for none.
    virtual bool wantsFrame() const = 0;
    // A pointer event in window points (x right, y down from the top-left corner). True when
    // a control of the views took it.
    virtual bool pointer(const platform::PointerEvent& event) = 0;
    // A key event the game did not take; true when the views used it.
    virtual bool key(const platform::KeyEvent& event) = 0;
    // Text typed while a text field has the keyboard.
    virtual void text(const platform::TextEvent& event) = 0;
    // Whether a text field has the keyboard.
    virtual bool hasTextFocus() const = 0;
    // Takes the keyboard from any text field.
    virtual void releaseTextFocus() = 0;
};

// Where the last finished recording is kept.
class ReplayArchive {
public:
    virtual ~ReplayArchive() = default;
    // The kept replay; none when there is none or it cannot be read (it is then kept aside).
    virtual std::optional<FlightReplay> load() = 0;
    // Replaces the kept replay; a failure leaves the old one and is not reported to the player.
    virtual void save(const FlightReplay& replay) = 0;
};

// Writes an exported photo. True when the whole file is in place.
class PhotoFiles {
public:
    virtual ~PhotoFiles() = default;
    virtual bool write(const std::filesystem::path& path, std::string_view png) = 0;
};

}  // namespace skerryvale
