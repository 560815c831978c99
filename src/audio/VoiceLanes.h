#pragma once

#include "audio/SoundingNote.h"

namespace skerryvale::audio {

// Up to four voices of one kind rendered side by side, one voice per vector lane, over one
// control block. Every lane does exactly the arithmetic of SoundingNote::renderBlock, operation
// for operation and in the same order, so each voice comes out as it would alone; what changes
// is that four filter recursions and oscillators advance in each instruction instead of one.
class VoiceLanes {
public:
    static constexpr int width = 4;
    static constexpr int maxSamples = 32;

    // One block of output, a row of samples per lane.
    struct Block {
        alignas(32) double left[width][maxSamples];
        alignas(32) double right[width][maxSamples];
    };

    // Renders `count` (1 ... maxSamples) samples of `used` (1 ... width) voices of one kind(),
    // each of which soundsThrough(count); `rateFactors` scales each voice's pitch. A voice whose
    // block comes out non-finite is silenced and ended, as when it renders alone. A `used` or
    // a `count` out of those ranges renders nothing and leaves `out` and the voices alone.
    static void render(SoundingNote* const* voices, const double* rateFactors, int used,
                       const VoiceTables& tables, Block& out, int count);

    // Where a pack's voices all go: one bus pair, and a second one (the send) or none, each
    // taking the same weight.
    struct Destination {
        double* left;
        double* right;
        double* sendLeft;  // null: no send
        double* sendRight;
        double weight;
    };

    // As render, but for any `count` of samples (each voice sounding through all of them), and
    // the lanes' samples are summed straight into `to` (`count` samples from where it points):
    // each bus sample gets weight x (the sum of the used lanes' samples). A voice that goes
    // non-finite in one block of maxSamples is left out from there on and ended. A `used` out
    // of 1 ... width or a `count` below 1 renders nothing.
    static void renderInto(SoundingNote* const* voices, const double* rateFactors, int used,
                           const VoiceTables& tables, const Destination& to, int count);

private:
    struct PackState;
    static void gather(PackState& pack, SoundingNote* const* voices, const double* rateFactors,
                       int used);
    // The next `count` (up to maxSamples) samples of the pack, interleaved (sample k of lane l
    // at [k * width + l]).
    static void run(PackState& pack, const VoiceTables& tables, double* left, double* right,
                    int count);
    // Every used voice takes its lane's state back; those in `failures` are silenced.
    static void writeBack(const PackState& pack, int failures);
    // A voice that has gone wrong stops here rather than poisoning the mix.
    static void silence(SoundingNote& voice);
};

}  // namespace skerryvale::audio
