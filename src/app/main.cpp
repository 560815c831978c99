// Skerryvale: opens the window, builds the controller on the real stores, sound and window, and
// runs the main loop until the player quits or closes the window.

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/ArenaScene.h"
#include "app/DesktopWindow.h"
#include "app/LoopHook.h"
#include "audio/FlightAudio.h"
#include "interface/FlightAudioPort.h"
#include "interface/FlightController.h"
#include "interface/FrameTiming.h"
#include "interface/StoredFiles.h"
#include "interface/cockpit/Cockpit.h"
#include "interface/cockpit/CockpitPainter.h"
#include "interface/cockpit/FlightView.h"
#include "interface/kit/Cabinet.h"
#include "interface/overlays/Overlays.h"
#include "interface/shell/ShellViews.h"
#include "interface/shell/SkerryvaleApp.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/system/DesktopReduceMotion.h"
#include "platform/system/Environment.h"
#include "platform/system/FramePacer.h"
#include "platform/system/InputEvent.h"
#include "platform/system/Paths.h"
#include "platform/system/RandomIdentifiers.h"
#include "platform/system/SettingsStore.h"
#include "platform/system/SystemClocks.h"
#include "platform/system/ZenitySaveDialog.h"
#include "platform/text/UnicodeCase.h"
#include "platform/window/DesktopClipboard.h"
#include "platform/window/EventPump.h"
#include "platform/window/GameWindow.h"
#include "platform/window/SdlGamepads.h"
#include "platform/window/SdlSession.h"

namespace skerryvale::app {
namespace {

// The message box needs SDL started, so the caller passes false when that is what failed; stderr
// gets the message either way. The box has no parent, so it does not depend on a game window.
void reportFatal(const char* message, bool withWindow) {
    std::fprintf(stderr, "%s\n", message);
    if (withWindow) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Skerryvale", message, nullptr);
}

// The interface faces from the game's assets (substitutes, said once, where they are missing).
std::unique_ptr<ui::FontLibrary> interfaceFonts() {
    const auto assets = platform::assetsFolder();
    return Cabinet::registerFonts(assets ? assets->string() : std::string(), &std::cerr);
}

// The settings store in the XDG config folder; in memory (with one warning) when there is no
// such folder, so the game still runs.
std::unique_ptr<SettingsStore> openSettings(const platform::Environment& environment) {
    if (const auto folder = platform::settingsFolder(environment)) {
        return std::make_unique<platform::FileSettingsStore>(folder->string());
    }
    std::fprintf(stderr,
                 "Skerryvale: no settings folder (HOME is not set); progress is not kept.\n");
    return std::make_unique<platform::MemorySettingsStore>();
}

// Rebuilds the sound when the output it plays on goes away, or when one appears while none is
// open: the mixer starts again at the new device's rate with the music's current state.
class AudioDeviceWatcher final : public platform::RawEventWatcher {
public:
    AudioDeviceWatcher(const platform::SdlAudioOutput& output, audio::FlightAudio& audio)
        : output_(output), audio_(audio) {}
    void watch(const SDL_Event& event) override {
        if (output_.changesOutput(event)) audio_.handleConfigurationChange();
    }

private:
    // Both are borrowed from Game, which declares them before the watcher and so destroys them
    // after it.
    const platform::SdlAudioOutput& output_;
    audio::FlightAudio& audio_;
};

// The flight view's window: text input for the views' fields, and full screen for the header's
// button.
class WindowControls final : public FlightWindow {
public:
    explicit WindowControls(platform::GameWindow& window) : window_(window) {}
    void setTextInput(bool on) override { window_.setTextInput(on); }
    void toggleFullScreen() override { window_.toggleFullScreen(); }

private:
    platform::GameWindow& window_;
};

// Owns the parts of the running game and wires them together. Members are built in the order of
// their declarations below, not of the initialiser list, and many take references to earlier ones.
// Moving a declaration can therefore hand a constructor an object that does not exist yet;
// destruction runs in the reverse order.
class Game {
public:
    explicit Game(platform::GameWindow& window)
        : window_(window),
          windowControls_(window),
          fonts_(interfaceFonts()),
          painter_(*fonts_),
          builder_(painter_.sceneImage()),
          settings_(openSettings(environment_)),
          clipboard_(environment_),
          saveDialog_(environment_),
          reduceMotion_(environment_),
          replays_(environment_, platform::systemUtcSeconds),
          output_(hostClock_),
          audio_(output_, hostClock_),
          sound_(audio_),
          controller_(FlightServices{*settings_, wallClock_, identifiers_, sound_, replays_,
                                     clipboard_, saveDialog_, reduceMotion_, photos_, &gamepads_,
                                     &monotonic_, frameTimingWanted()}),
          overlays_(controller_, OverlayServices{clipboard_, wallClock_, textCase_}),
          cockpit_(controller_, view_, *fonts_),
          desktopWindow_(window),
          shell_(controller_, desktopWindow_, *fonts_, Cabinet::appVersion()),
          shellViews_(cockpit_, shell_, desktopWindow_, *fonts_),
          audioWatcher_(output_, audio_),
          pump_(&window, &gamepads_, &audioWatcher_),
          pacer_(monotonic_, window.refreshInterval()) {
        // The interval is in seconds: 0.00694 gives lround(144.09), so 144 Hz. Zero or less counts
        // as unknown and falls back to 60, which also avoids the division.
        const double interval = window.refreshInterval();
        controller_.setRefreshRate(interval > 0 ? static_cast<int>(std::lround(1.0 / interval))
                                                : 60);
        view_.setWindow(&windowControls_);
        cockpit_.setPainter(&painter_);
        cockpit_.setOverlays(&overlays_);
        cockpit_.setClock(&monotonic_);
        cockpit_.setReduceMotion(reduceMotion_.reduceMotion());
        // Sizes the view and the cockpit before the controller is attached, so that neither has to
        // wait for a first resize event.
        followWindow();
        controller_.attachViews(shellViews_);
        // The scene is looked up at each capture, because the builder may not have one yet; until
        // then there is no photo. The lambda keeps this, which holds as long as view_ is a member
        // of the same Game.
        view_.setCapture([this]() -> std::optional<std::string> {
            const PixelExtent size = view_.sceneSize();
            if (ArenaScene* scene = builder_.scene())
                return scene->capturePng(size.width, size.height);
            return std::nullopt;
        });
        controller_.attach(view_, builder_);  // binds the current gamepad
    }

    // Runs before the members are destroyed, so the controller lets go while the view, the builder
    // and the shell views still exist.
    ~Game() { controller_.detach(); }

    // Each pass gathers input, lets waiting work complete, and then draws a game frame, repaints
    // the interface alone or sleeps. Returns 0 once the shell asks to quit.
    int run() {
        while (!shell_.quitRequested()) {
            if (hook_) hook_->pump();
            // The vector is reused between passes to keep its capacity. Events are handled only
            // after polling has finished, so no handler runs while it is being filled.
            events_.clear();
            pump_.poll(events_);
            for (const platform::InputEvent& event : events_) handle(event);
            // An event just handled may have asked to quit; leaving here spares another round of
            // completions and one more frame.
            if (shell_.quitRequested()) break;
            // These run on the loop's thread after the input and before the drawing, so what they
            // complete is in place for this pass's frame.
            builder_.pump();
            clipboard_.pump();
            saveDialog_.pump();
            controller_.tickGamepadMenu();

            painter_.prepareScene(view_);
            bool presented = false;
            if (view_.wantsFrame()) {
                // Marked before the drawing starts, so a frame requested while drawing comes after
                // the mark and not before it.
                view_.frameDrawn();
                // Taken before beginFrame(), so the duration given to the view below covers the
                // pacer's part of the frame as well as the drawing.
                const double started = monotonic_.now();
                const double target = pacer_.beginFrame();
                if (const auto report = controller_.draw(target)) {
                    const double shown = pacer_.present([this] { window_.swap(); });
                    controller_.framePresented(*report, shown);
                    view_.framePresented(shown - started, pacer_.interval());
                    presented = true;
                } else {
                    // Without a report nothing is swapped, but the pacer is still told that the
                    // frame it began is over. The flag stays false, so the pass goes on to the
                    // interface or the sleep below.
                    pacer_.framePresented();
                }
            }
            if (!presented && shellViews_.wantsFrame()) {
                // The game's clock is stopped (or there is no scene to draw): the interface is
                // painted again over the last scene image, the controller not stepped.
                shellViews_.draw(monotonic_.now());
                window_.swap();
            } else if (!presented) {
                // With nothing to show, the sleep keeps the loop from spinning: at most about 100
                // passes a second, at the price of input waiting some 10 ms.
                SDL_Delay(10);
            }
        }
        // Both ways of quitting the loop arrive here with the controller still attached; the
        // destructor detaches it later. An exception skips this call.
        shell_.terminate();
        return 0;
    }

private:
    // The branch is chosen at compile time for each alternative of the variant. An alternative
    // without a branch still compiles and is dropped, so a new event type needs one added here.
    void handle(const platform::InputEvent& event) {
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, platform::KeyEvent>) {
                    key(value);
                } else if constexpr (std::is_same_v<T, platform::TextEvent>) {
                    controller_.text(value);
                } else if constexpr (std::is_same_v<T, platform::WindowEvent>) {
                    windowEvent(value);
                } else if constexpr (std::is_same_v<T, platform::PointerEvent>) {
                    pointer(value);
                } else if constexpr (std::is_same_v<T, platform::GamepadEvent>) {
                    // The event serves only as a signal; its contents are not passed on.
                    controller_.gamepadsChanged();
                }
            },
            event);
    }

    // Static because the initialiser list calls it while the object is still being built. The
    // temporary string gives getenv a terminated name, and an unset variable reaches enabledBy()
    // as null.
    static bool frameTimingWanted() {
        return FrameTiming::enabledBy(std::getenv(std::string(FrameTiming::kVariable).c_str()));
    }

    // The shell's shortcuts and menus see every key and pointer event first.
    void key(const platform::KeyEvent& key) {
        // True means the shell has used the key, so a shortcut does not also act on the flight.
        if (shell_.key(key)) return;
        controller_.key(key);
    }

    void pointer(const platform::PointerEvent& event) {
        if (shell_.pointer(event)) return;
        controller_.pointer(event, view_.pointerStage());
    }

    // The window's size, pixel scale and full-screen state as the window has them now, also
    // after the window manager changed them.
    void followWindow() {
        // Points and pixels differ on a scaled display: at scale 2, 1280 by 720 points are 2560 by
        // 1440 pixels. The view is sized in points plus the scale, the paint target in pixels.
        const platform::PixelSize points = window_.pointSize();
        const platform::PixelSize pixels = window_.drawableSize();
        view_.resize(static_cast<float>(points.width), static_cast<float>(points.height),
                     static_cast<float>(window_.pixelScale()));
        cockpit_.setPaintTarget({0, pixels.width, pixels.height, true});
        cockpit_.setFullScreen(window_.fullScreen());
    }

    void windowEvent(const platform::WindowEvent& event) {
        using Kind = platform::WindowEvent::Kind;
        // Done for every kind of event and before the shell hears of it, so the handlers below
        // work with current sizes.
        followWindow();
        if (event.kind == Kind::focusGained) {
            view_.setKeyWindow(true);
            // The desktop setting may have changed while another window had the focus, so it is
            // read again on return.
            cockpit_.setReduceMotion(reduceMotion_.reduceMotion());
            controller_.reduceMotionChanged();
        }
        if (event.kind == Kind::focusLost) view_.setKeyWindow(false);
        shell_.windowEvent(event);
        switch (event.kind) {
            // These need no frame request here; closeRequested has already gone to the shell
            // above. Without a default, a compiler that warns about unhandled enumerators points
            // here when a kind is added.
            case Kind::closeRequested:
            case Kind::focusGained:
            case Kind::focusLost:
            case Kind::minimised:
            case Kind::restored:
                break;
            case Kind::resized:
            case Kind::exposed:
                // A paused flight may have no frame due, so a resized or uncovered window asks for
                // one.
                view_.requestFrame();
                break;
        }
    }

    // Borrowed from main(), where the window is declared before the Game and so outlives it.
    platform::GameWindow& window_;
    WindowControls windowControls_;
    std::unique_ptr<ui::FontLibrary> fonts_;
    CockpitPainter painter_;
    ArenaSceneBuilder builder_;
    FlightView view_;
    platform::ProcessEnvironment environment_;
    std::unique_ptr<SettingsStore> settings_;
    platform::SystemWallClock wallClock_;
    platform::RandomIdentifiers identifiers_;
    platform::DesktopClipboard clipboard_;
    platform::ZenitySaveDialog saveDialog_;
    platform::DesktopReduceMotion reduceMotion_;
    FileReplayArchive replays_;
    AtomicPhotoFiles photos_;
    platform::SdlGamepads gamepads_;
    platform::SystemMonotonicClock monotonic_;
    platform::MonotonicHostClock hostClock_;
    platform::SdlAudioOutput output_;
    audio::FlightAudio audio_;
    FlightAudioPort sound_;
    FlightController controller_;
    platform::UnicodeCase textCase_;
    Overlays overlays_;
    Cockpit cockpit_;
    DesktopWindow desktopWindow_;
    SkerryvaleApp shell_;
    ShellViews shellViews_;
    AudioDeviceWatcher audioWatcher_;
    platform::EventPump pump_;
    platform::FramePacer pacer_;
    std::vector<platform::InputEvent> events_;
    // Declared last, so it is made after the other members and destroyed before them. It may be
    // null, which run() checks.
    std::unique_ptr<LoopHook> hook_ = makeLoopHook();
};

}  // namespace
}  // namespace skerryvale::app

int main() {
    using namespace skerryvale;
    // Declared outside the try blocks so that it lasts to the end of main(). Locals go in reverse
    // order: the game first, then the window, and the SDL session last.
    std::optional<platform::SdlSession> session;
    try {
        session.emplace();
    } catch (const std::exception& error) {
        app::reportFatal(error.what(), false);
        return 1;
    }
    std::optional<platform::GameWindow> window;
    try {
        window.emplace();
    } catch (const std::exception&) {
        // The player gets a fixed message in place of the exception's own text. SDL is running by
        // now, so a box can be shown.
        app::reportFatal(std::string(FlightController::kNoGraphicsMessage).c_str(), true);
        return 1;
    }
    try {
        // Construction is inside the try as well, so a member that throws while being built is
        // reported like a failure in the loop. The Game is already unwound when the handler runs.
        app::Game game(*window);
        return game.run();
    } catch (const std::exception& error) {
        app::reportFatal(error.what(), true);
        return 1;
    }
}
