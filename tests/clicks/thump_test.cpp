// Thumps in generated music: a damped low-frequency pulse with a click at its onset found whole and
// taken out with the music under it kept, where interpolating its span loses that music; pulses
// on a bass line found and the bass line alone not; a kick drum and a plosive left alone; the same
// findings however the range is split; the removal writing its span alone and leaving music
// without a thump as it was; the thump told in the other channel at a third of its size; and the
// pieces: the low band's filter and the quick look at the blocks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "detect/ar_interpolation.h"
#include "detect/block_pulse.h"
#include "detect/low_band.h"
#include "detect/low_band_blocks.h"
#include "detect/thump_finder.h"
#include "detect/thump_removal.h"
#include "support/seeded_random.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"
#include "tool_run.h"
#include "tools/clicks/channel_completion.h"
#include "tools/clicks/defect_scan.h"
#include "tools/clicks/interpolated_mending.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kRate = 44100;

// A chord whose partials sway in pitch (5 Hz vibrato) over a faint noise, at about 1,500 RMS:
// music that no model carries across 30 ms.
std::vector<double> Music(size_t length, uint64_t seed) {
    SeededRandom random(seed);
    struct Partial {
        double hertz, amplitude, phase;
    };
    const Partial partials[] = {{220, 1200, 0.1}, {277.2, 900, 1.3}, {329.6, 800, 2.2},
                                {440, 500, 0.7},  {1318, 250, 1.9},  {2637, 120, 0.4}};
    std::vector<double> x(length);
    for (size_t n = 0; n < length; ++n) {
        const double t = static_cast<double>(n) / kRate;
        double sum = 10 * random.Normal();
        for (const Partial& p : partials) {
            const double sway = 0.01 * p.hertz / 5 * std::sin(2 * kPi * 5 * t + p.phase);
            sum += p.amplitude * std::sin(2 * kPi * p.hertz * t + 2 * kPi * sway + p.phase);
        }
        x[n] = sum;
    }
    return x;
}

struct Thump {
    int64_t onset;
    int32_t length;  // to where its envelope has fallen to 1 %
    double hertz;
    double amplitude;
};

// A damped oscillation with a click of six samples at its onset.
void AddThump(std::vector<double>& x, const Thump& thump) {
    const double decay = thump.length / std::log(100.0);
    for (int64_t t = 0; t < thump.length; ++t) {
        const double s = static_cast<double>(t);
        double v = std::exp(-s / decay) * std::sin(2 * kPi * thump.hertz * s / kRate + 0.8);
        if (t < 6) {
            v += (t % 2 == 0 ? 0.6 : -0.4) * std::exp(-s / 3);
        }
        x[static_cast<size_t>(thump.onset + t)] += thump.amplitude * v;
    }
}

std::vector<float> Rounded(const std::vector<double>& x) {
    std::vector<float> out(x.size());
    for (size_t n = 0; n < x.size(); ++n) {
        out[n] = static_cast<float>(std::round(x[n]));
    }
    return out;
}

std::vector<detect::ChannelClick> Find(const std::vector<float>& x, int64_t from, int64_t to) {
    const detect::SampleView view{x.data(), 0, 0, static_cast<int64_t>(x.size())};
    return detect::FindThumps(view, from, to);
}

// FindThumps given only the samples it may read.
std::vector<detect::ChannelClick> FindWithin(const std::vector<float>& x, int64_t from,
                                             int64_t to) {
    const int64_t begin = std::max<int64_t>(0, from - detect::kThumpReach);
    const int64_t end = std::min(static_cast<int64_t>(x.size()), to + detect::kThumpReach);
    const std::vector<float> held(x.begin() + begin, x.begin() + end);
    const detect::SampleView view{held.data(), begin, begin, end};
    return detect::FindThumps(view, from, to);
}

// A bass line over the music: a note of 41 to 73 Hz every quarter second, each with an attack
// of 10 ms, a slow fall and a release of 20 ms, at about 3,000 RMS.
std::vector<double> WithBassLine(std::vector<double> x) {
    const double notes[] = {55, 41.2, 73.4, 49, 61.7, 55, 41.2, 65.4};
    for (size_t n = 0; n < x.size(); ++n) {
        const double t = static_cast<double>(n) / kRate;
        const auto note = static_cast<size_t>(t * 4);
        const double since = t - static_cast<double>(note) / 4;
        const double envelope =
            std::min({1.0, since / 0.01, (0.25 - since) / 0.02}) * std::exp(-since / 0.4);
        x[n] += 6000 * envelope * std::sin(2 * kPi * notes[note % 8] * since);
    }
    return x;
}

// A rumble under the music: white noise through two leaky integrators, about 500 RMS below
// 200 Hz, which no model predicts.
std::vector<double> WithRumble(std::vector<double> x, uint64_t seed) {
    SeededRandom random(seed);
    double once = 0;
    double twice = 0;
    for (double& v : x) {
        once = 0.97 * once + random.Normal();
        twice = 0.97 * twice + once;
        v += 5 * twice;
    }
    return x;
}

// A step with an exponential return, and a click of six samples at its onset.
void AddStep(std::vector<double>& x, const Thump& thump) {
    const double decay = thump.length / std::log(100.0);
    for (int64_t t = 0; t < thump.length; ++t) {
        const double s = static_cast<double>(t);
        double v = std::exp(-s / decay);
        if (t < 6) {
            v += (t % 2 == 0 ? 0.6 : -0.4) * std::exp(-s / 3);
        }
        x[static_cast<size_t>(thump.onset + t)] += thump.amplitude * v;
    }
}

double ErrorEnergy(const std::vector<double>& a, const std::vector<double>& b, int64_t from,
                   int64_t count) {
    double sum = 0;
    for (int64_t n = from; n < from + count; ++n) {
        sum += (a[static_cast<size_t>(n)] - b[static_cast<size_t>(n)]) *
               (a[static_cast<size_t>(n)] - b[static_cast<size_t>(n)]);
    }
    return sum;
}

// 26 dB over the music's RMS at its peak: 30 ms of 50 Hz.
const Thump kThump{30000, 1323, 50, 30000};

TEST(Thump, APulseInTonalMusicIsFoundWholeAndTakenOutWithTheMusicUnderItKept) {
    const std::vector<double> clean = Music(60000, 1);
    std::vector<double> thumped = clean;
    AddThump(thumped, kThump);

    const std::vector<detect::ChannelClick> found = Find(Rounded(thumped), 0, 60000);
    ASSERT_EQ(found.size(), 1u);
    // Within 3 ms of the onset and 5 ms of the end.
    EXPECT_NEAR(found[0].first, kThump.onset, 132);
    EXPECT_NEAR(found[0].first + found[0].frames, kThump.onset + kThump.length, 220);
    EXPECT_GT(found[0].strength, 15);

    const double before = ErrorEnergy(thumped, clean, kThump.onset, kThump.length);
    std::vector<double> removed = thumped;
    detect::RemoveThump(removed.data(), removed.size(), kThump.onset, kThump.length);
    std::vector<double> bridged = thumped;
    detect::InterpolateGap(bridged.data(), bridged.size(), kThump.onset, kThump.length,
                           detect::kMendingOrder);
    const double removal =
        10 * std::log10(ErrorEnergy(removed, clean, kThump.onset, kThump.length) / before);
    const double interpolation =
        10 * std::log10(ErrorEnergy(bridged, clean, kThump.onset, kThump.length) / before);
    // 52 dB down.
    EXPECT_LT(removal, -45);
    // The interpolation takes the pulse out with the music: 10 dB more error at least.
    EXPECT_LT(removal, interpolation - 10);
}

TEST(Thump, AKickDrumAndAPlosiveAreLeftAlone) {
    // A kick every half second: a beater's click and a 60 Hz body falling to 45 Hz over 150 ms.
    std::vector<double> kicks = Music(88200, 2);
    for (int64_t at = 11025; at + 8000 < 88200; at += 22050) {
        double phase = 0;
        for (int64_t t = 0; t < 8000; ++t) {
            const double s = static_cast<double>(t);
            phase += 2 * kPi * (45 + 15 * std::exp(-s / 2000)) / kRate;
            double v = 9000 * std::exp(-s / 3000) * std::sin(phase);
            if (t < 8) {
                v += (t % 2 == 0 ? 3000 : -2000);
            }
            kicks[static_cast<size_t>(at + t)] += v;
        }
    }
    // A /p/: silence, a burst of noise with a low-frequency puff, and the vowel after it.
    SeededRandom random(3);
    std::vector<double> plosive(88200);
    for (int64_t n = 0; n < 88200; ++n) {
        plosive[static_cast<size_t>(n)] = 5 * random.Normal();
    }
    for (int64_t at = 22050; at + 12000 < 88200; at += 33075) {
        for (int64_t t = 0; t < 12000; ++t) {
            const double s = static_cast<double>(t);
            double v = 0;
            if (t < 900) {
                v += 2500 * random.Normal() * std::exp(-s / 300) +
                     4000 * std::exp(-s / 200) * std::sin(2 * kPi * 90 * s / kRate);
            }
            if (t >= 700) {
                const double onset = std::min(1.0, (s - 700) / 800);
                for (int h = 1; h <= 12; ++h) {
                    v += onset * 3000 / h * std::sin(2 * kPi * 120 * h * s / kRate + h);
                }
            }
            plosive[static_cast<size_t>(at + t)] += v;
        }
    }
    EXPECT_TRUE(Find(Rounded(kicks), 0, 88200).empty());
    EXPECT_TRUE(Find(Rounded(plosive), 0, 88200).empty());
}

TEST(Thump, TheFindingsAreTheSameHoweverTheRangeIsSplit) {
    std::vector<double> x = Music(120000, 4);
    const Thump thumps[] = {
        {20000, 900, 35, 25000}, {50000, 1500, 70, 20000}, {80000, 1200, 25, 30000}};
    for (const Thump& t : thumps) {
        AddThump(x, t);
    }
    const std::vector<float> samples = Rounded(x);
    const std::vector<detect::ChannelClick> whole = Find(samples, 0, 120000);
    ASSERT_EQ(whole.size(), 3u);
    // Before everything, just before and at an onset, inside a thump's span, just after it.
    for (const int64_t split : {int64_t{10}, int64_t{19999}, int64_t{20000}, int64_t{50700},
                                int64_t{51501}, int64_t{90000}}) {
        std::vector<detect::ChannelClick> pieces = FindWithin(samples, 0, split);
        for (const detect::ChannelClick& c : FindWithin(samples, split, 120000)) {
            pieces.push_back(c);
        }
        ASSERT_EQ(pieces.size(), whole.size()) << "split at " << split;
        for (size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(pieces[i].first, whole[i].first) << "split at " << split;
            EXPECT_EQ(pieces[i].frames, whole[i].frames) << "split at " << split;
            EXPECT_EQ(pieces[i].strength, whole[i].strength) << "split at " << split;
        }
    }
}

TEST(Thump, TheRemovalWritesItsSpanAlone) {
    struct SpanCase {
        size_t length;
        size_t first;
        size_t count;
    };
    // Enough context on both sides, and too little before the span.
    const SpanCase cases[] = {{12000, 5000, 1000}, {12000, 100, 700}};
    for (const SpanCase& c : cases) {
        std::vector<double> x = Music(c.length, 5);
        AddThump(x, {static_cast<int64_t>(c.first), static_cast<int32_t>(c.count), 40, 20000});
        std::vector<double> removed = x;
        detect::RemoveThump(removed.data(), removed.size(), c.first, c.count);
        for (size_t n = 0; n < c.length; ++n) {
            if (n < c.first || n >= c.first + c.count) {
                ASSERT_EQ(removed[n], x[n]) << "sample " << n << " of the span at " << c.first;
            }
        }
        EXPECT_NE(removed[c.first + c.count / 2], x[c.first + c.count / 2]);
    }
}

TEST(Thump, PulsesOnABassLineAreFoundAndTakenOutAndTheBassLineAloneIsNotFound) {
    const std::vector<double> clean = WithBassLine(Music(132300, 6));
    EXPECT_TRUE(Find(Rounded(clean), 0, 132300).empty());
    // About 20 dB over the music's level at their peaks: of 40 and 60 Hz, and a step where a note
    // gives way to the next.
    struct PulseCase {
        Thump thump;
        bool step;
    };
    const PulseCase cases[] = {{{30000, 1200, 40, 40000}, false},
                               {{66150, 900, 0, 40000}, true},
                               {{77000, 700, 60, 40000}, false}};
    for (const PulseCase& c : cases) {
        std::vector<double> thumped = clean;
        if (c.step) {
            AddStep(thumped, c.thump);
        } else {
            AddThump(thumped, c.thump);
        }
        const std::vector<detect::ChannelClick> found = Find(Rounded(thumped), 0, 132300);
        ASSERT_EQ(found.size(), 1u) << "the pulse at " << c.thump.onset;
        EXPECT_NEAR(found[0].first, c.thump.onset, 132) << "the pulse at " << c.thump.onset;
        const double before = ErrorEnergy(thumped, clean, c.thump.onset, c.thump.length);
        std::vector<double> removed = thumped;
        detect::RemoveThump(removed.data(), removed.size(), static_cast<size_t>(found[0].first),
                            static_cast<size_t>(found[0].frames));
        const double removal =
            10 * std::log10(ErrorEnergy(removed, clean, c.thump.onset, c.thump.length) / before);
        // 12 to 23 dB down.
        EXPECT_LT(removal, -9) << "the pulse at " << c.thump.onset;
    }
}

TEST(Thump, APulseWithASharpEdgeIsFoundOverARumbleThatHidesItsShape) {
    // Over the rumble the pulse's shape explains less of the low band than the finder asks of a
    // pulse alone, but its onset's click stands out of the music.
    const std::vector<double> clean = WithRumble(WithBassLine(Music(132300, 6)), 21);
    EXPECT_TRUE(Find(Rounded(clean), 0, 132300).empty());
    for (const Thump& thump : {Thump{30000, 1500, 50, 10000}, Thump{50000, 1500, 70, 10000}}) {
        std::vector<double> thumped = clean;
        AddThump(thumped, thump);
        const std::vector<detect::ChannelClick> found = Find(Rounded(thumped), 0, 132300);
        ASSERT_EQ(found.size(), 1u) << "the pulse at " << thump.onset;
        EXPECT_NEAR(found[0].first, thump.onset, 132) << "the pulse at " << thump.onset;
    }
}

TEST(Thump, ASpanFoundALittleOffIsNeverMadeWorse) {
    // The thump on the bass line, and spans that start late, start early, or lie before it.
    const std::vector<double> clean = WithBassLine(Music(60000, 11));
    std::vector<double> thumped = clean;
    AddThump(thumped, kThump);
    const int64_t from = kThump.onset - 700;
    const int32_t count = kThump.length + 1400;
    const double before = ErrorEnergy(thumped, clean, from, count);
    struct OffCase {
        int64_t first;
        int32_t frames;
    };
    const OffCase cases[] = {{kThump.onset + 16, kThump.length - 16},
                             {kThump.onset + 64, kThump.length - 64},
                             {kThump.onset - 64, kThump.length + 64},
                             {kThump.onset - 300, 600},
                             {kThump.onset - 600, 600}};
    for (const OffCase& c : cases) {
        std::vector<double> removed = thumped;
        detect::RemoveThump(removed.data(), removed.size(), static_cast<size_t>(c.first),
                            static_cast<size_t>(c.frames));
        const double change = 10 * std::log10(ErrorEnergy(removed, clean, from, count) / before);
        EXPECT_LT(change, 0.01) << "the span from " << c.first - kThump.onset;
    }
}

TEST(Thump, TheOtherChannelHoldsTheThumpAtAThirdOfItsSizeAndNotWhenClean) {
    // On the bass line, where the finder itself takes the thump at its full size only.
    const std::vector<double> clean = WithBassLine(Music(60000, 9));
    const Thump thump{kThump.onset, kThump.length, kThump.hertz, 10000};
    struct OtherCase {
        double share;
        bool found;
        bool holds;
    };
    const OtherCase cases[] = {{0.0, false, false}, {0.3, false, true}, {1.0, true, true}};
    for (const OtherCase& c : cases) {
        std::vector<double> other = clean;
        AddThump(other, {thump.onset, thump.length, thump.hertz, c.share * thump.amplitude});
        const std::vector<float> samples = Rounded(other);
        const detect::SampleView view{samples.data(), 0, 0, static_cast<int64_t>(samples.size())};
        EXPECT_EQ(!detect::FindThumps(view, 0, 60000).empty(), c.found)
            << "at " << c.share << " of the thump";
        EXPECT_EQ(detect::ThumpIn(view, thump.onset - 8, thump.length + 8), c.holds)
            << "at " << c.share << " of the thump";
    }
}

TEST(LowBand, TheFilterPassesTheBassAndStopsWhatTheDecimatedRateCannotHold) {
    struct ToneCase {
        double hertz;
        double lowest;
        double highest;
    };
    // Within 1 % to 150 Hz; 60 dB down from the decimated rate's half on.
    const ToneCase cases[] = {{40, 0.99, 1.01}, {150, 0.99, 1.01}, {700, 0, 1e-3}, {3000, 0, 1e-3}};
    for (const ToneCase& c : cases) {
        std::vector<double> tone(4096);
        for (size_t n = 0; n < tone.size(); ++n) {
            tone[n] = std::sin(2 * kPi * c.hertz * static_cast<double>(n) / kRate);
        }
        double peak = 0;
        for (int64_t n = 1024; n < 3072; ++n) {
            peak = std::max(peak, std::abs(detect::LowBandAt(tone.data(), n)));
        }
        EXPECT_GE(peak, c.lowest) << c.hertz << " Hz";
        EXPECT_LE(peak, c.highest) << c.hertz << " Hz";
    }
}

TEST(LowBandBlocks, ASteadyBassIsPredictedAndAPulsesOnsetIsNot) {
    const std::vector<double> bass = WithBassLine(Music(60000, 9));
    std::vector<double> thumped = bass;
    AddThump(thumped, {kThump.onset, kThump.length, kThump.hertz, 20000});
    const int64_t o = kThump.onset / detect::kLowBlock;
    for (const std::vector<double>* x :
         {&bass, static_cast<const std::vector<double>*>(&thumped)}) {
        const std::vector<float> samples = Rounded(*x);
        const detect::SampleView view{samples.data(), 0, 0, static_cast<int64_t>(samples.size())};
        const detect::LowBandBlocks blocks = detect::MeasureLowBandBlocks(view, 0, 60000);
        // The bass's low band is predicted within a sixth of its level.
        EXPECT_LT(blocks.Spread(400, 900), 0.3 * blocks.LowLevel(400, 900));
        const float onset = std::abs(blocks.innovation[static_cast<size_t>(o + 1 - blocks.first)]);
        const float spread = blocks.Spread(o - 76, o - 12);
        // At the onset's next block: 12 times the spread before with the pulse, under it without.
        EXPECT_EQ(onset > 5 * spread, x == &thumped);
    }
}

TEST(BlockPulse, APulseExplainsTheBlocksErrorsWhereItStartsAndNotBefore) {
    // In tonal music, and alone over faint noise, where it explains all but a ten-thousandth.
    std::vector<double> x = Music(60000, 10);
    AddThump(x, kThump);
    SeededRandom random(3);
    std::vector<double> alone(60000);
    for (double& v : alone) {
        v = 3 * random.Normal();
    }
    AddThump(alone, kThump);
    for (const std::vector<double>* signal : {&x, &alone}) {
        const std::vector<float> samples = Rounded(*signal);
        const detect::SampleView view{samples.data(), 0, 0, static_cast<int64_t>(samples.size())};
        const detect::LowBandBlocks blocks = detect::MeasureLowBandBlocks(view, 0, 60000);
        const auto weigh = [&](int64_t onset) {
            const int64_t o = onset / detect::kLowBlock;
            return detect::WeighBlocks(blocks, onset, blocks.Spread(o - 76, o - 12));
        };
        const detect::BlockEvidence at = weigh(kThump.onset);
        const detect::BlockEvidence before = weigh(kThump.onset - 4000);
        EXPECT_GT(at.explained, (signal == &alone ? 1000 : 10) * at.left);
        EXPECT_LT(before.explained, before.left);
    }
}

}  // namespace

namespace {

std::vector<int16_t> Samples(const std::vector<double>& x) {
    std::vector<int16_t> samples(x.size());
    for (size_t n = 0; n < x.size(); ++n) {
        samples[n] = static_cast<int16_t>(std::lround(std::clamp(x[n], -32768.0, 32767.0)));
    }
    return samples;
}

TEST(Thump, TavrinClicksListsAThumpInBothChannelsAndTakesItOutOfEach) {
    // The thump at its full size in the left channel and at a third of it in the right.
    const std::vector<double> clean = WithBassLine(Music(60000, 9));
    std::vector<double> left = clean;
    std::vector<double> right = clean;
    AddThump(left, {kThump.onset, kThump.length, kThump.hertz, 10000});
    AddThump(right, {kThump.onset, kThump.length, kThump.hertz, 3000});
    TempFolder folder;
    const std::string path = folder.File("thumped.wav");
    WriteFileBytes(path, WaveBytes(StereoFrames(Samples(left), Samples(right))));
    Refusal refusal{};
    std::optional<Recording> recording = OpenRecording(path, refusal);
    ASSERT_TRUE(recording);

    const std::vector<detect::Click> found = FindDefects(*recording, 5, 2, true);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, detect::Defect::Thump);
    EXPECT_EQ(found[0].channels, detect::kBoth);
    EXPECT_NEAR(found[0].firstFrame, kThump.onset, 132);

    // tavrin-clicks lists it only when asked to look for thumps.
    EXPECT_EQ(RunClicks({"--csv", path}).out.find(",thump"), std::string::npos);
    EXPECT_NE(RunClicks({"--thumps", "--csv", path}).out.find(",LR,"), std::string::npos);
    EXPECT_NE(RunClicks({"--thumps", "--csv", path}).out.find(",thump"), std::string::npos);

    // The right channel's look tells the thump there, and not in the clean music.
    std::vector<int16_t> window(2 * clean.size());
    for (const bool thumped : {true, false}) {
        const std::vector<int16_t> l = Samples(left);
        const std::vector<int16_t> r = Samples(thumped ? right : clean);
        for (size_t n = 0; n < clean.size(); ++n) {
            window[2 * n] = l[n];
            window[2 * n + 1] = r[n];
        }
        const detect::Click inLeft{found[0].firstFrame, found[0].frames, detect::kLeft, 7,
                                   detect::Defect::Thump};
        EXPECT_EQ(StandsOutIn(window.data(), 0, 60000, inLeft, 1), thumped);
    }

    recording->file.Close();
    {
        platform::File mended(path, platform::File::Mode::ReadWrite);
        InterpolateClicksInFile(mended, AudioSpan{44, 60000}, found);
    }
    const Bytes bytes = ReadFileBytes(path);
    for (int c = 0; c < 2; ++c) {
        std::vector<double> after(60000);
        for (size_t n = 0; n < after.size(); ++n) {
            after[n] = static_cast<int16_t>(bytes[44 + 4 * n + 2 * c] |
                                            bytes[44 + 4 * n + 2 * c + 1] << 8);
        }
        const std::vector<double>& damaged = c == 0 ? left : right;
        const double change =
            10 * std::log10(ErrorEnergy(after, clean, kThump.onset, kThump.length) /
                            ErrorEnergy(damaged, clean, kThump.onset, kThump.length));
        EXPECT_LT(change, -10) << "channel " << c;
    }
}

}  // namespace
