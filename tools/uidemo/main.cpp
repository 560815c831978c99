// skerryvale-ui-demo: shows the view kit's demo screen in a window, or renders it headless.
//
//   skerryvale-ui-demo                      a window; the pointer, wheel and keyboard work
//   skerryvale-ui-demo --out demo.png       one frame, headless, written as PNG
//       [--scale S] [--compact] [--reduce-motion] [--time SECONDS]

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "UiDemo.h"
#include "interface/kit/Cabinet.h"
#include "platform/gl/HeadlessContext.h"
#include "platform/gl/Objects.h"
#include "platform/image/PngWriter.h"
#include "platform/system/SystemClocks.h"
#include "platform/ui/Stage.h"
#include "platform/ui/gl/UiRenderer.h"
#include "platform/window/GameWindow.h"
#include "platform/window/SdlSession.h"

namespace {

using namespace skerryvale;

// Works from the running program's own path, so the demo can be started from anywhere: a binary at
// /opt/demo/skerryvale-ui-demo gives /opt/demo/Assets. The link is resolved with an error code, so
// a failure there doesn't throw but falls back to argv0, which is only joined to the current
// directory and not looked up in PATH. Nothing here checks that the folder exists.
std::string assetsDirectory(const char* argv0) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0);
    return (exe.parent_path() / "Assets").string();
}

int renderHeadless(const std::string& out, float scale, bool compact, bool reduce, double time,
                   const std::string& assets) {
    gl::HeadlessContext context;
    auto fonts = Cabinet::registerFonts(assets, &std::cerr);
    // The casts drop any fraction: scale 0.33 turns 1280 x 720 into 422 x 237, while the transform
    // passed to update keeps the exact 0.33.
    int w = static_cast<int>(ui::kCanvasWidth * scale),
        h = static_cast<int>(ui::kCanvasHeight * scale);
    gl::Texture target = gl::createTexture2D(GL_SRGB8_ALPHA8, w, h, GL_NEAREST);
    gl::Framebuffer fb = gl::createFramebuffer(target);
    // Must be bound before the clear, which acts on whichever framebuffer is current.
    glBindFramebuffer(GL_FRAMEBUFFER, fb.get());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui::Screen screen(*fonts);
    tools::UiDemoState state;
    state.compact = compact;
    state.seed.setText("SV-1A2B3C4D");
    // The second argument is the shift state, as in the window's key handling, so these two steps
    // give the still picture a selection to show without any input.
    state.seed.key(ui::EditKey::left, true);
    state.seed.key(ui::EditKey::left, true);
    screen.update({ui::kCanvasWidth, ui::kCanvasHeight}, ui::Transform::scaling(scale, scale), time,
                  reduce, [&](ui::Ui& u) { tools::buildUiDemo(u, state); });
    ui::UiRenderer renderer(*fonts);
    renderer.draw(screen, w, h);
    // Waits for the drawing to complete before the texture is read back.
    glFinish();
    auto pixels = gl::readTextureBytes(target, w, h, 4);
    platform::PngWriter::write(out, w, h, pixels);
    std::printf("wrote %s (%d x %d, %zu instances, %d draw call)\n", out.c_str(), w, h,
                renderer.instanceCount(), renderer.drawCalls());
    return 0;
}

// Each pass measures the window, feeds waiting events to the interaction and the seed field,
// rebuilds the screen, then draws and swaps. Events go before the rebuild so that their effect
// shows in the same frame.
int runWindow(const std::string& assets) {
    // Declared before the window so that SDL is running when the window opens and shuts down only
    // after it is gone.
    platform::SdlSession sdl;
    platform::WindowSettings settings;
    settings.title = "Skerryvale view kit demo";
    platform::GameWindow window(settings);
    auto fonts = Cabinet::registerFonts(assets, &std::cerr);
    ui::Screen screen(*fonts);
    ui::UiRenderer renderer(*fonts);
    tools::UiDemoState state;
    window.setTextInput(true);
    const double start = platform::monotonicSeconds();
    for (bool running = true; running;) {
        // Sizes are taken before the events, so a resize handled below reaches the layout on the
        // next pass.
        auto px = window.drawableSize();
        auto pt = window.pointSize();
        ui::StageGeometry stage =
            ui::stageFor(static_cast<float>(pt.width), static_cast<float>(pt.height));
        // SDL reports the pointer in window points but the draw list is in pixels. With 2560
        // pixels across 1280 points the factor is 2, and a click at (100, 50) is tested at (200,
        // 100). A zero width would divide by zero, hence the fallback to 1.
        float ppp =
            pt.width > 0 ? static_cast<float>(px.width) / static_cast<float>(pt.width) : 1.f;
        ui::Transform toPixels = stage.canvasToPixels(ppp);
        SDL_Event e;
        // Pointer events are tested against the list left by the previous update, which is the
        // picture the user was looking at when they clicked.
        const ui::DrawList& list = screen.drawList();
        double now = platform::monotonicSeconds() - start;
        while (SDL_PollEvent(&e)) {
            ui::Interaction& in = screen.interaction();
            switch (e.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_MOUSEMOTION:
                    in.pointerMoved({e.motion.x * ppp, e.motion.y * ppp}, list, now);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    in.pointerPressed({e.button.x * ppp, e.button.y * ppp}, list, now);
                    break;
                case SDL_MOUSEBUTTONUP:
                    in.pointerReleased({e.button.x * ppp, e.button.y * ppp}, list, now);
                    break;
                case SDL_MOUSEWHEEL:
                    // SDL counts wheel turns away from the user as positive, so the sign is
                    // flipped: one notch up gives -24. The position is the one the interaction
                    // already holds.
                    in.scrolled(in.pointer(), static_cast<float>(-e.wheel.y) * 24.f, list);
                    break;
                case SDL_WINDOWEVENT:
                    // No motion events follow once the pointer is outside, so the interaction has
                    // to be told.
                    if (e.window.event == SDL_WINDOWEVENT_LEAVE) in.pointerLeft();
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) window.sizeChanged();
                    break;
                case SDL_TEXTINPUT:
                    // Typed characters arrive here already composed by the keyboard layout; the
                    // key cases below handle only editing and shortcuts.
                    state.seed.insert(e.text.text);
                    break;
                case SDL_KEYDOWN: {
                    bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
                    bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
                    switch (e.key.keysym.sym) {
                        case SDLK_ESCAPE:
                            running = false;
                            break;
                        case SDLK_LEFT:
                            state.seed.key(ui::EditKey::left, shift);
                            break;
                        case SDLK_RIGHT:
                            state.seed.key(ui::EditKey::right, shift);
                            break;
                        case SDLK_HOME:
                            state.seed.key(ui::EditKey::home, shift);
                            break;
                        case SDLK_END:
                            state.seed.key(ui::EditKey::end, shift);
                            break;
                        case SDLK_BACKSPACE:
                            state.seed.key(ui::EditKey::backspace);
                            break;
                        case SDLK_DELETE:
                            state.seed.key(ui::EditKey::deleteForward);
                            break;
                        case SDLK_F2:
                            state.compact = !state.compact;
                            break;
                        case SDLK_F11:
                            window.toggleFullScreen();
                            break;
                        case SDLK_a:
                            if (ctrl) state.seed.key(ui::EditKey::selectAll);
                            break;
                        case SDLK_v:
                            if (ctrl) {
                                // SDL hands over ownership of this string, so it is freed once the
                                // text has been inserted.
                                if (char* clip = SDL_GetClipboardText()) {
                                    state.seed.insert(clip);
                                    SDL_free(clip);
                                }
                            }
                            break;
                        case SDLK_c:
                            // Without a selection the clipboard keeps what it had. The temporary
                            // string supplies a terminated copy that lives until the SDL call
                            // returns.
                            if (ctrl && state.seed.hasSelection())
                                SDL_SetClipboardText(
                                    std::string(state.seed.selectedText()).c_str());
                            break;
                        default:
                            break;
                    }
                    break;
                }
                default:
                    break;
            }
        }
        // Swings between 0 and 1 about every 9 seconds (2 pi / 0.7), starting from 0.5 at time
        // zero.
        state.fraction = 0.5 + 0.5 * std::sin(now * 0.7);
        screen.update({ui::kCanvasWidth, ui::kCanvasHeight}, toPixels, now, false,
                      [&](ui::Ui& u) { tools::buildUiDemo(u, state); });
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, px.width, px.height);
        // For values this dark, sRGB to linear is a division by 12.92: 0x0B is 11 / 255 = 0.0431,
        // which gives 0.0033.
        glClearColor(0.0006f, 0.0015f, 0.0033f, 1);  // the letterbox colour 0x02050B, linear
        glClear(GL_COLOR_BUFFER_BIT);
        renderer.draw(screen, px.width, px.height, true);
        window.swap();
    }
    return 0;
}

}  // namespace

// Returns 2 for a bad command line, 1 when an exception ends the run and 0 otherwise.
int main(int argc, char** argv) {
    std::string out;
    float scale = 1;
    bool compact = false, reduce = false;
    double time = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on to the value it returns, so the loop doesn't read it again as an option:
        // after "--scale 2" the next argument examined is the one following the 2.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "skerryvale-ui-demo: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--out")
            out = value();
        else if (a == "--scale")
            scale = std::strtof(value(), nullptr);
        else if (a == "--time")
            time = std::strtod(value(), nullptr);
        else if (a == "--compact")
            compact = true;
        else if (a == "--reduce-motion")
            reduce = true;
        else {
            std::fprintf(stderr,
                         "usage: skerryvale-ui-demo [--out FILE.png [--scale S] [--compact] "
                         "[--reduce-motion] [--time SECONDS]]\n");
            return 2;
        }
    }
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. Text
    // that isn't a number parses as 0 and is also caught here.
    if (!(scale > 0.1f && scale <= 4)) {
        std::fprintf(stderr, "skerryvale-ui-demo: --scale must be between 0.1 and 4\n");
        return 2;
    }
    try {
        std::string assets = assetsDirectory(argv[0]);
        // Only the headless path receives the scale, compact, motion and time options; the window
        // starts from the default state and toggles compact with F2.
        return out.empty() ? runWindow(assets)
                           : renderHeadless(out, scale, compact, reduce, time, assets);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skerryvale-ui-demo: %s\n", e.what());
        return 1;
    }
}
