#pragma once

// The scene while the flight scene is not drawn yet: it follows nothing and each frame only
// clears the window to the backdrop colour.

#include "interface/FlightPorts.h"

namespace skerryvale::app {

class ClearedScene final : public FlightScene {
public:
    void reset() override {}
    void event(const Effect&) override {}
    void cue(std::string_view, Point) override {}
    void update(const Combat&, double, double) override {}
    bool submit() override;
    void setReducedMotion(bool) override {}
    double warpClock() const override { return 0; }
    double overdriveClock() const override { return 0; }
    double music() const override { return 0; }
};

// Hands back a cleared scene on the next main-loop pass (never inside build()).
class ClearedSceneBuilder final : public SceneBuilder {
public:
    void build(Completion done) override { pending_ = std::move(done); }
    // Completes a build asked for since the last pass.
    void pump();

private:
    Completion pending_;
};

}  // namespace skerryvale::app
