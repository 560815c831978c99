// Which layer may include which: dependencies point one way (app -> interface -> graphics/audio
// -> engine), the platform never reaches up into the interface or the app, and the engine knows
// nothing but itself, the standard library and the JSON library of its stored forms. A file that
// includes across a border fails here with its path and line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One parsed include line, filled by parseInclude and judged by violation. The table rows below
// build it by position, so the order of the two fields matters, and a row that gives only a name
// counts as quoted because angled defaults to false.
struct Include {
    std::string target;  // what is between the quotes or the angle brackets
    bool angled = false;
};

// The included name of a line that is an #include, else none.
std::optional<Include> parseInclude(std::string_view line) {
    // The first visible character must be the hash. That is what drops a commented-out include,
    // whose first character is a slash.
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos || line[i] != '#') return std::nullopt;
    i = line.find_first_not_of(" \t", i + 1);
    // substr stops at the end of the line, so a short rest simply compares unequal. Only these
    // seven characters are compared; in a longer word such as include_next, the character after
    // them fails the quote test below.
    if (i == std::string_view::npos || line.substr(i, 7) != "include") return std::nullopt;
    // For a bare #include the search starts at the very end of the line and finds nothing, which
    // gives none instead of a read past the end.
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string_view::npos) return std::nullopt;
    const char open = line[i];
    // An include that names a macro has neither mark and yields none, so it is not checked against
    // any layer.
    if (open != '"' && open != '<') return std::nullopt;
    const char close = open == '"' ? '"' : '>';
    // The first closing mark ends the name and whatever follows is ignored, so a trailing comment
    // does no harm. An unclosed name yields none.
    const std::size_t end = line.find(close, i + 1);
    if (end == std::string_view::npos) return std::nullopt;
    // The name is copied, since the view points into the caller's line buffer, which the next
    // getline overwrites. For <vector> the marks are 7 apart, so 6 characters are taken.
    return Include{std::string(line.substr(i + 1, end - i - 1)), open == '<'};
}

// The layer of a quoted include: its first folder when that is one of src/'s folders.
std::string layerOf(std::string_view target) {
    // A folder that is not in this list yields an empty layer, and violation lets that pass. A new
    // folder has to be added here before any rule can apply to it.
    static constexpr std::string_view kLayers[] = {"engine",   "audio", "graphics", "interface",
                                                   "platform", "app",   "tools",    "tests",
                                                   "bench",    "fuzz",  "support"};
    // A bare name such as LocalHeader.h has no folder and so no layer.
    const std::size_t slash = target.find('/');
    if (slash == std::string_view::npos) return {};
    const std::string_view first = target.substr(0, slash);
    for (std::string_view layer : kLayers) {
        if (first == layer) return std::string(first);
    }
    return {};
}

// Judges by spelling alone: vector passes, while unistd.h fails on its dot. C headers spelled with
// .h therefore count as non-standard too.
bool standardHeader(std::string_view target) {
    // <vector>, <cstdint>: no extension and no folder.
    return target.find('.') == std::string_view::npos && target.find('/') == std::string_view::npos;
}

// Why `layer` (src/<layer>/...) may not include `include`; empty when it may.
std::string violation(std::string_view layer, const Include& include) {
    // Angled includes are settled entirely in this branch and never reach the folder rules below.
    if (include.angled) {
        // Tested before the device headers, so SDL.h included from the engine is reported with
        // this reason. Comparing rfind at position 0 with 0 means "starts with".
        if (layer == "engine" && !standardHeader(include.target) &&
            include.target.rfind("nlohmann/", 0) != 0) {
            return "the engine uses only the standard library and nlohmann-json";
        }
        // The SDL prefix has no slash, so it matches both SDL.h and a header inside a folder whose
        // name starts with SDL.
        const bool device =
            include.target.rfind("SDL", 0) == 0 || include.target.rfind("epoxy/", 0) == 0 ||
            include.target.rfind("GL/", 0) == 0 || include.target.rfind("EGL/", 0) == 0;
        if (device && (layer == "engine" || layer == "audio" || layer == "interface")) {
            return "SDL and GL are reached through the platform layer";
        }
        return {};
    }
    const std::string target = layerOf(include.target);
    // Unknown folders and a layer's own headers leave here, so every rule below deals with a real
    // crossing between two different layers.
    if (target.empty() || target == layer) return {};
    // Comes before the rules for single layers, so it holds for all of them, the app included.
    if (target == "tools" || target == "tests" || target == "bench" || target == "fuzz" ||
        target == "support") {
        return "src/ never includes tools, tests, benchmarks or fuzz targets";
    }
    if (layer == "engine") return "the engine includes only itself";
    // The app's own headers were let through above, so the includer here is some other layer.
    if (target == "app") return "nothing includes the app";
    if (layer == "audio" && target != "engine") return "audio reaches only the engine";
    // Leaves the engine and the platform open to graphics.
    if (layer == "graphics" && (target == "audio" || target == "interface")) {
        return "graphics never includes audio or the interface";
    }
    if (layer == "platform" && target == "interface")
        return "the platform never includes the interface";
    // The interface and the app have no rule of their own: what the shared rules above did not
    // refuse is allowed to them.
    return {};
}

TEST(Layering, TheRulesTable) {
    struct Row {
        const char* layer;
        Include include;
        bool allowed;
    };
    // Rows with true after the name are angled includes. The test compares only whether a reason
    // came back, not its wording.
    const Row rows[] = {
        {"engine", {"engine/Combat.h"}, true},
        {"engine", {"vector", true}, true},
        {"engine", {"nlohmann/json.hpp", true}, true},
        {"engine", {"platform/system/Paths.h"}, false},
        {"engine", {"audio/Score.h"}, false},
        {"engine", {"SDL.h", true}, false},
        {"engine", {"unistd.h", true}, false},
        {"audio", {"engine/Combat.h"}, true},
        {"audio", {"graphics/Bloom.h"}, false},
        {"audio", {"interface/FlightPorts.h"}, false},
        {"audio", {"platform/system/Paths.h"}, false},
        {"graphics", {"platform/gl/Objects.h"}, true},
        {"graphics", {"engine/Combat.h"}, true},
        {"graphics", {"epoxy/gl.h", true}, true},
        {"graphics", {"audio/Score.h"}, false},
        {"graphics", {"interface/FlightController.h"}, false},
        {"platform", {"engine/FlightReplay.h"}, true},
        {"platform", {"audio/AudioOutput.h"}, true},
        {"platform", {"interface/FlightPorts.h"}, false},
        {"platform", {"app/WallClock.h"}, false},
        {"interface", {"graphics/FlightEffects.h"}, true},
        {"interface", {"platform/ui/Ui.h"}, true},
        {"interface", {"SDL.h", true}, false},
        {"interface", {"app/WallClock.h"}, false},
        {"app", {"interface/FlightController.h"}, true},
        {"app", {"tools/sim/HeadlessRun.h"}, false},
        {"interface", {"LocalHeader.h"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.layer) + " includes " + row.include.target);
        EXPECT_EQ(violation(row.layer, row.include).empty(), row.allowed);
    }
}

TEST(Layering, ParsesIncludeLines) {
    EXPECT_EQ(parseInclude("#include \"engine/Combat.h\"")->target, "engine/Combat.h");
    EXPECT_TRUE(parseInclude("  #  include <vector>  // why")->angled);
    EXPECT_EQ(parseInclude("# include <vector>")->target, "vector");
    EXPECT_FALSE(parseInclude("// #include \"engine/Combat.h\""));
    EXPECT_FALSE(parseInclude("#define include"));
    EXPECT_FALSE(parseInclude("#include"));
}

// Applies the same two functions to the real tree, taking the layer from where each file lies.
TEST(Layering, EverySourceFileKeepsToItsLayer) {
    const fs::path src = fs::path(SKERRYVALE_SOURCE_DIR) / "src";
    // Stops the test here when the folder is missing, because the directory iterator below would
    // throw.
    ASSERT_TRUE(fs::is_directory(src)) << src;
    std::vector<std::string> found;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) {
            continue;
        }
        ++files;
        // The first part of the path below src, so src/engine/Combat.h gives engine. A file lying
        // directly in src gives its own file name, which only the rules shared by all layers can
        // match.
        const std::string layer = path.lexically_relative(src).begin()->string();
        std::ifstream in(path);
        std::string line;
        // Counts from 1 as editors do. The increment sits in the loop header, so lines skipped by
        // continue are counted too.
        for (int number = 1; std::getline(in, line); ++number) {
            const auto include = parseInclude(line);
            if (!include) continue;
            const std::string why = violation(layer, *include);
            if (!why.empty()) {
                found.push_back(path.lexically_relative(src.parent_path()).string() + ":" +
                                std::to_string(number) + ": " + include->target + " (" + why + ")");
            }
        }
    }
    // Guards against a walk that finds next to nothing and would pass without having checked
    // anything.
    EXPECT_GT(files, 100);
    // Reported after the walk, one failure for each crossing, so a single run shows them all.
    for (const std::string& f : found) ADD_FAILURE() << f;
}

}  // namespace
