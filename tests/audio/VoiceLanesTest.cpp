/*
 * Compares voices rendered together in vector lanes with the same voices rendered alone. Voices of
 * one kind are packed up to four at a time and each keeps its own state, so the results can be
 * held against a separately built or copied voice that went through the same blocks. The first
 * test covers a varied crowd to the bit, and the others cover a voice that fails, mixing into
 * buses, refused arguments and calls longer than one block. Voices move forward as they render, so
 * each comparison starts from fresh ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "SignalChecks.h"
#include "audio/NoiseGenerator.h"
#include "audio/VoiceLanes.h"

namespace skerryvale::audio {
namespace {

constexpr double rate = 48000;

struct Tables {
    std::vector<double> sine = testing::sineTable();
    std::vector<double> noise;
    Tables() {
        // The seed is fixed, so each Tables object holds the same noise. The exact comparison
        // relies on this, since the two passes build their own tables.
        NoiseGenerator generator(7420721u);
        noise.resize(96000);
        for (double& v : noise) v = generator.next();
    }
    // These are pointers into the vectors, valid only while this object lives.
    VoiceTables tables() const { return {noise.data(), 96000, sine.data()}; }
};

// A crowd of every source and filter, with attacks, holds and their step down, pitch and corner
// sweeps, the increment limit, tape-slowed pitch, and starts and ends that fall inside blocks.
struct Voice {
    SoundingNote note;
    // Handed over with each block instead of being stored in the note, so the lanes need one
    // factor per voice.
    double rateFactor;
};

// Builds 9 x 4 x 5 = 180 voices: one noise source and each of the four waveforms single and
// doubled, through each filter setting, in five copies that differ in timing, pitch and pan.
std::vector<Voice> crowd() {
    const Waveform waves[] = {Waveform::sine, Waveform::triangle, Waveform::sawtooth,
                              Waveform::square};
    const ToneFilter filters[] = {ToneFilter::none, ToneFilter::lowpass, ToneFilter::highpass,
                                  ToneFilter::bandpass};
    std::vector<Voice> voices;
    int i = 0;
    for (int source = 0; source < 9; ++source) {
        for (ToneFilter filter : filters) {
            for (int copy = 0; copy < 5; ++copy, ++i) {
                SynthNote n;
                n.noise = source == 0;
                // Sources 1 to 4 give sine, triangle, sawtooth and square, and 5 to 8 repeat that
                // order for the doubled voices. For the noise source the result is square.
                n.wave = waves[(source + 3) % 4];
                n.doubles = source >= 5;
                n.frequency = copy == 4 ? 21000.0 : 97.0 * (1 + (i % 13));  // 21 kHz: the limit
                n.endFrequency = copy % 2 == 0 ? n.frequency * 0.5 : n.frequency;
                n.sweep = 0.003 * (1 + copy);
                // From 1440 to about 3550 samples. The run below covers 3014, so the three shorter
                // copies end inside it and the two longer ones are still sounding when it stops.
                n.duration = 0.03 + 0.011 * copy;
                n.volume = 0.2;
                n.attack = 0.0005 * (1 + copy);
                // Both holds outlast their attacks (for copy 1, 240 samples against 48), so the
                // step down to the hold level does take place. The other copies go straight from
                // attack to decay.
                n.hold = copy == 1 || copy == 3 ? 0.004 + 0.001 * copy : 0;
                n.holdLevel = 0.5;
                n.filter = filter;
                n.cutoff = 4000;
                // Copy 2 keeps its corner still, so a fixed filter and a moving one are both
                // covered.
                n.endCutoff = copy == 2 ? 4000 : 300;
                n.q = filter == ToneFilter::bandpass ? 3.0 : 2.5;
                n.pan = (copy - 2) / 2.5;
                // The start offsets run from 0 to 30 samples, so voices of one kind begin at
                // different points of the first block.
                voices.push_back(
                    {SoundingNote(n, rate, 7 * copy + (i % 3)), copy == 3 ? 0.6 : 1.0});
            }
        }
    }
    return voices;
}

// Renders every voice over the same sequence of blocks, alone or (where it sounds through the
// block) four of a kind at a time; returns each voice's samples, left then right.
std::vector<std::vector<double>> renderAll(std::vector<Voice> voices, bool inLanes) {
    Tables tables;
    // The seven sizes add up to 142, so block edges drift against the 32-sample filter updates.
    // The loop stops at the first total of 3000 or more: 21 rounds make 2982, and another 32 make
    // 3014.
    const int blockSizes[] = {32, 13, 32, 5, 27, 1, 32};
    std::vector<std::vector<double>> out(voices.size());
    VoiceLanes::Block block;
    double left[32], right[32];
    int b = 0;
    for (int done = 0; done < 3000; ++b) {
        const int n = blockSizes[b % 7];
        std::vector<std::vector<std::size_t>> packs(SoundingNote::kindCount);
        std::vector<const double*> from(voices.size() * 2, nullptr);
        for (std::size_t v = 0; v < voices.size(); ++v) {
            SoundingNote& note = voices[v].note;
            // Only voices that sound for the whole block may share lanes. One that starts, ends or
            // is silent within it is rendered alone, so a voice can change between the two paths
            // from block to block and its state has to carry over.
            if (inLanes && note.soundsThrough(n)) {
                // Voices of one kind are collected together, because the lanes of a pack run the
                // same operations.
                packs[static_cast<std::size_t>(note.kind())].push_back(v);
                continue;
            }
            note.renderBlock(tables.tables(), voices[v].rateFactor, left, right, n);
            out[v].insert(out[v].end(), left, left + n);
            out[v].insert(out[v].end(), right, right + n);
        }
        for (const auto& kind : packs) {
            for (std::size_t first = 0; first < kind.size(); first += VoiceLanes::width) {
                SoundingNote* lanes[VoiceLanes::width];
                double factors[VoiceLanes::width];
                // The last pack of a kind may be partly filled: ten voices give packs of 4, 4 and
                // 2.
                const int used =
                    static_cast<int>(std::min<std::size_t>(VoiceLanes::width, kind.size() - first));
                for (int l = 0; l < used; ++l) {
                    // The pointers lead to the voices themselves, so the lanes advance the same
                    // notes that a later block may render alone. The vector is not resized
                    // meanwhile, so they stay valid.
                    lanes[l] = &voices[kind[first + l]].note;
                    factors[l] = voices[kind[first + l]].rateFactor;
                }
                VoiceLanes::render(lanes, factors, used, tables.tables(), block, n);
                for (int l = 0; l < used; ++l) {
                    std::vector<double>& o = out[kind[first + l]];
                    // The block is used again for the next pack, so its samples are copied out at
                    // once.
                    o.insert(o.end(), block.left[l], block.left[l] + n);
                    o.insert(o.end(), block.right[l], block.right[l] + n);
                }
            }
        }
        done += n;
    }
    return out;
}

// The lanes do each voice's own operations in its own order, so the tolerance is zero: every
// sample equals the voice rendered alone, to the bit.
TEST(VoiceLanes, EveryVoiceMatchesItsRenderAloneExactly) {
    const std::vector<Voice> voices = crowd();
    const auto alone = renderAll(voices, false);
    const auto lanes = renderAll(voices, true);
    ASSERT_EQ(alone.size(), lanes.size());
    for (std::size_t v = 0; v < voices.size(); ++v) {
        ASSERT_EQ(alone[v].size(), lanes[v].size());
        // Differences are counted and reported once per voice, not once per sample. A NaN also
        // counts, because it compares unequal even to itself.
        int differing = 0;
        double audible = 0;
        for (std::size_t k = 0; k < alone[v].size(); ++k) {
            differing += alone[v][k] != lanes[v][k] ? 1 : 0;
            audible = std::max(audible, std::abs(alone[v][k]));
        }
        EXPECT_EQ(differing, 0) << "voice " << v;
        EXPECT_GT(audible, 1e-3) << "voice " << v;  // a silent voice would prove nothing
    }
}

TEST(VoiceLanes, ANonFiniteVoiceFallsSilentAndEndsWhileItsNeighboursPlayOn) {
    Tables tables;
    SynthNote good;
    good.wave = Waveform::triangle;
    good.frequency = good.endFrequency = 440;
    good.duration = 1;
    good.volume = 0.5;
    good.attack = 0.001;
    SynthNote bad = good;
    // One bad number is enough, as it spreads through each product and sum it enters.
    bad.volume = NAN;  // never reaches the mixer (see playable), but a voice must still hold

    SoundingNote alone(good, rate, 0);
    double expectedLeft[32], expectedRight[32];
    alone.renderBlock(tables.tables(), 1.0, expectedLeft, expectedRight, 32);

    // The bad voice sits between two good ones, so a leak to either side would show. Both
    // neighbours play the same note as `alone`, so one expected block serves for the two.
    SoundingNote first(good, rate, 0), broken(bad, rate, 0), last(good, rate, 0);
    SoundingNote* lanes[] = {&first, &broken, &last};
    const double factors[] = {1, 1, 1};
    VoiceLanes::Block block;
    VoiceLanes::render(lanes, factors, 3, tables.tables(), block, 32);
    EXPECT_TRUE(broken.finished());
    EXPECT_FALSE(first.finished());
    EXPECT_FALSE(last.finished());
    for (int k = 0; k < 32; ++k) {
        EXPECT_EQ(block.left[1][k], 0.0);
        EXPECT_EQ(block.right[1][k], 0.0);
        // One neighbour is checked on the left and the other on the right.
        EXPECT_EQ(block.left[0][k], expectedLeft[k]);
        EXPECT_EQ(block.right[2][k], expectedRight[k]);
    }
}

TEST(VoiceLanes, APackSumsItsVoicesStraightIntoItsBuses) {
    // Each bus sample gets weight x (the sum of the used lanes), and the send the same; the lanes
    // past `used` and a voice that goes non-finite add nothing; the bus keeps what it had.
    Tables tables;
    auto note = [](double hz, double pan, double volume) {
        SynthNote n;
        n.wave = Waveform::sawtooth;
        n.frequency = n.endFrequency = hz;
        n.duration = 1;
        n.volume = volume;
        n.attack = 0.0002;  // 9 samples
        n.pan = pan;
        n.filter = ToneFilter::lowpass;
        n.cutoff = 3000;
        n.endCutoff = 500;
        n.q = 1;
        return n;
    };
    struct Case {
        int used;
        bool send;
        double weight;
        int broken;  // lane whose voice goes non-finite, or -1
    };
    // The rows cover each number of used lanes, with and without a send, and a broken voice both
    // in the first lane and further in.
    const Case cases[] = {{1, false, 1.0, -1}, {2, true, 0.5, -1}, {3, false, 0.25, -1},
                          {4, true, 0.7, -1},  {4, false, 1.0, 2}, {3, true, 0.5, 0}};
    for (const Case& c : cases) {
        // The label joins two numbers: 402 means four lanes with lane 2 broken, and 99 means one
        // lane with none broken.
        SCOPED_TRACE(c.used * 100 + c.broken);
        std::vector<SoundingNote> alone, packed;
        for (int l = 0; l < c.used; ++l) {
            // Each lane has its own pitch and pan, so a lane that was dropped or counted twice
            // would change the sum on both sides.
            const SynthNote n = note(220.0 * (l + 1), l * 0.4 - 0.6, l == c.broken ? NAN : 0.3);
            alone.emplace_back(n, rate, 0);
            packed.emplace_back(n, rate, 0);
        }
        double busLeft[32], busRight[32], sendLeft[32], sendRight[32];
        // The buses start from non-zero values, so overwriting them would differ from adding to
        // them. Left and right start differently, so swapping them would show as well.
        std::fill_n(busLeft, 32, 0.125);
        std::fill_n(busRight, 32, -0.25);
        std::fill_n(sendLeft, 32, 0.0);
        std::fill_n(sendRight, 32, 0.0);
        double expectedLeft[32], expectedRight[32];
        std::fill_n(expectedLeft, 32, 0.0);
        std::fill_n(expectedRight, 32, 0.0);
        for (int l = 0; l < c.used; ++l) {
            // The broken voice is left out of the expected sum: it should contribute plain
            // silence, not spoil the bus for the rest.
            if (l == c.broken) continue;
            double left[32], right[32];
            alone[static_cast<std::size_t>(l)].renderBlock(tables.tables(), 1.0, left, right, 32);
            for (int k = 0; k < 32; ++k) {
                expectedLeft[k] += left[k];
                expectedRight[k] += right[k];
            }
        }
        SoundingNote* lanes[VoiceLanes::width];
        const double factors[VoiceLanes::width] = {1, 1, 1, 1};
        // Only the used entries are filled, so the remaining pointers are unset and must not be
        // followed.
        for (int l = 0; l < c.used; ++l) lanes[l] = &packed[static_cast<std::size_t>(l)];
        // Null send pointers mean that the pack has no send.
        const VoiceLanes::Destination to{busLeft, busRight, c.send ? sendLeft : nullptr,
                                         c.send ? sendRight : nullptr, c.weight};
        VoiceLanes::renderInto(lanes, factors, c.used, tables.tables(), to, 32);
        double loudest = 0;
        for (int k = 0; k < 32; ++k) {
            // Close and not exact, because adding the lanes and applying the weight in another
            // order can round differently.
            ASSERT_NEAR(busLeft[k], 0.125 + c.weight * expectedLeft[k], 1e-12) << k;
            ASSERT_NEAR(busRight[k], -0.25 + c.weight * expectedRight[k], 1e-12) << k;
            ASSERT_NEAR(sendLeft[k], c.send ? c.weight * expectedLeft[k] : 0.0, 1e-12) << k;
            ASSERT_NEAR(sendRight[k], c.send ? c.weight * expectedRight[k] : 0.0, 1e-12) << k;
            loudest = std::max(loudest, std::abs(expectedLeft[k]));
        }
        EXPECT_GT(loudest, 0.01);  // a silent bus would prove nothing
        for (int l = 0; l < c.used; ++l) {
            // After 32 of 48000 samples no healthy voice can be over, so only the broken one may
            // report it.
            EXPECT_EQ(packed[static_cast<std::size_t>(l)].finished(), l == c.broken) << l;
        }
    }
}

// Pitch and filter corner both move during the note, so samples taken from the wrong moment would
// have different values. The pitch falls by an octave over 24000 samples.
SynthNote sweptSaw(double hz, double pan) {
    SynthNote n;
    n.wave = Waveform::sawtooth;
    n.frequency = hz;
    n.endFrequency = hz / 2;
    n.sweep = 0.5;
    n.duration = 1;
    n.volume = 0.3;
    n.attack = 0.0002;
    n.pan = pan;
    n.filter = ToneFilter::lowpass;
    n.cutoff = 3000;
    n.endCutoff = 500;
    n.q = 1;
    return n;
}

TEST(VoiceLanes, APackOutsideItsBoundsRendersNothing) {
    // Five voices on hand, so that a `used` of 5 could reach one past the lanes.
    struct Case {
        bool into;  // renderInto, else render
        int used;
        int count;
    };
    // Zero, negative and too large values are tried for both calls. The upper limit on the count
    // is tested only for render, which fills a block of fixed size; renderInto takes longer
    // counts, as the next test shows.
    const Case cases[] = {{false, 0, 32}, {false, -1, 32},  {false, 5, 32}, {false, 2, 0},
                          {false, 2, 33}, {false, 2, 4096}, {true, 0, 32},  {true, -3, 32},
                          {true, 5, 32},  {true, 2, 0},     {true, 2, -7}};
    Tables tables;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.into ? "into " : "") << c.used << ", " << c.count);
        std::vector<SoundingNote> voices;
        for (int l = 0; l < 5; ++l) voices.emplace_back(sweptSaw(220.0 * (l + 1), 0.0), rate, 0);
        SoundingNote* lanes[5];
        // The pointers are taken after all five voices are in place, since a growing vector could
        // move them.
        for (int l = 0; l < 5; ++l) lanes[l] = &voices[static_cast<std::size_t>(l)];
        const double factors[5] = {1, 1, 1, 1, 1};
        VoiceLanes::Block block;
        for (int l = 0; l < VoiceLanes::width; ++l) {
            // The block is filled with a marker value, so that even a write of silence would be
            // noticed.
            std::fill_n(block.left[l], VoiceLanes::maxSamples, 0.5);
            std::fill_n(block.right[l], VoiceLanes::maxSamples, 0.5);
        }
        std::vector<double> busLeft(64, 0.125), busRight(64, 0.125);
        const VoiceLanes::Destination to{busLeft.data(), busRight.data(), nullptr, nullptr, 1.0};
        if (c.into) {
            VoiceLanes::renderInto(lanes, factors, c.used, tables.tables(), to, c.count);
        } else {
            VoiceLanes::render(lanes, factors, c.used, tables.tables(), block, c.count);
        }
        for (int l = 0; l < VoiceLanes::width; ++l) {
            for (int k = 0; k < VoiceLanes::maxSamples; ++k) {
                ASSERT_EQ(block.left[l][k], 0.5);
                ASSERT_EQ(block.right[l][k], 0.5);
            }
        }
        for (std::size_t k = 0; k < busLeft.size(); ++k) {
            ASSERT_EQ(busLeft[k], 0.125);
            ASSERT_EQ(busRight[k], 0.125);
        }
        // Position 0 means that a refused call did not move its voices either, so they can still
        // be rendered from their start.
        for (const SoundingNote& v : voices) EXPECT_EQ(v.sample(), 0);
    }
}

TEST(VoiceLanes, ALongPackLandsEachBlockWhereItsSamplesGo) {
    // 100 samples in one call (three whole blocks and four samples) put the same values in the
    // same places as calls of 32, 32, 32 and 4 samples, each from where the last one ended; the
    // send gets the same as the bus.
    Tables tables;
    auto voicesFor = [] {
        std::vector<SoundingNote> voices;
        for (int l = 0; l < 3; ++l) {
            voices.emplace_back(sweptSaw(180.0 * (l + 1), 0.5 * l - 0.5), rate, 0);
        }
        return voices;
    };
    const double factors[VoiceLanes::width] = {1, 1, 1, 1};
    struct Buses {
        std::vector<double> left = std::vector<double>(100, 0.0),
                            right = std::vector<double>(100, 0.0),
                            sendLeft = std::vector<double>(100, 0.0),
                            sendRight = std::vector<double>(100, 0.0);
        // Moves all four pointers on by k samples, because a destination marks where the next
        // sample goes and keeps no position itself.
        VoiceLanes::Destination from(int k) {
            return {left.data() + k, right.data() + k, sendLeft.data() + k, sendRight.data() + k,
                    0.75};
        }
    };
    // Used as a temporary in the calls below: the list of pointers lives until the call returns,
    // while the voices it points to belong to the caller and keep their progress.
    auto pointersTo = [](std::vector<SoundingNote>& voices) {
        std::vector<SoundingNote*> lanes;
        for (SoundingNote& v : voices) lanes.push_back(&v);
        return lanes;
    };

    std::vector<SoundingNote> wholeVoices = voicesFor();
    Buses whole;
    VoiceLanes::renderInto(pointersTo(wholeVoices).data(), factors, 3, tables.tables(),
                           whole.from(0), 100);

    std::vector<SoundingNote> pieceVoices = voicesFor();
    Buses pieces;
    // k takes the values 0, 32, 64 and 96, and the last piece has min(32, 4) = 4 samples. The
    // voices are not rebuilt in between, so each piece goes on from the state the previous one
    // left.
    for (int k = 0; k < 100; k += 32) {
        VoiceLanes::renderInto(pointersTo(pieceVoices).data(), factors, 3, tables.tables(),
                               pieces.from(k), std::min(32, 100 - k));
    }

    double loudest = 0;
    for (std::size_t k = 0; k < 100; ++k) {
        // Exact equality is expected, since both ways run the same operations over the same
        // division into blocks.
        ASSERT_EQ(whole.left[k], pieces.left[k]) << k;
        ASSERT_EQ(whole.right[k], pieces.right[k]) << k;
        // Bus and send both start at zero and receive the same weighted sum, so they match to the
        // bit.
        ASSERT_EQ(whole.sendLeft[k], whole.left[k]) << k;
        ASSERT_EQ(whole.sendRight[k], whole.right[k]) << k;
        loudest = std::max(loudest, std::abs(whole.left[k]));
    }
    EXPECT_GT(std::abs(whole.left[99]), 0.0);  // the last four samples arrived
    EXPECT_GT(loudest, 0.01);
    for (std::size_t l = 0; l < 3; ++l) {
        // Both sets have moved on by all 100 samples, so a further call would continue from the
        // same place in either.
        EXPECT_EQ(wholeVoices[l].sample(), 100);
        EXPECT_EQ(pieceVoices[l].sample(), 100);
    }
}

}  // namespace
}  // namespace skerryvale::audio
