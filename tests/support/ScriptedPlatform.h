#pragma once
// Test doubles of the platform services the controller uses: each does what the test scripts and
// records what it was asked. Like the real ones, answers that take time arrive from pump().

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/Clipboard.h"
#include "platform/system/FramePacer.h"
#include "platform/system/Gamepad.h"
#include "platform/system/ReduceMotion.h"
#include "platform/system/SaveDialog.h"

namespace skerryvale::testing {

// A clipboard in memory. Image copies succeed unless `failImageCopies` is set.
class ScriptedClipboard final : public platform::Clipboard {
public:
    bool setText(std::string_view text) override {
        text_ = std::string(text);
        return true;
    }
    std::optional<std::string> text() override { return text_; }
    void copyPng(std::string png, Completion done) override {
        pending_.emplace_back(std::move(png), std::move(done));
    }
    void pump() override {
        auto pending = std::move(pending_);
        pending_.clear();
        for (auto& [png, done] : pending) {
            if (!failImageCopies) images.push_back(png);
            if (done) done(!failImageCopies);
        }
    }

    bool failImageCopies = false;
    std::vector<std::string> images;  // every image that reached the clipboard

private:
    std::optional<std::string> text_;
    std::vector<std::pair<std::string, Completion>> pending_;
};

// A save dialog that answers with the next scripted choice (cancelled when none is left).
class ScriptedSaveDialog final : public platform::SaveDialog {
public:
    bool askForPng(const std::string& defaultName, Completion done) override {
        if (isOpen()) return false;
        askedNames.push_back(defaultName);
        done_ = std::move(done);
        return true;
    }
    void pump() override {
        if (!done_) return;
        platform::SaveChoice choice;
        if (!answers.empty()) {
            choice = answers.front();
            answers.pop_front();
        }
        Completion done = std::move(done_);
        done_ = nullptr;
        done(choice);
    }
    bool isOpen() const override { return static_cast<bool>(done_); }

    std::deque<platform::SaveChoice> answers;
    std::vector<std::string> askedNames;

private:
    Completion done_;
};

class ScriptedReduceMotion final : public platform::ReduceMotion {
public:
    bool reduceMotion() override { return reduced; }
    bool reduced = false;
};

// Gamepads whose state the test sets; `current` none means no gamepad.
class ScriptedGamepads final : public platform::Gamepads {
public:
    std::optional<int> current() const override { return currentPad; }
    std::optional<platform::GamepadState> state(int id) const override {
        const auto found = pads.find(id);
        if (found == pads.end()) return std::nullopt;
        return found->second;
    }
    std::string name(int id) const override { return pads.count(id) ? "Scripted Pad" : ""; }

    std::optional<int> currentPad;
    std::map<int, platform::GamepadState> pads;
};

// A monotonic clock that moves only when told, or when slept on.
class ScriptedClock final : public platform::MonotonicClock {
public:
    double now() override { return time; }
    void sleepUntil(double seconds) override {
        sleeps.push_back(seconds);
        if (seconds > time) time = seconds;
    }
    double time = 0;
    std::vector<double> sleeps;
};

}  // namespace skerryvale::testing
