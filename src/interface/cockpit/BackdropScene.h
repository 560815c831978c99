#pragma once

// The scene while no flight scene draws yet: it follows nothing, and each frame fills the scene
// image with the window's backdrop colour.

#include <functional>

#include "interface/FlightPorts.h"
#include "platform/ui/gl/StagePicture.h"
#include "platform/window/Backdrop.h"

namespace skerryvale {

class BackdropScene final : public FlightScene {
public:
    static constexpr std::uint32_t kBackdrop = platform::kBackdropColor;

    explicit BackdropScene(ui::SceneImage& image) : image_(image) {}
    void reset() override {}
    void event(const Effect&) override {}
    void cue(std::string_view, Point) override {}
    void update(const Combat&, double, double) override {}
    bool submit() override;
    void setReducedMotion(bool) override {}
    double warpClock() const override { return 0; }
    double overdriveClock() const override { return 0; }
    double music() const override { return 0; }

private:
    ui::SceneImage& image_;
};

// Hands a backdrop scene back on the next pump() (never inside build()).
class BackdropSceneBuilder final : public SceneBuilder {
public:
    explicit BackdropSceneBuilder(ui::SceneImage& image) : image_(image) {}
    void build(Completion done) override { pending_ = std::move(done); }
    // Completes a build asked for since the last pump.
    void pump();

private:
    ui::SceneImage& image_;
    Completion pending_;
};

}  // namespace skerryvale
