// skerryvale-render: renders a named test scene, or the built-in test frame of the post chain,
// headless.
//   skerryvale-render --scene NAME --out FILE.png [--size WxH] [--frame N]
//       one frame of a test scene (hangar, swarm, nebula) through the whole chain: nebula,
//       scene, effect quads, bloom, SMAA with the filmic tone map
//   skerryvale-render --scene list     prints the scene names, one a line
//   skerryvale-render --bench N --scene NAME   N frames of the scene at 1280 x 720; one JSON
//       object on stdout: the median milliseconds of each pass (nebula, scene, effects, bloom,
//       smaa, present; "nebula" is its average per frame, dispatched as flight dispatches it),
//       the whole frame run as a frame runs it, the same for the bare reference (every pass
//       plain: the nebula in full every frame, one draw per scene element and per quad, the
//       plain bloom and SMAA), their ratios, one full-screen RGBA16F copy pass of the same
//       run ("copyPass") and each figure in copy passes ("copyPasses")
//   skerryvale-render --out FILE.png [--size WxH] [--frame N] [--ui-demo]
//       the post chain's test frame; --ui-demo draws the view kit's demo screen over it, on
//       the letterboxed stage
//   skerryvale-render --screen NAME --out FILE.png [--size WxH] [--scale S]
//       the game's window in a named state (the scene, the heads-up display and every view over
//       it), from a real controller driven there through its operations; --size is the window
//       in points (each screen has its own), --scale its pixels a point (1); --screen list names
//       the screens, one a line with what each shows
//   skerryvale-render --bench N        N frames at 1280 x 720; one JSON object on stdout: the
//       median milliseconds of each pass ("total" their sum), of the whole chain run as a frame
//       runs it ("frame", one wait at the end), for the chain and the bare reference, their
//       ratios, the bloom's draws one by one ("bloomPasses"), and a plain RGBA16F copy of the
//       frame in one draw ("copyPass"), the least any full-frame pass costs
//   skerryvale-render --run [run options] --at S1,S2,... --out PREFIX [--size WxH]
//       a headless run through the real arena, a PNG at each listed second (RunFrames.h)
// Exit status: 0 done, 1 an asset missing or broken, 2 bad arguments, 3 the PNG could not be
// written, 4 no GL 4.5 context, 5 the frame could not be drawn.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "RunFrames.h"
#include "Screens.h"
#include "TestFrame.h"
#include "TestScenes.h"
#include "UiDemo.h"
#include "graphics/Bloom.h"
#include "graphics/EdgeAntialiasing.h"
#include "graphics/SmaaTables.h"
#include "interface/kit/Cabinet.h"
#include "platform/gl/FullScreenTriangle.h"
#include "platform/gl/HeadlessContext.h"
#include "platform/gl/Objects.h"
#include "platform/gl/ShaderProgram.h"
#include "platform/image/PngWriter.h"
#include "platform/system/SystemClocks.h"
#include "platform/ui/Stage.h"
#include "platform/ui/gl/UiRenderer.h"

namespace {

using namespace skerryvale;

// The strength the game uses with no music pulse and no warp flash.
constexpr float kStrength = 0.43f;

struct Options {
    std::string out;
    int bench = 0;
    int width = 1280;
    int height = 720;
    int frame = 0;
    bool uiDemo = false;
    std::string scene;
    bool sized = false;
    std::string screen;
    double scale = 1;
};

int usage(const char* why) {
    std::fprintf(stderr,
                 "skerryvale-render: %s\n"
                 "usage: skerryvale-render --scene NAME --out FILE.png [--size WxH] [--frame N]\n"
                 "       skerryvale-render --scene list\n"
                 "       skerryvale-render --bench N --scene NAME\n"
                 "       skerryvale-render --out FILE.png [--size WxH] [--frame N] [--ui-demo]\n"
                 "       skerryvale-render --screen NAME|list --out FILE.png [--size WxH] "
                 "[--scale S]\n"
                 "       skerryvale-render --bench N\n",
                 why);
    return 2;
}

bool parseInt(const char* text, int low, int high, int& value) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < low || v > high) return false;
    value = static_cast<int>(v);
    return true;
}

struct Chain {
    graphics::Bloom bloom;
    graphics::EdgeAntialiasing smaa{
        graphics::SmaaTables::toRgba(graphics::SmaaTables::areaTable(), 2),
        graphics::SmaaTables::toRgba(graphics::SmaaTables::searchTable(), 1)};
    tools::TestFrame scene;
    gl::Texture hdr;
    gl::Framebuffer hdrTarget;
    gl::Texture output;
    int width;
    int height;

    Chain(int w, int h)
        : hdr(gl::createTexture2D(GL_RGBA16F, w, h)),
          hdrTarget(gl::createFramebuffer(hdr)),
          output(gl::createTexture2D(GL_SRGB8_ALPHA8, w, h)),
          width(w),
          height(h) {
        bloom.resize(w, h);
    }
};

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Runs `work` and waits for the GPU; milliseconds.
template <class Work>
double timed(Work&& work) {
    glFinish();
    const double start = platform::monotonicSeconds();
    work();
    glFinish();
    return (platform::monotonicSeconds() - start) * 1000;
}

// The game's assets beside the tool.
std::string assetsFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
    return ec ? std::string("Assets") : (exe.parent_path() / "Assets").string();
}

// The view kit's demo screen over the finished frame, on the stage the window would show.
void drawUiDemo(GLuint target, int width, int height) {
    auto fonts = Cabinet::registerFonts(assetsFolder(), &std::cerr);
    ui::Screen screen(*fonts);
    tools::UiDemoState state;
    ui::StageGeometry stage = ui::stageFor(static_cast<float>(width), static_cast<float>(height));
    screen.update({ui::kCanvasWidth, ui::kCanvasHeight}, stage.canvasToPixels(), 0, false,
                  [&](ui::Ui& u) { tools::buildUiDemo(u, state); });
    ui::UiRenderer renderer(*fonts);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    renderer.draw(screen, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

int render(const Options& o) {
    Chain chain(o.width, o.height);
    chain.scene.draw(chain.hdrTarget.get(), o.width, o.height, o.frame);
    chain.bloom.encode(chain.hdr.get(), chain.hdrTarget.get(), kStrength);
    chain.smaa.encode(chain.hdr.get(), o.width, o.height, chain.output.get());
    if (o.uiDemo) {
        gl::Framebuffer outputTarget = gl::createFramebuffer(chain.output);
        drawUiDemo(outputTarget.get(), o.width, o.height);
    }
    const std::vector<std::uint8_t> pixels =
        gl::readTextureBytes(chain.output, o.width, o.height, 4);
    try {
        platform::PngWriter::write(o.out, o.width, o.height, pixels);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skerryvale-render: %s\n", e.what());
        return 3;
    }
    return 0;
}

// The window in a named state, as the game would show it.
int renderScreen(const Options& o) {
    const tools::ScreenSetUp* screen = tools::findScreen(o.screen);
    if (screen == nullptr) {
        std::fprintf(stderr,
                     "skerryvale-render: no screen named \"%s\" (--screen list names them)\n",
                     o.screen.c_str());
        return 2;
    }
    auto fonts = Cabinet::registerFonts(assetsFolder(), &std::cerr);
    const float width = o.sized ? static_cast<float>(o.width) : screen->width;
    const float height = o.sized ? static_cast<float>(o.height) : screen->height;
    tools::HeadlessFlight flight(*fonts, width, height, static_cast<float>(o.scale));
    screen->setUp(flight);
    const tools::WindowPicture picture = flight.render();
    try {
        platform::PngWriter::write(o.out, picture.width, picture.height, picture.rgba);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skerryvale-render: %s\n", e.what());
        return 3;
    }
    return 0;
}

// One JSON number.
std::string number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}

// The least a full-frame pass costs here: every texel of an RGBA16F frame fetched and written
// to another, one draw.
struct CopyPass {
    gl::Program program =
        gl::buildProgram("copy", gl::FullScreenTriangle::vertexSource, R"(#version 450 core
layout(location = 0) out vec4 colour;
layout(binding = 0) uniform sampler2D source;
void main() { colour = texelFetch(source, ivec2(gl_FragCoord.xy), 0); }
)");
    gl::FullScreenTriangle triangle;
    gl::Texture target;
    gl::Framebuffer framebuffer;

    CopyPass(int width, int height)
        : target(gl::createTexture2D(GL_RGBA16F, width, height)),
          framebuffer(gl::createFramebuffer(target)) {}

    void run(GLuint source, int width, int height) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
        glViewport(0, 0, width, height);
        glUseProgram(program.get());
        glBindTextureUnit(0, source);
        triangle.draw();
        glBindTextureUnit(0, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
};

int bench(const Options& o, const std::string& renderer) {
    Chain chain(1280, 720);
    CopyPass copy(1280, 720);
    std::vector<double> copies;
    const char* const passes[] = {"bloom", "edges", "weights", "present"};
    std::map<std::string, std::vector<double>> ours;
    std::map<std::string, std::vector<double>> bare;
    std::map<std::string, std::vector<double>> bloomPasses;
    const GLuint hdr = chain.hdr.get();
    const GLuint hdrTarget = chain.hdrTarget.get();
    const GLuint out = chain.output.get();
    auto chainFrame = [&] {
        chain.bloom.encode(hdr, hdrTarget, kStrength);
        chain.smaa.encode(hdr, 1280, 720, out);
    };
    auto bareFrame = [&] {
        chain.bloom.encodePlain(hdr, hdrTarget, kStrength);
        chain.smaa.detectEdgesPlain(hdr, 1280, 720);
        chain.smaa.computeWeightsPlain();
        chain.smaa.presentPlain(hdr, out);
    };
    // One frame of each first, untimed: the driver compiles its shader variants on first use.
    chain.scene.draw(hdrTarget, 1280, 720, 0);
    chainFrame();
    chain.scene.draw(hdrTarget, 1280, 720, 0);
    bareFrame();
    copy.run(hdr, 1280, 720);
    for (int frame = 0; frame < o.bench; ++frame) {
        // Each pass on its own, waited for before and after.
        chain.scene.draw(hdrTarget, 1280, 720, frame);
        ours["bloom"].push_back(timed([&] { chain.bloom.encode(hdr, hdrTarget, kStrength); }));
        ours["edges"].push_back(timed([&] { chain.smaa.detectEdges(hdr, 1280, 720, out); }));
        ours["weights"].push_back(timed([&] { chain.smaa.computeWeights(); }));
        ours["present"].push_back(timed([&] { chain.smaa.present(hdr, out); }));

        chain.scene.draw(hdrTarget, 1280, 720, frame);
        bare["bloom"].push_back(timed([&] { chain.bloom.encodePlain(hdr, hdrTarget, kStrength); }));
        bare["edges"].push_back(timed([&] { chain.smaa.detectEdgesPlain(hdr, 1280, 720); }));
        bare["weights"].push_back(timed([&] { chain.smaa.computeWeightsPlain(); }));
        bare["present"].push_back(timed([&] { chain.smaa.presentPlain(hdr, out); }));

        // The whole chain as a frame runs it: one wait at the end.
        chain.scene.draw(hdrTarget, 1280, 720, frame);
        ours["frame"].push_back(timed(chainFrame));
        chain.scene.draw(hdrTarget, 1280, 720, frame);
        bare["frame"].push_back(timed(bareFrame));

        // The bloom draw by draw.
        chain.scene.draw(hdrTarget, 1280, 720, frame);
        bloomPasses["bright"].push_back(timed([&] { chain.bloom.brightPass(hdr); }));
        for (int k = 0; k < chain.bloom.levelCount(); ++k) {
            const std::string level = std::to_string(k);
            bloomPasses["h" + level].push_back(timed([&] { chain.bloom.blur(k, false); }));
            bloomPasses["v" + level].push_back(timed([&] { chain.bloom.blur(k, true); }));
        }
        bloomPasses["combine"].push_back(timed([&] { chain.bloom.combineLevels(kStrength); }));
        bloomPasses["add"].push_back(timed([&] { chain.bloom.addBack(hdrTarget); }));

        copies.push_back(timed([&] { copy.run(hdr, 1280, 720); }));
    }
    auto totals = [&](std::map<std::string, std::vector<double>>& m) {
        std::vector<double> total(static_cast<std::size_t>(o.bench), 0.0);
        for (const char* p : passes) {
            for (int i = 0; i < o.bench; ++i)
                total[static_cast<std::size_t>(i)] += m[p][static_cast<std::size_t>(i)];
        }
        m["total"] = total;
    };
    totals(ours);
    totals(bare);

    std::string json =
        "{\"width\":1280,\"height\":720,\"frames\":" + std::to_string(o.bench) + ",\"renderer\":\"";
    for (char c : renderer) {
        if (c == '"' || c == '\\') json += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) json += c;
    }
    json += "\",\"unit\":\"ms\"";
    auto section = [&](const char* name, std::map<std::string, std::vector<double>>& m,
                       std::map<std::string, std::vector<double>>* against) {
        json += ",\"" + std::string(name) + "\":{";
        bool first = true;
        for (const char* p : {"bloom", "edges", "weights", "present", "total", "frame"}) {
            const double v = against != nullptr
                                 ? median(m[p]) / std::max(median((*against)[p]), 1e-9)
                                 : median(m[p]);
            json += (first ? "\"" : ",\"") + std::string(p) + "\":" + number(v);
            first = false;
        }
        json += "}";
    };
    section("chain", ours, nullptr);
    section("reference", bare, nullptr);
    section("ratio", ours, &bare);
    json += ",\"bloomPasses\":{";
    std::vector<std::string> names = {"bright"};
    for (int k = 0; k < chain.bloom.levelCount(); ++k) {
        names.push_back("h" + std::to_string(k));
        names.push_back("v" + std::to_string(k));
    }
    names.push_back("combine");
    names.push_back("add");
    for (std::size_t i = 0; i < names.size(); ++i) {
        json += (i == 0 ? "\"" : ",\"") + names[i] + "\":" + number(median(bloomPasses[names[i]]));
    }
    json += "},\"copyPass\":" + number(median(copies)) + "}";
    std::printf("%s\n", json.c_str());
    return 0;
}

double mean(const std::vector<double>& v) {
    if (v.empty()) return 0.0;
    double sum = 0;
    for (double x : v) sum += x;
    return sum / static_cast<double>(v.size());
}

// One frame of a named test scene through the whole chain, written as PNG.
int renderScene(const Options& o) {
    const scene::Art art = scene::Art::forExecutable();
    tools::TestScene scene(o.scene, art);
    tools::TestFrameRenderer chain(art);
    scene.advance(o.frame);
    gl::Texture output = gl::createTexture2D(GL_SRGB8_ALPHA8, o.width, o.height);
    if (!chain.draw(scene, output.get(), o.width, o.height)) {
        std::fprintf(stderr, "skerryvale-render: the frame could not be drawn at %d x %d\n",
                     o.width, o.height);
        return 5;
    }
    const std::vector<std::uint8_t> pixels = gl::readTextureBytes(output, o.width, o.height, 4);
    try {
        platform::PngWriter::write(o.out, o.width, o.height, pixels);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skerryvale-render: %s\n", e.what());
        return 3;
    }
    return 0;
}

// The passes of a test scene's frames timed one by one and as whole frames, against the bare
// reference pipeline and a full-screen copy, all in the same run.
int benchScene(const Options& o, const std::string& rendererName) {
    constexpr int w = 1280, h = 720;
    const scene::Art art = scene::Art::forExecutable();
    tools::TestScene scene(o.scene, art);
    tools::TestFrameRenderer chain(art);
    graphics::RenderPasses& passes = chain.passes();
    scene::SceneRenderer& renderer = chain.sceneRenderer();
    gl::Texture output = gl::createTexture2D(GL_SRGB8_ALPHA8, w, h);
    const GLuint out = output.get();
    CopyPass copy(w, h);
    if (!passes.prepare(w, h)) {
        std::fprintf(stderr, "skerryvale-render: no HDR target at %d x %d\n", w, h);
        return 5;
    }
    const scene::SceneRenderer::Target target{passes.sceneFramebuffer(), w, h};
    graphics::EdgeAntialiasing& smaa = passes.edgeAntialiasing();
    const GLuint hdr = passes.hdr();

    auto oursFrame = [&] {
        if (scene.nebulaDue()) passes.sky(scene.frame());
        renderer.render(scene.root(), scene.camera(), scene.time(), target);
        passes.finish(out, scene.frame(), scene.quads());
    };
    auto bareFrame = [&] {
        passes.skyPlain(scene.frame());
        renderer.renderPlain(scene.root(), scene.camera(), scene.time(), target);
        passes.drawEffectsPlain(scene.frame(), scene.quads());
        passes.bloomPass().encodePlain(hdr, target.framebuffer,
                                       graphics::bloomStrength(scene.frame()));
        smaa.detectEdgesPlain(hdr, w, h);
        smaa.computeWeightsPlain();
        smaa.presentPlain(hdr, out);
    };
    // One frame of each first, untimed: the driver compiles its shader variants on first use.
    scene.advance(0);
    oursFrame();
    bareFrame();
    copy.run(hdr, w, h);

    const char* const names[] = {"nebula", "scene", "effects", "bloom", "smaa", "present"};
    std::map<std::string, std::vector<double>> ours, bare;
    std::vector<double> dispatches, copies;
    std::size_t batches = 0, items = 0, draws = 0;
    for (int frame = 0; frame < o.bench; ++frame) {
        scene.advance(frame + 1);
        // Each pass on its own, waited for before and after.
        bool dispatched = false;
        const double nebula =
            scene.nebulaDue() ? timed([&] { dispatched = passes.sky(scene.frame()); }) : 0.0;
        ours["nebula"].push_back(dispatched ? nebula : 0.0);
        if (dispatched) dispatches.push_back(nebula);
        ours["scene"].push_back(
            timed([&] { renderer.render(scene.root(), scene.camera(), scene.time(), target); }));
        batches = renderer.statistics().batches;
        items = renderer.statistics().items;
        ours["effects"].push_back(timed([&] { passes.drawEffects(scene.frame(), scene.quads()); }));
        draws = passes.draws();
        ours["bloom"].push_back(timed([&] { passes.bloom(scene.frame()); }));
        ours["smaa"].push_back(timed([&] {
            smaa.detectEdges(hdr, w, h, out);
            smaa.computeWeights();
        }));
        ours["present"].push_back(timed([&] { smaa.present(hdr, out); }));

        bare["nebula"].push_back(timed([&] { passes.skyPlain(scene.frame()); }));
        bare["scene"].push_back(timed(
            [&] { renderer.renderPlain(scene.root(), scene.camera(), scene.time(), target); }));
        bare["effects"].push_back(
            timed([&] { passes.drawEffectsPlain(scene.frame(), scene.quads()); }));
        bare["bloom"].push_back(timed([&] {
            passes.bloomPass().encodePlain(hdr, target.framebuffer,
                                           graphics::bloomStrength(scene.frame()));
        }));
        bare["smaa"].push_back(timed([&] {
            smaa.detectEdgesPlain(hdr, w, h);
            smaa.computeWeightsPlain();
        }));
        bare["present"].push_back(timed([&] { smaa.presentPlain(hdr, out); }));

        // The whole frame as a frame runs it: one wait at the end. The nebula is computed as
        // the frame's own inputs ask (the pass above already took them in).
        passes.invalidateSky();
        ours["frame"].push_back(timed(oursFrame));
        bare["frame"].push_back(timed(bareFrame));
        copies.push_back(timed([&] { copy.run(hdr, w, h); }));
    }

    // Medians per pass; the nebula (dispatched on some frames only) and whole frames as their
    // average per frame.
    auto figure = [](std::map<std::string, std::vector<double>>& m, const std::string& p) {
        return p == "nebula" || p == "frame" ? mean(m[p]) : median(m[p]);
    };
    auto figures = [&](std::map<std::string, std::vector<double>>& m) {
        std::map<std::string, double> f;
        double total = 0;
        for (const char* p : names) {
            f[p] = figure(m, p);
            total += f[p];
        }
        f["total"] = total;
        f["frame"] = figure(m, "frame");
        return f;
    };
    std::map<std::string, double> mine = figures(ours);
    std::map<std::string, double> plain = figures(bare);
    const double copyPass = median(copies);

    std::string json = "{\"scene\":\"" + o.scene +
                       "\",\"width\":1280,\"height\":720,\"frames\":" + std::to_string(o.bench) +
                       ",\"renderer\":\"";
    for (char c : rendererName) {
        if (c == '"' || c == '\\') json += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) json += c;
    }
    json += "\",\"unit\":\"ms\"";
    auto section = [&](const char* name, auto value) {
        json += ",\"" + std::string(name) + "\":{";
        bool first = true;
        for (const char* p :
             {"nebula", "scene", "effects", "bloom", "smaa", "present", "total", "frame"}) {
            json += (first ? "\"" : ",\"") + std::string(p) + "\":" + number(value(p));
            first = false;
        }
        json += "}";
    };
    section("passes", [&](const char* p) { return mine[p]; });
    section("reference", [&](const char* p) { return plain[p]; });
    section("ratio", [&](const char* p) { return mine[p] / std::max(plain[p], 1e-9); });
    json += ",\"copyPass\":" + number(copyPass);
    section("copyPasses", [&](const char* p) { return mine[p] / std::max(copyPass, 1e-9); });
    json += ",\"nebula\":{\"dispatches\":" + std::to_string(dispatches.size()) +
            ",\"perDispatch\":" + number(median(dispatches)) + ",\"perDispatchInCopyPasses\":" +
            number(median(dispatches) / std::max(copyPass, 1e-9)) +
            ",\"plainPerDispatch\":" + number(median(bare["nebula"])) + "}";
    json += ",\"draws\":{\"sceneElements\":" + std::to_string(items) +
            ",\"sceneDraws\":" + std::to_string(batches) +
            ",\"quads\":" + std::to_string(scene.quads().size()) +
            ",\"effectDraws\":" + std::to_string(draws) + "}}";
    std::printf("%s\n", json.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "--run") return tools::renderRun(argc, argv);
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--out" && hasValue) {
            o.out = argv[++i];
        } else if (arg == "--bench" && hasValue) {
            if (!parseInt(argv[++i], 1, 100000, o.bench))
                return usage("--bench needs a frame count");
        } else if (arg == "--scene" && hasValue) {
            o.scene = argv[++i];
        } else if (arg == "--ui-demo") {
            o.uiDemo = true;
        } else if (arg == "--screen" && hasValue) {
            o.screen = argv[++i];
        } else if (arg == "--scale" && hasValue) {
            char* end = nullptr;
            const char* text = argv[++i];
            o.scale = std::strtod(text, &end);
            if (end == text || *end != '\0' || !(o.scale >= 0.25 && o.scale <= 4))
                return usage("--scale needs a number from 0.25 to 4");
        } else if (arg == "--frame" && hasValue) {
            if (!parseInt(argv[++i], 0, 1000000, o.frame)) return usage("--frame needs a number");
        } else if (arg == "--size" && hasValue) {
            const std::string size = argv[++i];
            const std::size_t x = size.find('x');
            if (x == std::string::npos || !parseInt(size.substr(0, x).c_str(), 1, 8192, o.width) ||
                !parseInt(size.substr(x + 1).c_str(), 1, 8192, o.height)) {
                return usage("--size needs WIDTHxHEIGHT, each 1 to 8192");
            }
            o.sized = true;
        } else {
            return usage(("unknown or incomplete argument: " + arg).c_str());
        }
    }
    if (o.screen == "list") {
        for (const tools::ScreenSetUp& screen : tools::screens())
            std::printf("%.*s\t%.*s\n", static_cast<int>(screen.name.size()), screen.name.data(),
                        static_cast<int>(screen.what.size()), screen.what.data());
        return 0;
    }
    if (o.scene == "list") {
        for (const std::string& name : tools::TestScene::names()) std::printf("%s\n", name.c_str());
        return 0;
    }
    if (!o.scene.empty()) {
        const auto& names = tools::TestScene::names();
        if (std::find(names.begin(), names.end(), o.scene) == names.end()) {
            return usage(("no scene named " + o.scene + " (--scene list names them)").c_str());
        }
        if (o.uiDemo) return usage("--ui-demo draws over the test frame, not over a scene");
    }
    if (o.out.empty() == (o.bench == 0)) return usage("give either --out FILE.png or --bench N");
    if (!o.screen.empty() && (o.bench > 0 || o.uiDemo || !o.scene.empty()))
        return usage("--screen draws a screen alone: no --bench, --ui-demo or --scene with it");

    try {
        gl::HeadlessContext context;
        if (!o.screen.empty()) return renderScreen(o);
        if (!o.scene.empty()) {
            return o.bench > 0 ? benchScene(o, context.renderer()) : renderScene(o);
        }
        return o.bench > 0 ? bench(o, context.renderer()) : render(o);
    } catch (const gl::ContextUnavailable& e) {
        std::fprintf(stderr, "skerryvale-render: %s\n", e.what());
        return 4;
    } catch (const scene::AssetError& e) {
        std::fprintf(stderr, "skerryvale-render: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skerryvale-render: %s\n", e.what());
        return 1;
    }
}
