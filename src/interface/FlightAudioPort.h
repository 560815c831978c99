/*
 * Adapts the audio front end to the sound interface the flight controller works with; calls go
 * straight through, and no state is kept here.
 */
#pragma once

#include "audio/FlightAudio.h"
#include "interface/FlightPorts.h"

namespace skerryvale {

// The controller's view of the audio front end.
class FlightAudioPort final : public FlightSound {
public:
    explicit FlightAudioPort(audio::FlightAudio& audio) : audio_(audio) {}

    bool muted() const override { return audio_.muted(); }
    void setMuted(bool muted) override { audio_.setMuted(muted); }
    void prepare() override { audio_.prepare(); }
    void activate() override { audio_.activate(); }
    void suspend() override { audio_.suspend(); }
    void event(std::string_view cue, double x, bool big) override { audio_.event(cue, x, big); }
    void update(double dt, const Combat& game) override { audio_.update(dt, game); }
    double kick() const override { return audio_.kick(); }
    double intensityValue() const override { return audio_.intensityValue(); }
    int tierValue() const override { return audio_.tierValue(); }
    bool running() const override { return audio_.running(); }

private:
    // Held by reference and not owned, so the audio object must outlive this port, which calls it
    // for every request, even the const ones.
    audio::FlightAudio& audio_;
};

}  // namespace skerryvale
