// skerryvale-sim: flies one run without a display and prints one JSON object.
//
//   skerryvale-sim [--mode campaign|practice|daily|weekly|customSeed|bossRush] [--seed CODE]
//                  [--sector N] [--seconds S] [--dt S | --jitter SEED]
//                  [--pilot idle|scripted|random] [--record FILE] [--audio-out FILE.wav]
//                  [--trace-digest SECONDS]
//   skerryvale-sim --replay FILE
//   skerryvale-sim campaign|replay|bindings|leaderboard FILE
//
// --record writes the run's replay file as the game would (a run shorter than 15 frames is not
// kept, as in the game); a recorded run ends when its recording closes (the run leaves flight, or
// 18,000 frames). --replay plays a replay file back and prints the same JSON as the recorded run,
// digest included. --audio-out also renders the run's music and cues offline (the game's mixer,
// 48 kHz stereo float WAV) and adds "audioCpuShare": the CPU time of the audio work as a share
// of the sound's duration. --trace-digest prints, before that line, one line
// {"time":T,"digest":"…"} at the first frame that reaches each multiple of SECONDS of simulated
// time, so two builds that part ways show where. The stored-form commands print the file as the
// game would write it again. A file the game would not accept: its reason on standard error and
// exit status 3.
//
// --seed takes any seed code or phrase, read exactly as the game reads a typed code (so 12345
// is hexadecimal); for a campaign it is the campaign's seed. Bad options: one line on standard
// error and exit status 2.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "audio/WavFile.h"
#include "engine/ChallengeSeed.h"
#include "engine/Clock.h"
#include "engine/DecodingError.h"
#include "engine/FlightReplay.h"
#include "engine/StateDigest.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/ReplayFile.h"
#include "platform/system/SystemClocks.h"
#include "platform/text/UnicodeCase.h"
#include "sim/HeadlessRun.h"
#include "sim/RunArguments.h"
#include "sim/RunAudio.h"
#include "storedforms/StoredFormCommands.h"

namespace {

using namespace skerryvale;

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "skerryvale-sim: %s\n", message.c_str());
    std::exit(2);
}

void printResult(const sim::RunResult& r, std::optional<double> audioCpuShare = std::nullopt) {
    std::printf(
        "{\"mode\":\"%s\",\"seed\":\"%s\",\"startSector\":%lld,\"seconds\":%.6f,"
        "\"frames\":%lld,\"phase\":\"%s\",\"sector\":%lld,\"score\":%lld,\"kills\":%lld,"
        "\"creditsSpent\":%lld,\"digest\":\"%016llX\"",
        std::string(rawValue(r.mode)).c_str(), ChallengeSeed::seedCode(r.seed).c_str(),
        static_cast<long long>(r.startSector), r.simulatedSeconds, static_cast<long long>(r.frames),
        sim::phaseName(r.phase), static_cast<long long>(r.sector), static_cast<long long>(r.score),
        static_cast<long long>(r.kills), static_cast<long long>(r.creditsSpent),
        static_cast<unsigned long long>(r.digest));
    if (audioCpuShare) std::printf(",\"audioCpuShare\":%.6f", *audioCpuShare);
    std::printf("}\n");
}

int replayFile(const std::string& file) {
    const platform::FileContents contents =
        platform::readFileBounded(file, FlightReplay::kMaxFileBytes);
    if (contents.status != platform::ReadStatus::ok) {
        std::fprintf(stderr, "skerryvale-sim: %s: %s\n", file.c_str(),
                     contents.status == platform::ReadStatus::missing    ? "no such file"
                     : contents.status == platform::ReadStatus::tooLarge ? "The data is too large"
                                                                         : "cannot be read");
        return tools::kRejectedFileStatus;
    }
    FlightReplay replay;
    try {
        replay = decodeReplay(contents.bytes);
    } catch (const DecodingError& e) {
        std::fprintf(stderr, "skerryvale-sim: %s\n", e.what());
        return tools::kRejectedFileStatus;
    }
    const FixedClock clock(replay.recordedAt);
    const sim::PlaybackResult played = sim::playBack(replay, clock);
    printResult(played.run);
    if (!played.matched) {
        std::fprintf(stderr, "skerryvale-sim: the run left the recording after %lld frames\n",
                     static_cast<long long>(played.run.frames));
        return tools::kRejectedFileStatus;
    }
    return 0;
}

}  // namespace

// An hour of 48 kHz stereo float is 1.4 GB in memory; longer renders are refused.
constexpr double kMaxAudioSeconds = 3600;

int main(int argc, char** argv) {
    const platform::UnicodeCase textCase;
    if (argc >= 2) {
        if (const auto form = tools::storedFormNamed(argv[1])) {
            if (argc != 3) fail("usage: skerryvale-sim " + std::string(argv[1]) + " FILE");
            return tools::printStoredForm(*form, argv[2], std::cout, std::cerr);
        }
        if (std::string_view(argv[1]) == "--replay") {
            if (argc != 3) fail("usage: skerryvale-sim --replay FILE");
            return replayFile(argv[2]);
        }
    }
    sim::RunArguments arguments(textCase);
    sim::RunOptions& options = arguments.options;
    std::optional<std::string> recordFile;
    std::optional<std::string> audioFile;
    std::optional<double> traceInterval;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h") {
            std::printf(
                "usage: skerryvale-sim [--mode MODE] [--seed CODE] [--sector N] [--seconds S]\n"
                "                      [--dt S | --jitter SEED] [--pilot idle|scripted|random]\n"
                "                      [--record FILE] [--audio-out FILE.wav]\n"
                "                      [--trace-digest SECONDS]\n"
                "       skerryvale-sim --replay FILE\n"
                "       skerryvale-sim campaign|replay|bindings|leaderboard FILE\n");
            return 0;
        }
        if (i + 1 >= argc) fail("missing value after " + std::string(option));
        const std::string_view value = argv[++i];
        if (sim::RunArguments::names(option)) {
            if (const auto error = arguments.take(option, value)) fail(*error);
        } else if (option == "--record") {
            if (value.empty()) fail("--record takes a file name");
            recordFile = std::string(value);
            options.record = true;
        } else if (option == "--trace-digest") {
            double seconds = 0;
            if (!sim::parseNumber(value, seconds) || !(seconds > 0)) {
                fail("--trace-digest takes a number of seconds above 0");
            }
            traceInterval = seconds;
        } else if (option == "--audio-out") {
            if (value.empty()) fail("--audio-out takes a file name");
            audioFile = std::string(value);
            options.keepOutboxes = true;
        } else {
            fail("unknown option " + std::string(option));
        }
    }
    if (const auto error = arguments.finish()) fail(*error);
    if (traceInterval && audioFile) fail("--trace-digest and --audio-out exclude each other");
    if (audioFile && options.seconds > kMaxAudioSeconds)
        fail("--audio-out renders at most 3600 seconds");

    const platform::SystemWallClock clock;
    sim::HeadlessRun run(options, clock);
    if (audioFile) {
        const sim::RunAudio sound = sim::flyWithAudio(run);
        if (!audio::writeWav(std::filesystem::path(*audioFile), sound.left, sound.right,
                             sound.rate)) {
            std::fprintf(stderr, "skerryvale-sim: could not write %s\n", audioFile->c_str());
            return 1;
        }
        const double share =
            sound.audioSeconds > 0 ? sound.renderSeconds / sound.audioSeconds : 0.0;
        printResult(run.result(), share);
    } else if (traceInterval) {
        double next = *traceInterval;
        for (bool more = true; more;) {
            more = run.frame();
            if (run.simulatedSeconds() < next) continue;
            std::printf("{\"time\":%.6f,\"digest\":\"%016llX\"}\n", run.simulatedSeconds(),
                        static_cast<unsigned long long>(stateDigest(run.combat())));
            // One line however many marks a frame passes.
            while (next <= run.simulatedSeconds()) next += *traceInterval;
        }
        printResult(run.result());
    } else {
        run.run();
        printResult(run.result());
    }
    if (recordFile) {
        const FlightReplay& recording = *run.recording();
        if (recording.samples.size() < FlightReplay::kMinKeptSamples) {
            std::fprintf(stderr,
                         "skerryvale-sim: a recording of %zu frames is not kept (the game keeps "
                         "15 or more)\n",
                         recording.samples.size());
        } else if (!platform::saveReplayFile(std::filesystem::path(*recordFile), recording)) {
            std::fprintf(stderr, "skerryvale-sim: could not write %s\n", recordFile->c_str());
            return 1;
        }
    }
    return 0;
}
