#pragma once

// Recording fakes of the scene, the audio, the flight view, the views over it and the file
// services, and a fixture that builds a controller against them with every platform service
// scripted.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Identifier.h"
#include "interface/FlightController.h"
#include "platform/system/SettingsStore.h"
#include "support/ScriptedPlatform.h"

namespace skerryvale::testing {

class FakeScene final : public FlightScene {
public:
    void reset() override { ++resets; }
    void event(const Effect&) override { ++events; }
    void cue(std::string_view name, Point) override { cues.emplace_back(name); }
    void update(const Combat&, double dt, double) override { updates.push_back(dt); }
    bool submit() override { return ++submits, true; }
    void setReducedMotion(bool reduced) override { reducedMotion = reduced; }
    double warpClock() const override { return warp; }
    double overdriveClock() const override { return overdrive; }
    double music() const override { return pulse; }

    int resets = 0;
    int events = 0;
    int submits = 0;
    std::vector<std::string> cues;
    std::vector<double> updates;
    std::optional<bool> reducedMotion;
    double warp = 0;
    double overdrive = 0;
    double pulse = 0;
};

// Hands out the scene it is told to, when the test says so.
class FakeSceneBuilder final : public SceneBuilder {
public:
    void build(Completion done) override {
        ++builds;
        pending = std::move(done);
    }
    // Delivers a scene (kept reachable through `scene`) or a failure.
    void finish() {
        auto made = std::make_unique<FakeScene>();
        scene = made.get();
        deliver({std::move(made), {}});
    }
    // Delivers a scene of the test's own kind.
    void finish(std::unique_ptr<FlightScene> made) {
        scene = nullptr;
        deliver({std::move(made), {}});
    }
    void fail(std::string message) { deliver({nullptr, std::move(message)}); }
    void deliver(Result result) {
        Completion done = std::move(pending);
        pending = nullptr;
        if (done) done(std::move(result));
    }

    int builds = 0;
    Completion pending;
    FakeScene* scene = nullptr;
};

class FakeSound final : public FlightSound {
public:
    bool muted() const override { return muted_; }
    void setMuted(bool value) override { muted_ = value; }
    void prepare() override { ++prepares; }
    void activate() override {
        ++activations;
        running_ = true;
    }
    void suspend() override {
        ++suspensions;
        running_ = false;
    }
    void event(std::string_view cue, double, bool) override { cues.emplace_back(cue); }
    void update(double, const Combat&) override { ++updates; }
    double kick() const override { return 0; }
    double intensityValue() const override { return 0; }
    int tierValue() const override { return 0; }
    bool running() const override { return running_; }

    int prepares = 0;
    int activations = 0;
    int suspensions = 0;
    int updates = 0;
    std::vector<std::string> cues;

private:
    bool muted_ = false;
    bool running_ = false;
};

// A scene and an audio port that keep nothing, so that what a frame allocates is the
// controller's own.
class QuietScene final : public FlightScene {
public:
    void reset() override {}
    void event(const Effect&) override {}
    void cue(std::string_view, Point) override {}
    void update(const Combat&, double, double) override {}
    bool submit() override { return true; }
    void setReducedMotion(bool) override {}
    double warpClock() const override { return 0; }
    double overdriveClock() const override { return 0; }
    double music() const override { return 0; }
};

class QuietSound final : public FlightSound {
public:
    bool muted() const override { return false; }
    void setMuted(bool) override {}
    void prepare() override {}
    void activate() override {}
    void suspend() override {}
    void event(std::string_view, double, bool) override {}
    void update(double, const Combat&) override {}
    double kick() const override { return 0.5; }
    double intensityValue() const override { return 0.5; }
    int tierValue() const override { return 3; }
    bool running() const override { return true; }
};

class FakeSurface final : public FlightSurface {
public:
    bool hasGraphics() const override { return graphics; }
    bool isPaused() const override { return paused; }
    void setPaused(bool value) override { paused = value; }
    void requestFrame() override { ++frameRequests; }
    bool isKeyWindow() const override { return keyWindow; }
    std::optional<std::string> capturePng() override { return capture; }

    bool graphics = true;
    bool paused = false;
    bool keyWindow = true;
    int frameRequests = 0;
    std::optional<std::string> capture = std::string("\x89PNG frame");
};

// Views that record what reaches them. The test says which pointer events a control takes,
// whether a text field has the keyboard and which keys the views use.
class FakeViews final : public FlightViews {
public:
    void draw(double time) override { draws.push_back(time); }
    bool wantsFrame() const override { return frameWanted; }
    bool pointer(const platform::PointerEvent& event) override {
        pointers.push_back(event);
        return takePointer(event);
    }
    bool key(const platform::KeyEvent& event) override {
        keys.push_back(event);
        return takeKeys;
    }
    void text(const platform::TextEvent& event) override { texts.emplace_back(event.text()); }
    bool hasTextFocus() const override { return textFocus; }
    void releaseTextFocus() override {
        ++textFocusReleases;
        textFocus = false;
    }

    // Which pointer events a control takes: none unless the test says otherwise.
    std::function<bool(const platform::PointerEvent&)> takePointer = [](const auto&) {
        return false;
    };
    bool takeKeys = false;
    bool textFocus = false;
    bool frameWanted = false;
    int textFocusReleases = 0;
    std::vector<double> draws;
    std::vector<platform::PointerEvent> pointers;
    std::vector<platform::KeyEvent> keys;
    std::vector<std::string> texts;
};

class MemoryReplayArchive final : public ReplayArchive {
public:
    std::optional<FlightReplay> load() override { return kept; }
    void save(const FlightReplay& replay) override {
        kept = replay;
        ++saves;
    }
    std::optional<FlightReplay> kept;
    int saves = 0;
};

class MemoryPhotoFiles final : public PhotoFiles {
public:
    bool write(const std::filesystem::path& path, std::string_view png) override {
        if (failWrites) return false;
        written.emplace_back(path, std::string(png));
        return true;
    }
    bool failWrites = false;
    std::vector<std::pair<std::filesystem::path, std::string>> written;
};

class SequentialIdentifiers final : public IdentifierSource {
public:
    Identifier next() override {
        Identifier id;
        id.bytes[15] = static_cast<std::uint8_t>(++count_);
        return id;
    }

private:
    int count_ = 0;
};

// 9 March 2026, 12:00 UTC.
inline constexpr Date kNoonUtc{1773057600.0};

struct ControllerRig {
    platform::MemorySettingsStore store;
    FixedClock clock{kNoonUtc};
    SequentialIdentifiers identifiers;
    FakeSound sound;
    MemoryReplayArchive replays;
    ScriptedClipboard clipboard;
    ScriptedSaveDialog saveDialog;
    ScriptedReduceMotion reduceMotion;
    MemoryPhotoFiles photos;
    FakeSurface surface;
    FakeViews views;
    FakeSceneBuilder builder;
    std::unique_ptr<FlightController> flight;

    FlightController& launch() {
        flight = std::make_unique<FlightController>(FlightServices{store, clock, identifiers, sound,
                                                                   replays, clipboard, saveDialog,
                                                                   reduceMotion, photos});
        return *flight;
    }
    // Launched, attached (with the views) and with its scene installed.
    FlightController& ready() {
        launch();
        flight->attachViews(views);
        flight->attach(surface, builder);
        builder.finish();
        return *flight;
    }
};

// A controller against the quiet scene and audio, so that what its frame costs and allocates
// is its own; the frame times come from the system clock. A pad put in `pads` before start()
// is bound.
struct QuietControllerRig : ControllerRig {
    QuietSound quietSound;
    ScriptedGamepads pads;

    // Launched, attached and with its scene installed.
    FlightController& start() {
        flight = std::make_unique<FlightController>(
            FlightServices{store, clock, identifiers, quietSound, replays, clipboard, saveDialog,
                           reduceMotion, photos, &pads});
        flight->attach(surface, builder);
        builder.finish(std::make_unique<QuietScene>());
        return *flight;
    }
};

// A recording of `samples` frames of steady flight.
inline FlightReplay recordingOf(std::size_t samples) {
    FlightReplay replay;
    replay.seed = 77;
    replay.startSector = 1;
    for (std::size_t i = 0; i < samples; ++i)
        replay.samples.push_back({1.0 / 60, 0, 0, {}, {}, false, false});
    return replay;
}

}  // namespace skerryvale::testing
