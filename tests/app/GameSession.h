#pragma once
// Driving the real game binary from a test: a private home (settings and data folders) for one
// run, the game started as a child process, and xdotool for the player's keys and pointer.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "FakeTools.h"
#include "platform/system/ChildProcess.h"

namespace skerryvale::testing {

inline bool haveProgram(const char* name) {
    return platform::findProgram(name, platform::processSearchPath()).has_value();
}

// Runs one program to its end; true when it exited with status 0.
inline bool runTool(const std::vector<std::string>& arguments, double seconds = 10.0,
                    std::string* output = nullptr) {
    platform::ProcessRequest request;
    request.arguments = arguments;
    request.captureErrors = true;
    request.timeoutSeconds = seconds;
    platform::ChildProcess tool(std::move(request));
    pumpUntil([&] { tool.pump(); }, [&] { return tool.finished(); }, seconds + 1);
    if (output != nullptr) *output = tool.outcome().output;
    return tool.outcome().succeeded();
}

inline bool xdotool(const std::vector<std::string>& arguments, double seconds = 10.0) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runTool(command, seconds);
}

class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = ::getenv(name)) old_.emplace(old);
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

inline std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A private home for the game: its own settings and data folders (XDG_CONFIG_HOME and
// XDG_DATA_HOME point into it while this object lives) and silent sound. Kept across several
// starts of the game, so what one start stored the next one reads.
class GameHome {
public:
    explicit GameHome(const std::string& name)
        : root_(std::filesystem::temp_directory_path() /
                (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "config");
        std::filesystem::create_directories(root_ / "data");
        config_.emplace("XDG_CONFIG_HOME", (root_ / "config").string());
        data_.emplace("XDG_DATA_HOME", (root_ / "data").string());
        audio_.emplace("SDL_AUDIODRIVER", "dummy");
    }
    ~GameHome() {
        config_.reset();
        data_.reset();
        audio_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    GameHome(const GameHome&) = delete;
    GameHome& operator=(const GameHome&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path settingsFolder() const { return root_ / "config" / "skerryvale"; }
    std::filesystem::path setting(const std::string& key) const { return settingsFolder() / key; }
    std::filesystem::path replayFile() const {
        return root_ / "data" / "Skerryvale" / "last-replay.json";
    }

private:
    std::filesystem::path root_;
    std::optional<ScopedVariable> config_;
    std::optional<ScopedVariable> data_;
    std::optional<ScopedVariable> audio_;
};

// The game binary started as a child; standard error is collected with its output.
class RunningGame {
public:
    explicit RunningGame(const std::string& binary, double timeoutSeconds = 120) {
        platform::ProcessRequest request;
        request.arguments = {binary};
        request.captureErrors = true;
        request.timeoutSeconds = timeoutSeconds;
        game_.emplace(std::move(request));
    }

    platform::ChildProcess& process() { return *game_; }
    void pump() { game_->pump(); }
    bool finished() const { return game_->finished(); }
    const platform::ProcessOutcome& outcome() const { return game_->outcome(); }

    // Waits for the game's window to be mapped; false when it never was or the game ended.
    bool waitForWindow(double seconds = 30) {
        const bool shown =
            xdotool({"search", "--sync", "--onlyvisible", "--name", "^Skerryvale$"}, seconds);
        pump();
        return shown && !finished();
    }

    // Pumps until `done` holds or the game ends; true when `done` held.
    template <class Done>
    bool waitFor(Done done, double seconds) {
        const bool held = pumpUntil([&] { pump(); }, [&] { return finished() || done(); }, seconds);
        return held && done();
    }

    bool waitForExit(double seconds = 30) {
        return pumpUntil([&] { pump(); }, [&] { return finished(); }, seconds);
    }

    // The process id of the game's window (the game itself), read from the window's
    // _NET_WM_PID; 0 when it cannot be found.
    static pid_t windowPid() {
        std::string output;
        if (!runTool(
                {"xdotool", "search", "--onlyvisible", "--name", "^Skerryvale$", "getwindowpid"},
                10, &output)) {
            return 0;
        }
        return static_cast<pid_t>(std::atol(output.c_str()));
    }

private:
    std::optional<platform::ChildProcess> game_;
};

}  // namespace skerryvale::testing
