#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "audio/Biquad.h"
#include "audio/CommandInbox.h"
#include "audio/FlightReverb.h"
#include "audio/SoundingNote.h"
#include "audio/VoiceLanes.h"

namespace skerryvale::audio {

// The real-time synthesiser and mixer.
//
// The render thread calls `render` once per output buffer. At the start of the buffer it takes
// whatever the game side has submitted (one try of the inbox lock), then renders: every voice
// into five stereo buses (effects, plain music, pump, drive, send), the send bus through a
// stereo echo and the convolution reverb, the drive bus through a saturator into the pump bus,
// the pump, duck and muffle over the music, the effects on top, the master level and a peak
// compressor. Fades, ducks, pumps, the tape stop and the muffle corner move once per 32 samples;
// the voices fill the buses up to eight such blocks ahead while the fade and the tape stop
// stand still, and the buses are mixed block by block, sample by sample.
//
// Time inside is the music clock: host seconds minus the epoch of the latest origin command.
// Everything is allocated by the constructor; render never allocates, never waits and never
// throws.
class AudioDSP {
public:
    static constexpr std::size_t maxVoices = 254;
    static constexpr int controlInterval = 32;

    // Throws std::runtime_error for a rate the mixer cannot run at (see FlightReverb).
    explicit AudioDSP(double rate);

    // Game thread.
    void submit(const SoundCommand& command) { inbox_.submit(command); }
    CommandInbox::Batch batch() { return CommandInbox::Batch(inbox_); }

    // Render thread: `count` samples into each buffer; `now` is the buffer's host time in seconds.
    void render(float* left, float* right, int count, double now);

    double rate() const { return rate_; }

    // The render side's state, for the device layer's diagnostics and for tests. Read it only on
    // the render thread (or when no render runs).
    std::size_t voiceCount() const { return voices_.size(); }
    const TrackWeights& weights() const { return weights_; }
    double musicGain() const { return musicGain_; }
    double pumpGain() const { return pumpGain_; }
    double tapeFactor() const { return tapeFactor_; }
    double muffleCutoff() const { return cutoff_; }
    const Biquad& muffleFilter() const { return muffle_[0]; }
    double masterLevel() const { return masterLevel_; }
    double reduction() const { return reduction_; }
    double epoch() const { return epoch_; }

private:
    struct PendingPump {
        int tier;
        double time;
    };

    void drain(double now);
    double musicClock(double now) const;
    void apply(const ControlSlots& controls);
    void controlUpdate(double t);
    // The track weights and the music's pitch factor at music-clock time t.
    TrackWeights weightsAt(double t) const;
    double tapeFactorAt(double t) const;
    // Every voice's next `n` samples into the buses, from bus sample `offset` on.
    void renderVoices(int offset, int n);
    // One control block: `n` (at most controlInterval, the size of its scratch arrays for the
    // reverb's and the saturator's run ahead) samples of the buses from `offset` on into the
    // output.
    void mixBlock(float* left, float* right, int offset, int n);

    double rate_;
    FlightReverb reverb_;
    CommandInbox inbox_;
    ReceivedCommands received_;
    std::vector<SoundingNote> voices_;
    std::vector<std::array<double, 2>> delay_;
    std::size_t delayIndex_ = 0;
    std::array<Biquad, 2> echo_;
    std::array<Biquad, 2> drive_;
    std::array<Biquad, 2> muffle_;
    std::vector<double> noise_;
    std::vector<double> sine_;
    double fadeStart_ = 0;
    double fadeDuration_ = 0;
    int fadeTarget_ = 0;
    TrackWeights fadeFrom_{1, 0, 0, 0, 0};
    TrackWeights weights_{1, 0, 0, 0, 0};
    double duckStart_ = -1e9;
    double duckDepth_ = 0.3;
    double duckDuration_ = 0.34;
    double duckFrom_ = 0.3;
    double musicGain_ = 0.3;
    std::vector<PendingPump> pendingPumps_;
    double pumpStart_ = -1e9;
    double pumpDepth_ = 1.0;
    double pumpGain_ = 1.0;
    std::optional<double> tape_;
    double tapeFactor_ = 1.0;
    double cutoff_ = 18000;
    double targetCutoff_ = 18000;
    double muffleRate_ = 1.0;
    double reduction_ = 1.0;
    double epoch_ = 0;
    double masterLevel_ = 0.6;
    double masterTarget_ = 0.6;
    std::array<double, 2> previousDrive_{0, 0};
    double masterSlew_;
    double compressorAttack_;
    double compressorRelease_;

    // Bus samples, per bus and channel: the voices fill up to a chunk of eight control blocks at
    // once while nothing they depend on moves (the track weights and the tape stop's pitch).
    static constexpr int chunk = 8 * controlInterval;
    enum Bus { effects, plain, pump, drive, send, busCount };
    std::array<std::array<std::array<double, chunk>, 2>, busCount> buses_{};

    // Voices sounding through a whole block go four at a time into vector lanes, a pack holding
    // voices of one kind bound for the same buses with the same weight, and are summed straight
    // into those buses; the others (waiting, starting or ending inside the block) render alone.
    struct Pack {
        SoundingNote* voices[VoiceLanes::width];
        double rateFactors[VoiceLanes::width];
        int used;
        VoiceLanes::Destination to;
    };
    // Where a voice's samples go: the effects bus, or a music bus (plain, pump or drive) with
    // one of six weights (unweighted or a track's) and with or without the send.
    static constexpr int musicBusCount = drive - plain + 1;
    static constexpr int weightCount = 1 + kMusicTrackCount;
    static constexpr int destinationCount = 1 + musicBusCount * weightCount * 2;
    static_assert(pump == plain + 1 && drive == pump + 1, "the music buses lie side by side");
    int destinationOf(const SynthNote& note) const;
    VoiceLanes::Destination destination(const SynthNote& note, int offset);
    std::vector<Pack> packs_;
    std::array<int, SoundingNote::kindCount * destinationCount> filling_{};
    std::array<std::array<double, chunk>, 2> alone_{};
};

}  // namespace skerryvale::audio
