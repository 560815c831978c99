// The mixer's render cost on a busy mix: every voice slot in use, the reverb and echo fed, the
// drive and pump buses busy. Figures are shares of one core against the audio's own duration
// (render time / buffer duration), measured in the run; a bare oscillator-and-filter loop over
// the same voice-samples is the reference that shows how far the mixer is from the minimum.
//
//   coreShare    render time per second of audio (target <= 0.03)
//   worstShare   the slowest 256-frame buffer against its 5.3 ms deadline (target <= 0.20);
//                p99Share and p999Share the slowest of every 100 and 1000
//   ratio        the busy mix over the reference loop, timed turn about in one benchmark

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "audio/AudioDSP.h"

namespace {

using namespace skerryvale::audio;

constexpr double rate = 48000;

// A typical crowded moment: doubled leads and chords on the send, driven bass, pumped stabs,
// filtered noise drums, and battle cues, all on long notes so every slot stays busy.
SynthNote busyNote(int i, double length) {
    SynthNote n;
    n.duration = n.sweep = length;
    n.volume = 0.01;
    n.attack = 0.004;
    n.frequency = 110.0 * (1 + i % 12);
    n.endFrequency = n.frequency * 0.7;
    n.filter = ToneFilter::lowpass;
    n.cutoff = 3000;
    n.endCutoff = 400;
    n.q = 0.55;
    n.pan = (i % 9 - 4) / 4.0;
    switch (i % 6) {
        case 0:
            n.music = n.doubles = n.send = true;
            n.wave = Waveform::sawtooth;
            n.track = 0;
            break;
        case 1:
            n.music = n.drive = true;
            n.wave = Waveform::square;
            n.track = 1;
            break;
        case 2:
            n.music = n.pump = true;
            n.wave = Waveform::triangle;
            n.track = 0;
            break;
        case 3:
            n.music = n.send = true;
            n.noise = true;
            n.filter = ToneFilter::bandpass;
            n.q = 2;
            n.track = -1;
            break;
        case 4:
            n.wave = Waveform::sine;
            n.filter = ToneFilter::none;
            break;  // a cue layer
        default:
            n.noise = true;
            n.filter = ToneFilter::highpass;
            break;  // a noise cue layer
    }
    return n;
}

// Renders the first 1.8 s, past the reverb's length, so what is timed is the steady state
// (the reverb skips the blocks of silence it still holds at the start).
double warmUp(AudioDSP& dsp, int frames) {
    std::vector<float> l(static_cast<std::size_t>(frames)), r(l.size());
    double now = 0;
    for (; now < 1.8; now += frames / rate) dsp.render(l.data(), r.data(), frames, now);
    return now;
}

void fill(AudioDSP& dsp, double now, double length, int voices = AudioDSP::maxVoices) {
    CommandInbox::Batch batch = dsp.batch();
    for (int i = 0; i < voices; ++i) {
        batch.add(NoteCommand{busyNote(i, length), now});
    }
    batch.add(FadeCommand{1, now, 2.0});
    batch.add(MuffleCommand{1100, 0.09});
    batch.add(PumpCommand{3, now});
}

void BM_RenderBusyMix(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    AudioDSP dsp(rate);
    fill(dsp, 0, 3600, static_cast<int>(state.range(1)));
    std::vector<float> l(frames), r(frames);
    double now = warmUp(dsp, frames);
    for (auto _ : state) {
        dsp.render(l.data(), r.data(), frames, now);
        now += frames / rate;
        benchmark::DoNotOptimize(l.data());
    }
    state.counters["voices"] = static_cast<double>(dsp.voiceCount());
    state.counters["coreShare"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * frames / rate,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// {frames per buffer, sounding voices}
BENCHMARK(BM_RenderBusyMix)
    ->Args({64, 254})
    ->Args({256, 254})
    ->Args({1024, 254})
    ->Args({256, 128})
    ->Args({256, 64})
    ->Args({256, 0});

// Buffers timed one by one, with the mix turning over: every 40 buffers (0.2 s) all voices end
// and a full inbox of new ones arrives, as in the busiest stretch of a boss fight.
void BM_WorstBuffer(benchmark::State& state) {
    constexpr int frames = 256;
    const double deadline = frames / rate;
    AudioDSP dsp(rate);
    std::vector<float> l(frames), r(frames);
    double now = 0;
    double worst = 0;
    double total = 0;
    long buffers = 0;
    std::vector<double> took;
    took.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        if (buffers % 40 == 0) fill(dsp, now, 40 * deadline - 0.001);
        auto start = std::chrono::steady_clock::now();
        dsp.render(l.data(), r.data(), frames, now);
        const std::chrono::duration<double> one = std::chrono::steady_clock::now() - start;
        worst = std::max(worst, one.count());
        total += one.count();
        took.push_back(one.count());
        ++buffers;
        now += deadline;
        benchmark::DoNotOptimize(l.data());
    }
    state.counters["worstShare"] = worst / deadline;
    state.counters["meanShare"] = total / static_cast<double>(buffers) / deadline;
    // On a shared machine the single worst buffer is mostly the scheduler's; the slowest of
    // every hundred and every thousand buffers tell more about the code.
    std::sort(took.begin(), took.end());
    auto share = [&](double q) {
        const auto i = static_cast<std::size_t>(q * static_cast<double>(took.size() - 1));
        return took[i] / deadline;
    };
    if (!took.empty()) {
        state.counters["p99Share"] = share(0.99);
        state.counters["p999Share"] = share(0.999);
    }
}
BENCHMARK(BM_WorstBuffer)->Iterations(4000);

// The reverb alone, fed with noise on both channels (the fixed cost of a busy send), in blocks
// of one control interval as the mixer feeds it.
void BM_ReverbFed(benchmark::State& state) {
    FlightReverb reverb(rate);
    std::vector<StereoFloat> in(48000), out(AudioDSP::controlInterval);
    for (std::size_t i = 0; i < in.size(); ++i) {
        in[i] = {static_cast<float>(std::sin(0.37 * i) * 0.1),
                 static_cast<float>(std::cos(0.23 * i) * 0.1)};
    }
    std::size_t at = 0;
    for (auto _ : state) {
        reverb.processBlock(in.data() + at, out.data(), AudioDSP::controlInterval);
        at = (at + AudioDSP::controlInterval) % in.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["coreShare"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * AudioDSP::controlInterval / rate,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReverbFed);

// The reference: per voice-sample only a table oscillator and one filter section, the least a
// subtractive voice can do.
struct ReferenceVoices {
    static constexpr int voices = static_cast<int>(AudioDSP::maxVoices);
    std::vector<double> sine = std::vector<double>(4097);
    std::vector<double> phase = std::vector<double>(voices, 0.0);
    std::vector<double> z1 = std::vector<double>(voices, 0.0);
    std::vector<double> z2 = std::vector<double>(voices, 0.0);
    std::vector<double> out;
    Biquad f = Biquad::lowpass(2000, 1.0, rate);

    explicit ReferenceVoices(int frames) : out(static_cast<std::size_t>(frames)) {
        for (int k = 0; k <= 4096; ++k) sine[k] = std::sin(2 * std::numbers::pi * k / 4096);
    }

    void render() {
        const int frames = static_cast<int>(out.size());
        std::fill(out.begin(), out.end(), 0.0);
        for (int v = 0; v < voices; ++v) {
            double p = phase[v], a = z1[v], b = z2[v];
            const double dp = (110.0 + v) / rate;
            for (int k = 0; k < frames; ++k) {
                double j = p * 4096;
                int i = static_cast<int>(j);
                double s = sine[i] + (j - i) * (sine[i + 1] - sine[i]);
                p += dp;
                if (p >= 1) p -= 1;
                double y = f.b0 * s + a;
                a = b + f.b1 * s - f.a1 * y;
                b = f.b2 * s - f.a2 * y;
                out[k] += 0.01 * y;
            }
            phase[v] = p;
            z1[v] = a;
            z2[v] = b;
        }
        benchmark::DoNotOptimize(out.data());
    }
};

void BM_ReferenceOscillatorAndFilter(benchmark::State& state) {
    const int frames = 256;
    ReferenceVoices reference(frames);
    for (auto _ : state) reference.render();
    state.counters["coreShare"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * frames / rate,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["perVoiceSample"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * frames * ReferenceVoices::voices,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReferenceOscillatorAndFilter);

// One kind of voice alone in the lanes: 64 voices (16 packs) of a source, filtered (low-pass
// with a swept corner, redesigned every 32 samples) or not, rendered 32 samples at a time
// straight into a bus. Per voice-sample figures show where the floor of each kind lies.
//   perVoiceSample   render time / (voices x samples), in seconds
void BM_LaneKernel(benchmark::State& state) {
    const int source = static_cast<int>(state.range(0));  // noise, 4 shapes, 4 doubled shapes
    const bool filtered = state.range(1) != 0;
    constexpr int voices = 64;
    std::vector<double> sine(4097), noise(96000);
    for (int k = 0; k <= 4096; ++k) sine[k] = std::sin(2 * std::numbers::pi * k / 4096);
    for (std::size_t k = 0; k < noise.size(); ++k) noise[k] = std::sin(0.7 * k) * 0.5;
    const VoiceTables tables{noise.data(), static_cast<std::int64_t>(noise.size()), sine.data()};
    std::vector<SoundingNote> notes;
    notes.reserve(voices);
    for (int i = 0; i < voices; ++i) {
        SynthNote n = busyNote(i, 3600);
        n.noise = source == 0;
        n.wave = static_cast<Waveform>((source + 3) % 4);
        n.doubles = source >= 5;
        n.filter = filtered ? ToneFilter::lowpass : ToneFilter::none;
        notes.emplace_back(n, rate, 0);
    }
    double busLeft[32] = {}, busRight[32] = {};
    const VoiceLanes::Destination to{busLeft, busRight, nullptr, nullptr, 0.5};
    const double factors[4] = {1, 1, 1, 1};
    for (auto _ : state) {
        for (int p = 0; p < voices; p += 4) {
            SoundingNote* lanes[4] = {&notes[p], &notes[p + 1], &notes[p + 2], &notes[p + 3]};
            VoiceLanes::renderInto(lanes, factors, 4, tables, to, 32);
        }
        benchmark::DoNotOptimize(busLeft);
    }
    state.counters["perVoiceSample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * voices * 32,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// {source, filtered}: noise, sine, triangle, sawtooth, square, then the doubled shapes
BENCHMARK(BM_LaneKernel)
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({3, 1})
    ->Args({4, 1})
    ->Args({7, 1})
    ->Args({8, 1});

// The busy mix and the reference taking turns buffer by buffer, so both see the same machine
// (a shared, loaded one gives figures that drift from run to run, their ratio much less).
//   ratio   mix render time / reference time, 254 voices, 256-frame buffers
void BM_MixOverReference(benchmark::State& state) {
    constexpr int frames = 256;
    AudioDSP dsp(rate);
    fill(dsp, 0, 3600);
    ReferenceVoices reference(frames);
    std::vector<float> l(frames), r(frames);
    double now = warmUp(dsp, frames);
    double mixTime = 0;
    double referenceTime = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        dsp.render(l.data(), r.data(), frames, now);
        auto middle = std::chrono::steady_clock::now();
        reference.render();
        auto end = std::chrono::steady_clock::now();
        mixTime += std::chrono::duration<double>(middle - start).count();
        referenceTime += std::chrono::duration<double>(end - middle).count();
        now += frames / rate;
        benchmark::DoNotOptimize(l.data());
    }
    state.counters["ratio"] = mixTime / referenceTime;
    state.counters["mixShare"] =
        mixTime / (static_cast<double>(state.iterations()) * frames / rate);
}
BENCHMARK(BM_MixOverReference);

}  // namespace

BENCHMARK_MAIN();
