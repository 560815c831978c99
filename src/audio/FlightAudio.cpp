/*
 * Drives the mixer from the game: it owns the mixer's life, turns game events into cues and
 * composes the music a little ahead of time. The frame loop calls update, which samples the game,
 * compares the sample with the previous one for one-off sounds, then schedules sixteenth steps
 * until 0.1 s ahead. All sound leaves through send as timed commands on the music clock, which
 * stands still across a suspend. Fade, tempo and voice counts are tracked here as well, so
 * decisions need no answer from the render thread.
 */
#include "audio/FlightAudio.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "audio/BattleCues.h"
#include "engine/Combat.h"
#include "engine/Numerics.h"
#include "engine/Playfield.h"

namespace skerryvale::audio {

namespace {

// With minus infinity, "how long since" comes out infinite and "not yet past" comes out false, so
// a first use needs no special case.
constexpr double never = -std::numeric_limits<double>::infinity();

// These cues may fill the effect voices up to 96 instead of 72, and they duck the music.
bool isPriority(std::string_view name) {
    static constexpr std::string_view names[] = {
        "hit",       "nova",        "plasma-nova",    "beam-charge",
        "beam-fire", "dreadnought", "boss-overdrive", "heavy-explosion"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Ornaments are turned away at their own limit of 134 voices in emit.
bool isOrnament(std::string_view kind) {
    return kind == "chord" || kind == "counter" || kind == "arp" || kind == "crash" ||
           kind == "riser" || kind == "stab";
}

// Removes every time at or before t, keeping the order of the rest.
void expire(std::vector<double>& ends, double t) {
    ends.erase(std::remove_if(ends.begin(), ends.end(), [t](double end) { return end <= t; }),
               ends.end());
}

// Clamps before narrowing, so a huge wave number stays at the int limit instead of wrapping.
int sectorNumber(std::int64_t wave) {
    return static_cast<int>(std::clamp<std::int64_t>(wave, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

// Doesn't touch the output: no mixer exists until activate or prepare is called.
FlightAudio::FlightAudio(AudioOutput& output, const HostClock& clock, CommandObserver observer)
    : output_(output),
      clock_(clock),
      observer_(std::move(observer)),
      dangerUntil_(never),
      lastVictory_(never),
      lastKick_(never) {
    // Every cue name has its gap entry from the start, so playing never inserts; -1 is the
    // "never played" value.
    for (const auto& [name, cue] : BattleCues::all()) nextEffect_.emplace(name, -1.0);
    effectEnds_.reserve(effectBudget + 64);
    musicEnds_.reserve(musicBudget + 64);
    beats_.reserve(64);
    voices_.reserve(32);
}

// The output renders from its own thread, so it has to let go of the mixer before the members, and
// the mixer with them, are destroyed.
FlightAudio::~FlightAudio() {
    output_.pause();
    output_.disconnect();
}

// Without a mixer the command is lost, not queued; activate later resends the state that must
// survive. The observer sees just what was submitted.
void FlightAudio::send(const SoundCommand& command) {
    if (!dsp_) return;
    dsp_->submit(command);
    if (observer_) observer_(command);
}

void FlightAudio::sendMaster() {
    send(MasterCommand{muted_ ? 0.0 : 0.6});
}

// The flag is kept even without a mixer, and activate sends the level again.
void FlightAudio::setMuted(bool muted) {
    muted_ = muted;
    sendMaster();
}

// dsp_ is set only once the output has accepted the mixer, so any failure leaves it null and the
// next activate tries again.
void FlightAudio::prepare() {
    if (dsp_) return;
    const double rate = output_.rate();
    // Written as a negation so that NaN is refused along with zero and negative rates.
    if (!(rate > 0) || !std::isfinite(rate)) return;
    std::unique_ptr<AudioDSP> mixer;
    try {
        mixer = std::make_unique<AudioDSP>(rate);
    } catch (const std::exception&) {
        return;  // a rate the mixer cannot run at: stay silent
    }
    if (!output_.connect(*mixer)) return;
    dsp_ = std::move(mixer);
    resend_ = true;
}

void FlightAudio::activate() {
    wantsRunning_ = true;
    prepare();
    if (!dsp_ || output_.running()) return;
    // Moves the epoch so the music clock resumes where it stopped: suspended at 12 and resumed at
    // host time 100, the epoch is 88 and the clock reads 12 again. This must come before the now()
    // below.
    epoch_ = clock_.seconds() - suspendedAt_;
    send(OriginCommand{epoch_});
    sendMaster();
    if (resend_) {
        // A new mixer starts on track 0, open, at full speed: give it the music as it is now.
        const double t = now();
        // A duration of zero puts the track at full weight at once, with no fade replayed.
        send(FadeCommand{fadeTarget_, t, 0});
        send(MuffleCommand{muffle_, 0});
        if (dyingSince_) send(TapeStopCommand{*dyingSince_});
        resend_ = false;
    }
    // Started last, so that the first buffer can already take the commands above.
    output_.start();
}

void FlightAudio::suspend() {
    wantsRunning_ = false;
    // Saved only while running. On a second suspend the host clock has moved on, and saving again
    // would shift the music position.
    if (output_.running()) suspendedAt_ = now();
    output_.pause();
    nextBeat_ = 0;
    restartGrid_ = true;
    stinger_.reset();
}

// Rebuilds the mixer because its rate is fixed at construction. The order matters: pause and
// disconnect first, then destroy. It restarts only if the game had asked for sound.
void FlightAudio::handleConfigurationChange() {
    if (output_.running()) suspendedAt_ = now();
    output_.pause();
    output_.disconnect();
    dsp_.reset();
    nextBeat_ = 0;
    restartGrid_ = true;
    if (wantsRunning_) activate();
}

// Falls from 1 at the kick to about 0.37 after 0.11 s. Past one second, where the curve is nearly
// zero, it returns exactly 0.
double FlightAudio::kick() const {
    if (muted_ || !output_.running()) return 0;
    const double x = now() - lastKick_;
    return x >= 0 && x < 1 ? std::exp(-x / 0.11) : 0.0;
}

// Plays a cue whole or not at all. The voice limit is tested before the gap is renewed, so a cue
// refused for lack of room doesn't block its next try.
void FlightAudio::event(std::string_view name, double x, bool big) {
    if (muted_ || !output_.running() || !dsp_) return;
    const double t = now();

    // A "boss" event while the last sample already shows a boss without overdrive means that boss
    // has changed state, so it gets the other cue.
    std::string_view mapped = name;
    if (name == "boss" && previous_ && previous_->boss && !previous_->overdrive &&
        !previous_->incoming && !previous_->choosing && !previous_->dying)
        mapped = "boss-overdrive";
    else if (name == "explosion" && big)
        mapped = "heavy-explosion";

    const Cue* cue = BattleCues::find(mapped);
    if (!cue) return;
    const bool priority = isPriority(mapped);

    expire(effectEnds_, t);
    // With 70 layers sounding, a five-layer explosion would make 75 and is refused, while the
    // eight-layer heavy one makes 78 and fits under 96.
    if (effectEnds_.size() + cue->layers.size() > (priority ? 96u : 72u)) return;

    // Gaps are kept per cue that actually plays, so a big explosion has its own.
    auto gap = nextEffect_.find(mapped);
    if (gap == nextEffect_.end()) return;  // every table name has an entry
    if (t < gap->second) return;
    gap->second = t + cue->gap;

    if (priority || mapped == "boss")
        send(DuckCommand{0.13, t, 0.48});
    else if (mapped == "klaxon" || mapped == "shield-alarm")
        send(DuckCommand{0.2, t, 0.3});

    // Steps through five pitches from 0.964 to 1.036, so a repeated cue doesn't sound identical.
    const double pitch = 1 + 0.018 * (wrapIndex(variation_, 5) - 2);
    variation_ = variation_ == std::numeric_limits<int>::max() ? 0 : variation_ + 1;
    const double fieldX = std::isfinite(x) ? x : kFieldCentre.x;
    // The field's edges pan to 0.65 either way; the clamp at 0.85 matters only for sounds well
    // outside it.
    const double pan = std::clamp((fieldX / kFieldWidth - 0.5) * 1.3, -0.85, 0.85);
    for (const CueLayer& layer : cue->layers) {
        send(NoteCommand{BattleCues::layerNote(layer, pitch, pan), t + layer.delay});
        effectEnds_.push_back(t + layer.delay + layer.duration + 0.01);
    }
}

// A chord or lead counts as two voices and so enters its end time twice. A voice over the limit is
// dropped, not delayed.
void FlightAudio::emit(const ScoreVoice& voice, double time, double intensity, int track) {
    const std::size_t n = voice.kind == "chord" || voice.kind == "lead" ? 2 : 1;
    const std::size_t limit = isOrnament(voice.kind) ? 134 : musicBudget;
    if (musicEnds_.size() + n > limit) return;
    for (std::size_t i = 0; i < n; ++i)
        musicEnds_.push_back(time + voice.delay + voice.duration + 0.02);
    send(NoteCommand{SynthNote::fromVoice(voice, intensity, track), time + voice.delay});
}

// Acts on changes between two samples, so the first call only records. It may set stinger_ and
// dyingSince_, which scheduleStep reads later in the same update.
void FlightAudio::cues(const ScoreState& state, const Combat& game, double t) {
    const bool clear = game.enemies.empty();
    if (previous_) {
        const ScoreState& prev = *previous_;
        const bool changeOrMenu = prev.sector != state.sector || prev.choosing || state.choosing;
        if (state.incoming && !prev.incoming) event("klaxon", kFieldCentre.x, false);
        const bool steady = !changeOrMenu && !prev.dying;
        // Credits and shields are compared only within one sector and outside the workshop, so
        // changes made there or between sectors stay silent.
        if (steady) {
            if (game.campaign.credits > previousCredits_) event("credit", kFieldCentre.x, false);
            if (previousShields_ > 0 && game.shields == 0 && !state.dying)
                event("shield-alarm", kFieldCentre.x, false);
        }
        // dyingSince_ doubles as a latch: the tape stop is sent once, at the first dying sample,
        // and released once afterwards.
        if (state.dying && !dyingSince_) {
            dyingSince_ = t;
            send(TapeStopCommand{t});
        }
        if (state.dying) stinger_.reset();
        if (!state.dying && dyingSince_) {
            dyingSince_.reset();
            send(TapeStopCommand{std::nullopt});
        }
        // A beaten boss takes precedence over a plain clear, and lastVictory_ then holds off the
        // clear's own stinger for 4 s, so one win isn't celebrated twice.
        if (steady && prev.boss && !state.boss && !state.dying) {
            stinger_ = true;
            lastVictory_ = t;
        } else if (clear && !previousClear_ && !state.boss && !state.incoming && !state.dying &&
                   t - lastVictory_ > 4) {
            stinger_ = false;
            lastVictory_ = t;
            event("sector-clear", kFieldCentre.x, false);
        }
    }
    previous_ = state;
    previousShields_ = game.shields;
    previousCredits_ = game.campaign.credits;
    previousClear_ = clear;
}

// The order counts: cues runs before the steps are scheduled, so a death or victory seen in this
// frame already shapes them.
void FlightAudio::update(double, const Combat& game) {
    if (!output_.running()) return;
    if (game.phase != Phase::flight && game.phase != Phase::workshop && game.phase != Phase::dying)
        return;
    const double t = now();

    ScoreState sample;
    sample.sector = sectorNumber(game.campaign.wave);
    const Enemy* boss = game.boss();
    sample.boss = boss != nullptr;
    sample.overdrive = boss && boss->overdrive;
    sample.variant = !boss                        ? 0
                     : boss->hull == Hull::reaver ? 1
                     : boss->hull == Hull::seraph ? 2
                                                  : 0;

    bool dangerNow = false;
    std::size_t hostile = 0;
    for (const Shot& shot : game.shots) {
        if (shot.kind != Round::hostile) continue;
        ++hostile;
        const double dx = shot.p.x - game.player.x;
        const double dy = shot.p.y - game.player.y;
        // 25600 is 160 squared, which saves a square root per shot. A near shot counts as danger
        // only when the shields are gone.
        if (dx * dx + dy * dy < 25600) dangerNow = true;
    }
    dangerNow = dangerNow && game.shields == 0;
    // Danger lingers 1.6 s after the last close shot, so the music doesn't flicker between states.
    if (dangerNow) dangerUntil_ = t + 1.6;

    if (game.campaign.wave != currentSector_) {
        currentSector_ = game.campaign.wave;
        sectorProgress_ = 0;
        sectorPeak_ = 0;
    }
    sectorPeak_ = std::max(sectorPeak_, game.enemies.size());
    std::size_t queued = 0;
    int action = 0;
    for (const Enemy& enemy : game.enemies) {
        if (enemy.age < 0)
            ++queued;
        else if (enemy.p.y > 0)
            ++action;
    }
    // Share of the sector's enemies no longer queued: a peak of 10 with 4 waiting gives 0.6. The
    // outer max keeps it from falling when the peak grows later.
    if (sectorPeak_ > 0)
        sectorProgress_ = std::max(
            sectorProgress_, 1 - static_cast<double>(queued) / static_cast<double>(sectorPeak_));

    sample.pressure = static_cast<double>(hostile) / 35;
    const bool thirdSector = wrapModulo(game.campaign.wave, std::int64_t{3}) == 0;
    sample.transition = game.bannerTime > 0 && game.banner.find("DESTROYED") != std::string::npos &&
                        thirdSector && !boss;
    sample.action = action;
    sample.incoming =
        game.phase == Phase::flight &&
        ((game.enemies.empty() && wrapModulo(game.campaign.wave, std::int64_t{3}) == 2) ||
         (boss && boss->age < 2));
    sample.choosing = game.phase == Phase::workshop;
    sample.dying = game.phase == Phase::dying;
    sample.combo = static_cast<int>(std::clamp<std::int64_t>(game.combo, 0, 1 << 30));
    sample.danger = dangerNow;
    sample.progress = sectorProgress_;

    cues(sample, game, t);

    // The first match wins: dying, then the workshop, then danger, then fully open.
    const double target = sample.dying       ? 260
                          : sample.choosing  ? 1800
                          : t < dangerUntil_ ? 1100
                                             : 18000;
    if (target != muffle_) {
        muffle_ = target;
        send(MuffleCommand{target, sample.dying ? 0.35 : 0.09});
    }

    // After a stall of more than 0.15 s the grid restarts just ahead of now; otherwise the loop
    // below would pour out all the missed steps at once.
    if (restartGrid_ || nextBeat_ < t - 0.15) {
        nextBeat_ = t + 0.015;
        restartGrid_ = false;
    }
    expire(musicEnds_, t);
    const bool sustained = t < dangerUntil_ && !sample.dying && !sample.choosing;
    while (nextBeat_ < t + 0.1) scheduleStep(sample, sustained);

    // Beats were queued in time order, so those already due form the front of the list. Their
    // values are published when heard, not when composed.
    std::size_t reached = 0;
    while (reached < beats_.size() && beats_[reached].time <= t) {
        const Beat& beat = beats_[reached];
        if (beat.kicked) lastKick_ = beat.time;
        intensityValue_ = beat.intensity;
        tierValue_ = beat.tier;
        ++reached;
    }
    beats_.erase(beats_.begin(), beats_.begin() + static_cast<std::ptrdiff_t>(reached));
}

// Must agree with what the mixer was told to fade. Halfway from track 0 to track 4 each weighs
// 0.5; before the start nothing has moved, and a zero duration counts as finished.
TrackWeights FlightAudio::trackWeights(double at) const {
    const double b =
        fadeDuration_ <= 0 ? 1.0 : std::clamp((at - fadeStart_) / fadeDuration_, 0.0, 1.0);
    TrackWeights weights;
    for (int j = 0; j < kMusicTrackCount; ++j) {
        weights[j] = (1 - b) * fadeFrom_[j] + (j == fadeTarget_ ? b : 0.0);
    }
    return weights;
}

// Only the chosen track can report a kick, so a theme that is fading out doesn't trigger the pump.
void FlightAudio::compose(const std::vector<ScoreVoice>& voices, double time, double intensity,
                          int track, bool chosen, bool& kicked) {
    for (const ScoreVoice& voice : voices) {
        emit(voice, time, intensity, track);
        if (chosen && voice.kind == "kick") kicked = true;
    }
}

// Composes one sixteenth: latch the state, choose the track, move the tempo, emit the voices, then
// advance the grid.
void FlightAudio::scheduleStep(const ScoreState& sample, bool sustainedDanger) {
    const int s = step_;
    const double T = nextBeat_;

    // Latch: the feel on beats, the form on bar starts.
    const bool wasIncoming = arrangement_.incoming;
    // Four steps make a beat and sixteen a bar. Changes wait for these points so that the music
    // doesn't turn in mid-phrase.
    if (wrapIndex(s, 4) == 0) {
        // Read before danger is overwritten below, so beats inside a bar keep the tension set at
        // its start.
        const bool latchedTension = arrangement_.tension.value_or(arrangement_.danger);
        arrangement_.pressure = sample.pressure;
        arrangement_.transition = sample.transition;
        arrangement_.choosing = sample.choosing;
        arrangement_.combo = sample.combo;
        arrangement_.action = sample.action;
        arrangement_.progress = sample.progress;
        arrangement_.dying = sample.dying;
        arrangement_.danger = sustainedDanger;
        arrangement_.direction = ScoreDirection::starlight;
        if (wrapIndex(s, 16) == 0) {
            arrangement_.sector = sample.sector;
            arrangement_.boss = sample.boss;
            arrangement_.overdrive = sample.overdrive;
            arrangement_.variant = sample.variant;
            arrangement_.incoming = sample.incoming;
            arrangement_.tension = sustainedDanger;
        } else {
            arrangement_.tension = latchedTension;
        }
    }
    const ScoreState& a = arrangement_;

    // Track: the boss theme while a boss is near; otherwise the regular rotation, which moves
    // on at a bar start after 32 bars so the new theme starts with its bar.
    if (!(a.boss || a.overdrive || a.incoming || a.choosing || a.transition || a.dying)) {
        // 512 steps are 32 bars of 16. Steps under a boss, in the workshop or while dying aren't
        // counted, so a theme gets its full share of regular play.
        if (wrapIndex(s, 16) == 0 && regularSteps_ >= 512) {
            regularIndex_ = wrapIndex(regularIndex_ + 1, 4);
            regularSteps_ = 0;
        }
        ++regularSteps_;
    }
    const bool bossTrack = a.boss || a.overdrive || a.incoming;
    const int track = bossTrack ? 4 : regularIndex_;
    const double crossfade = bossTrack ? 1.1 : 2.4;

    if (track != fadeTarget_) {
        // Taken before the fade fields change, since it reads them. Starting from the present mix
        // lets a fade interrupt another without a jump.
        fadeFrom_ = trackWeights(T);
        fadeTarget_ = track;
        fadeStart_ = T;
        fadeDuration_ = crossfade;
        send(FadeCommand{track, T, crossfade});
    }

    ScoreState working = a;
    working.direction = *directionOf(track);

    const double target = working.bpm();
    // Normally the tempo moves at most 1.2 bpm per step, so 120 to 132 takes ten. While dying it
    // drops over 1.1 s to 0.35 of its start, 120 to 42, and the first step afterwards jumps
    // straight back to the target.
    if (!dyingSince_) {
        if (collapsed_)
            bpm_ = target;
        else
            bpm_ = bpm_ <= 0 ? target : bpm_ + std::clamp(target - bpm_, -1.2, 1.2);
    } else {
        if (!collapsed_) collapseFrom_ = bpm_ > 0 ? bpm_ : target;
        const double u = (T - *dyingSince_) / 1.1;
        bpm_ = u >= 0 ? collapseFrom_ * std::max(0.35, 1 - 0.65 * std::min(u, 1.0)) : collapseFrom_;
    }
    collapsed_ = dyingSince_.has_value();

    const double intensity = working.intensity();
    const int tier = working.tier();
    bool kicked = false;
    if (!muted_) {
        const TrackWeights weights = trackWeights(T);
        for (int j = 0; j < kMusicTrackCount; ++j) {
            const bool chosen = j == track;
            // Tracks still fading out are composed too, until their weight is negligible;
            // otherwise they would stop dead at the change.
            if (!chosen && !(weights[j] > 0.0001)) continue;
            ScoreState voiceState = working;
            voiceState.direction = *directionOf(j);
            Score::arrange(s, voiceState, voices_);
            compose(voices_, T, intensity, j, chosen, kicked);
            // The drop plays on the bar where the boss's approach ends and the fight begins.
            if (chosen && wasIncoming && !a.incoming && a.boss)
                compose(Score::drop(working), T, intensity, j, true, kicked);
        }
    }

    // Waits for a beat, and stays pending while muted. Track -1 keeps it out of the crossfade.
    if (stinger_ && wrapIndex(s, 4) == 0 && !muted_) {
        for (const ScoreVoice& voice : Score::stinger(*stinger_, working))
            emit(voice, T, intensity, -1);
        stinger_.reset();
    }

    // Pumps follow the kick. A fall from tier 2 or more to 1 or less sends one even without a
    // kick, so that the mixer learns of the lower tier.
    if (kicked || (tier <= 1 && pumpTier_ >= 2)) send(PumpCommand{tier, T});
    pumpTier_ = tier;

    beats_.push_back(Beat{T, intensity, tier, kicked});
    // A quarter of a beat: 0.125 s at 120 bpm. The tempo must stay above zero, or the grid
    // couldn't advance properly.
    nextBeat_ = T + 60 / bpm_ * 0.25;
    step_ = step_ == std::numeric_limits<int>::max() ? 0 : step_ + 1;
}

}  // namespace skerryvale::audio
