/*
 * Opens the game's window with an OpenGL 4.5 core context, then answers questions about its size,
 * full-screen state and refresh rate. Sizes come in two units: points from SDL's window size and
 * pixels from the drawable, with `pixelScale` linking them. `sizeChanged` has to run after each
 * size change, because it judges the new size against the one remembered from the previous call
 * and may ask SDL for a 16:9 size.
 */
#include "platform/window/GameWindow.h"

#include <stdexcept>

#include "platform/window/WindowManagerState.h"

namespace skerryvale::platform {
namespace {

// Works out to 3/255, 8/255 and 19/255, or about 0.012, 0.031 and 0.075.
constexpr float kBackground[3] = {colorChannel(kBackdropColor, 16), colorChannel(kBackdropColor, 8),
                                  colorChannel(kBackdropColor, 0)};

using ClearColorFn = void (*)(float, float, float, float);
using ClearFn = void (*)(unsigned int);
constexpr unsigned int kColorBufferBit = 0x00004000;

std::runtime_error failure(const std::string& what) {
    return std::runtime_error(what + ": " + SDL_GetError());
}

}  // namespace

GameWindow::GameWindow(const WindowSettings& settings) : minimum_(settings.minimum) {
    // These must be set before the window is created, since SDL chooses the window's pixel format
    // from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (settings.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.size.width, settings.size.height, flags);
    if (window_ == nullptr) throw failure("Cannot open the Skerryvale window");
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        // The destructor doesn't run when a constructor throws, so the window has to be destroyed
        // here.
        SDL_DestroyWindow(window_);
        throw failure("Skerryvale needs OpenGL 4.5");
    }
    SDL_GL_MakeCurrent(window_, context_);
    id_ = SDL_GetWindowID(window_);
    SDL_SetWindowMinimumSize(window_, settings.minimum.width, settings.minimum.height);
    // Records what was obtained, not what was asked for: a driver that refuses the interval leaves
    // this false.
    vsync_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    // The starting point for the first `sizeChanged`.
    lastSize_ = pointSize();
    // SDL starts with text input on; the game turns it on only for its text fields.
    SDL_StopTextInput();

    // Clear before the window shows, so it never flashes old memory.
    const auto clearColor = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
    // Looked up at run time, which needs the context made current above; if either function is
    // missing, the clear and its swap are skipped.
    const auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
    SDL_ShowWindow(window_);
    if (clearColor != nullptr && clear != nullptr) {
        clearColor(kBackground[0], kBackground[1], kBackground[2], 1.0f);
        clear(kColorBufferBit);
        SDL_GL_SwapWindow(window_);
    }
    SDL_RaiseWindow(window_);
}

GameWindow::~GameWindow() {
    // The context goes before the window it was created for.
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

PixelSize GameWindow::pointSize() const {
    PixelSize size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
}

PixelSize GameWindow::drawableSize() const {
    PixelSize size;
    SDL_GL_GetDrawableSize(window_, &size.width, &size.height);
    return size;
}

double GameWindow::pixelScale() const {
    const PixelSize points = pointSize();
    const PixelSize pixels = drawableSize();
    // Guards the division and avoids a scale of zero. Otherwise 2560 pixels across 1280 points
    // give 2.0; only the widths count.
    if (points.width <= 0 || pixels.width <= 0) return 1.0;
    return static_cast<double>(pixels.width) / points.width;
}

PixelSize GameWindow::renderSize() const {
    // The qualifier picks the free function; the bare name would find this method.
    return platform::renderSize(pointSize(), pixelScale());
}

bool GameWindow::fullScreen() const {
    // The window manager's answer wins, and SDL's flag serves only when there is none. The bit
    // tested is also part of SDL's desktop full-screen flag.
    if (const auto managed = windowManagerFullScreen(window_)) return *managed;
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void GameWindow::setFullScreen(bool on) {
    // SDL asks the window manager only for a change from what it believes; where the window
    // manager changed the state itself, SDL is first brought to the real state (which asks
    // for nothing new), so that the change asked for now is sent.
    const bool believed = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    const bool real = fullScreen();
    // Say SDL believes the window is windowed, it really is full screen, and `on` is false: this
    // call corrects SDL's belief, so the next one counts as a change.
    if (believed != real)
        SDL_SetWindowFullscreen(window_, real ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void GameWindow::minimise() {
    SDL_MinimizeWindow(window_);
}

void GameWindow::setTextInput(bool on) {
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void GameWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

double GameWindow::refreshInterval() const {
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_DisplayMode mode{};
    // SDL reports a rate of 0 when it doesn't know it; that, like a failed query, falls back to 60
    // Hz. A 144 Hz display gives about 6.9 ms.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 1) {
        return 1.0 / mode.refresh_rate;
    }
    return 1.0 / 60.0;
}

void GameWindow::sizeChanged() {
    const PixelSize size = pointSize();
    const PixelSize before = lastSize_;
    // Updated before the early returns, so full-screen and maximised sizes also count as the
    // previous size next time.
    lastSize_ = size;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0) return;
    // A size we already refitted from coming back means the window manager said no (or is
    // late in reporting it): never argue with it.
    if (size == refittedFrom_) return;
    const PixelSize fitted = keepSixteenByNine(before, size, minimum_);
    // Nothing to correct, so no request is sent; this is also where an accepted refit comes to
    // rest.
    if (fitted == size) return;
    // If 1600 × 1000 was refitted and is then reported again, the check above returns without a
    // second request.
    refittedFrom_ = size;
    SDL_SetWindowSize(window_, fitted.width, fitted.height);
}

}  // namespace skerryvale::platform
