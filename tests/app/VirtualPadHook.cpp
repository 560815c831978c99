// The hook of the game's test build: a virtual SDL gamepad, attached at start, whose buttons the
// test sets by writing their names into the file SKERRYVALE_TEST_PAD names ("start", "a",
// "b", "up", "down", ... separated by spaces or lines: those are held, every other button is
// up). Without the variable the build plays as the game does.
//
// Each pass of the loop also writes, beside that file (its name with ".seen" added), the pass's
// number and the text it read, so that a test knows when the game has taken a press in (a pass
// that applied it has run to its end once a later pass has begun), however slowly its frames
// come, and counts the passes a hold spans.

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/LoopHook.h"

namespace skerryvale::app {
namespace {

struct NamedButton {
    const char* name;
    SDL_GameControllerButton button;
};

constexpr NamedButton kButtons[] = {
    {"a", SDL_CONTROLLER_BUTTON_A},
    {"b", SDL_CONTROLLER_BUTTON_B},
    {"x", SDL_CONTROLLER_BUTTON_X},
    {"y", SDL_CONTROLLER_BUTTON_Y},
    {"start", SDL_CONTROLLER_BUTTON_START},
    {"back", SDL_CONTROLLER_BUTTON_BACK},
    {"up", SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

class VirtualPad final : public LoopHook {
public:
    explicit VirtualPad(std::string file)
        : file_(std::move(file)), seen_(file_ + ".seen"), nextSeen_(file_ + ".seen.next") {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Skerryvale Test Pad";
        device_ = SDL_JoystickAttachVirtualEx(&desc);
        if (device_ >= 0) joystick_ = SDL_JoystickOpen(device_);
        if (joystick_ == nullptr) std::fprintf(stderr, "test pad: %s\n", SDL_GetError());
    }
    ~VirtualPad() override {
        if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
    }

    void pump() override {
        if (joystick_ == nullptr) return;
        std::ifstream in(file_);
        const std::string held{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        std::istringstream words(held);
        std::string word;
        bool down[SDL_CONTROLLER_BUTTON_MAX] = {};
        while (words >> word) {
            for (const NamedButton& b : kButtons)
                if (word == b.name) down[b.button] = true;
        }
        for (const NamedButton& b : kButtons)
            SDL_JoystickSetVirtualButton(joystick_, b.button, down[b.button] ? 1 : 0);
        tellPass(held);
    }

private:
    // Written whole and renamed into place, so the test never reads half of it.
    void tellPass(const std::string& held) {
        ++passes_;
        std::FILE* out = std::fopen(nextSeen_.c_str(), "w");
        if (out == nullptr) return;
        const bool written = std::fprintf(out, "%llu\n", passes_) > 0 &&
                             std::fwrite(held.data(), 1, held.size(), out) == held.size();
        if (std::fclose(out) == 0 && written) std::rename(nextSeen_.c_str(), seen_.c_str());
    }

    std::string file_;
    std::string seen_;
    std::string nextSeen_;
    unsigned long long passes_ = 0;
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace

std::unique_ptr<LoopHook> makeLoopHook() {
    const char* file = std::getenv("SKERRYVALE_TEST_PAD");
    if (file == nullptr || *file == '\0') return nullptr;
    return std::make_unique<VirtualPad>(file);
}

}  // namespace skerryvale::app
