#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/AudioDSP.h"
#include "audio/AudioOutput.h"
#include "audio/Score.h"
#include "audio/SoundCommand.h"

namespace skerryvale {
class Combat;
}

namespace skerryvale::audio {

// The game's audio front end, used only from the main thread: the output's lifecycle, the music
// clock, battle cues with their gaps, budgets, ducks and pitch variation, the cues of run state
// changes, and the 16th-step sequencer of the adaptive score.
//
// The music clock is t = host seconds - epoch; it stops while sound is suspended and continues
// from there on the next activation, across output changes as well.
class FlightAudio {
public:
    // Every command sent to the mixer, as it is sent (diagnostics and tests); may be empty.
    using CommandObserver = std::function<void(const SoundCommand&)>;

    FlightAudio(AudioOutput& output, const HostClock& clock, CommandObserver observer = {});
    ~FlightAudio();
    FlightAudio(const FlightAudio&) = delete;
    FlightAudio& operator=(const FlightAudio&) = delete;

    bool muted() const { return muted_; }
    void setMuted(bool muted);
    // Builds the mixer once the output has a rate; nothing once it exists.
    void prepare();
    void activate();
    void suspend();
    // The output device or its format changed: the mixer is rebuilt at the new rate and, when
    // sound is wanted, started again with the current music state.
    void handleConfigurationChange();

    // One sound cue of the simulation: name, horizontal field position, big flag.
    void event(std::string_view name, double x, bool big);
    // The sequencer: once per frame in flight, in the workshop and while dying. `dt` is unused;
    // all timing is on the music clock.
    void update(double dt, const Combat& game);

    // The visual kick pulse, 1 at a kick and fading over 0.11 s; 0 when muted or not running.
    double kick() const;
    double intensityValue() const { return intensityValue_; }
    int tierValue() const { return tierValue_; }
    bool running() const { return output_.running(); }
    // Music-clock time now.
    double now() const { return clock_.seconds() - epoch_; }
    // The sequencer's position: the musical state latched at the last beat and bar, the tempo,
    // the next step and its time (diagnostics and tests).
    const ScoreState& arrangement() const { return arrangement_; }
    double tempo() const { return bpm_; }
    int step() const { return step_; }
    double nextBeat() const { return nextBeat_; }
    // The five music tracks' weights at music time `at`, as the sequencer mirrors the mixer's
    // crossfade: it composes every track whose weight is above 0.0001.
    TrackWeights trackWeights(double at) const;
    // The mixer, when one has been built (offline renders and diagnostics).
    AudioDSP* mixer() { return dsp_.get(); }

    // The sequencer's steady memory, so the main thread allocates nothing in flight.
    static constexpr std::size_t effectBudget = 96;
    static constexpr std::size_t musicBudget = 158;

private:
    struct Beat {
        double time;
        double intensity;
        int tier;
        bool kicked;
    };

    void send(const SoundCommand& command);
    void sendMaster();
    void cues(const ScoreState& state, const Combat& game, double t);
    void emit(const ScoreVoice& voice, double time, double intensity, int track);
    void scheduleStep(const ScoreState& sample, bool sustainedDanger);
    void compose(const std::vector<ScoreVoice>& voices, double time, double intensity, int track,
                 bool chosen, bool& kicked);

    AudioOutput& output_;
    const HostClock& clock_;
    CommandObserver observer_;
    std::unique_ptr<AudioDSP> dsp_;
    bool resend_ = false;  // a fresh mixer still needs the current music state

    int step_ = 0;
    double nextBeat_ = 0;
    // The grid starts again 15 ms after the next update's now: at the start, after a suspend and
    // after a device change (a clock at t = 0 would otherwise put the first step at 0 itself).
    bool restartGrid_ = true;
    double bpm_ = 0;
    ScoreState arrangement_;
    std::optional<ScoreState> previous_;
    int regularIndex_ = 0;
    int regularSteps_ = 0;
    int fadeTarget_ = 0;
    double fadeStart_ = 0;
    double fadeDuration_ = 0;
    TrackWeights fadeFrom_{1, 0, 0, 0, 0};
    std::int64_t currentSector_ = 0;
    std::size_t sectorPeak_ = 0;
    double sectorProgress_ = 0;
    double dangerUntil_;
    std::optional<double> dyingSince_;
    double collapseFrom_ = 0;
    bool collapsed_ = false;
    std::int64_t previousShields_ = 0;
    std::int64_t previousCredits_ = 0;
    bool previousClear_ = false;
    double lastVictory_;
    std::optional<bool> stinger_;
    std::map<std::string, double, std::less<>> nextEffect_;
    int variation_ = 0;
    std::vector<double> effectEnds_;
    std::vector<double> musicEnds_;
    double muffle_ = 18000;
    int pumpTier_ = 0;
    std::vector<Beat> beats_;
    std::vector<ScoreVoice> voices_;  // one track's notes of the step being composed
    double lastKick_;
    double intensityValue_ = 0;
    int tierValue_ = 0;
    double epoch_ = 0;
    double suspendedAt_ = 0;
    bool wantsRunning_ = false;
    bool muted_ = false;
};

}  // namespace skerryvale::audio
