// A click's span reaches to the end of its tail, however smoothly the tail decays; and onsets,
// which leave the path the music was on and do not come back to it, are no clicks.

#include "detect/click_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "click_bench_material.h"
#include "support/seeded_random.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int64_t kFrames = 44100;

// Two soft partials over a faint noise floor, the same in both channels.
std::vector<double> QuietTones(uint64_t seed) {
    SeededRandom random(seed);
    std::vector<double> x(kFrames);
    for (int64_t n = 0; n < kFrames; ++n) {
        x[n] = 900 * std::sin(2 * kPi * 330 * n / 44100.0) +
               400 * std::sin(2 * kPi * 1210 * n / 44100.0 + 1) + 3 * random.Normal();
    }
    return x;
}

std::vector<int16_t> Stereo(const std::vector<double>& x) {
    std::vector<int16_t> frames(2 * x.size());
    for (size_t n = 0; n < x.size(); ++n) {
        const auto v = static_cast<int16_t>(std::lround(std::clamp(x[n], -32768.0, 32767.0)));
        frames[2 * n] = v;
        frames[2 * n + 1] = v;
    }
    return frames;
}

std::vector<detect::Click> Find(const std::vector<int16_t>& frames) {
    detect::ClickFinder finder;
    std::vector<detect::Click> found;
    finder.Push(frames.data(), frames.size() / 2, found);
    finder.Finish(found);
    return found;
}

TEST(ClickTail, TheSpanCoversATailThatDecaysSmoothlyBackToTheMusic) {
    // Steps and spikes of 50 frames whose tails fall exponentially to 1 % of their height.
    struct Tail {
        const char* shape;
        int64_t flat;
    } tails[] = {{"spike", 0}, {"step", 16}};
    for (const Tail& t : tails) {
        SCOPED_TRACE(t.shape);
        std::vector<double> x = QuietTones(3);
        constexpr int64_t kAt = 20000;
        constexpr int64_t kLength = 50;
        for (int64_t i = 0; i < kLength; ++i) {
            const double fall = i < t.flat ? 1 : std::exp(-4.6 * (i - t.flat) / (kLength - t.flat));
            x[kAt + i] += 12000 * fall;
        }
        const std::vector<detect::Click> found = Find(Stereo(x));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].firstFrame, kAt);
        // To where the tail has fallen 35 dB below its height, and past its end by no more than
        // a third of it.
        EXPECT_GE(found[0].firstFrame + found[0].frames, kAt + 40);
        EXPECT_LE(found[0].firstFrame + found[0].frames, kAt + kLength + kLength / 3);
    }
}

TEST(ClickTail, ATailThatFallsUnderTheNoiseIsMendedOnAsFarAsItWouldFall) {
    // Spikes of 60 frames, 20 dB above white noise, falling to 1 % of their height: the noise
    // hides the tail from a quarter of the spike on, though what is left of it is still 10 dB
    // above the noise's own level.
    SeededRandom random(15);
    std::vector<double> x(kFrames);
    for (int64_t n = 0; n < kFrames; ++n) {
        x[n] = 300 * random.Normal();
    }
    constexpr int64_t kLength = 60;
    std::vector<int64_t> starts;
    for (int64_t at = 5000; at + 5000 < kFrames; at += 5000) {
        starts.push_back(at);
        for (int64_t i = 0; i < kLength; ++i) {
            x[at + i] += 3000 * std::exp(-4.6 * i / kLength);
        }
    }
    const std::vector<detect::Click> found = Find(Stereo(x));
    EXPECT_GE(found.size() + 1, starts.size());
    for (const detect::Click& c : found) {
        EXPECT_NE(std::find(starts.begin(), starts.end(), c.firstFrame), starts.end())
            << "a finding at frame " << c.firstFrame;
        EXPECT_GE(c.frames, 3 * kLength / 4) << "at frame " << c.firstFrame;
    }
}

TEST(ClickTail, TheSpanEndsWhereTheTailHasDecayedNotWhereTheMusicDriftsFromItsEstimate) {
    // Spikes of 19 frames in the benchmark's loud chords, whose partials the estimate of the
    // longest click's span follows only roughly toward its middle.
    std::vector<int16_t> frames = MakeBenchMaterial(BenchMaterial::LoudChords, 12, 5);
    constexpr int64_t kLength = 19;
    std::vector<int64_t> starts;
    for (int64_t at = 30000; at + 30000 < static_cast<int64_t>(frames.size() / 2); at += 40000) {
        starts.push_back(at);
        for (int64_t i = 0; i < kLength; ++i) {
            int16_t& sample = frames[2 * (at + i)];
            sample = static_cast<int16_t>(
                std::clamp(sample + 4000 * std::exp(-5.0 * i / kLength), -32768.0, 32767.0));
        }
    }
    size_t matched = 0;
    size_t close = 0;
    for (const detect::Click& c : Find(frames)) {
        if (std::find(starts.begin(), starts.end(), c.firstFrame) == starts.end()) {
            ADD_FAILURE() << "a finding at frame " << c.firstFrame;
            continue;
        }
        ++matched;
        // The whole spike and its decay's last frames under the music; where the music's level
        // cut the tail short, as far again as a tail falls on to 40 dB under its peak, up to twice
        // the tail; but never past the short span, where the drift would take it.
        EXPECT_GE(c.frames, kLength) << "at frame " << c.firstFrame;
        EXPECT_LE(c.frames, detect::kShortClick) << "at frame " << c.firstFrame;
        close += c.frames <= 2 * kLength + 8;
    }
    // All but at most one are found, and most end within the spike's length of its end.
    EXPECT_GE(matched + 1, starts.size());
    EXPECT_GE(3 * close, 2 * matched);
}

TEST(ClickTail, ClicksOfUpTo3MsAreFoundWholeFromTheirFirstFrame) {
    // Clicks of 100 frames, each shape's tail down to 1 % of its height at its last frame, 20 dB
    // above the music.
    struct Long {
        const char* shape;
        double (*wave)(int64_t i);
        int64_t whole;  // the frames before the click has fallen 30 dB
    } clicks[] = {
        {"spike", [](int64_t i) { return std::exp(-4.6 * i / 100); }, 75},
        {"ring", [](int64_t i) { return std::exp(-4.6 * i / 100) * std::cos(0.4 * i); }, 75},
        {"step", [](int64_t i) { return i < 33 ? 1.0 : std::exp(-4.6 * (i - 33) / 67.0); }, 80},
        {"doublet",
         [](int64_t i) {
             return std::exp(-4.6 * i / 100) -
                    (i >= 50 ? 0.8 * std::exp(-4.6 * (i - 50) / 100) : 0);
         },
         85},
    };
    for (const Long& c : clicks) {
        SCOPED_TRACE(c.shape);
        std::vector<double> x = QuietTones(4);
        constexpr int64_t kAt = 20000;
        for (int64_t i = 0; i < 100; ++i) {
            x[kAt + i] += 9000 * c.wave(i);
        }
        const std::vector<detect::Click> found = Find(Stereo(x));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].firstFrame, kAt);
        EXPECT_GE(found[0].frames, c.whole);
        EXPECT_LE(found[0].frames, detect::kLongestClick);
    }
}

TEST(ClickOnset, AShortBurstOfNoiseIsNoClickWhereARingOfItsLengthAndLevelIs) {
    // Out of near silence, 3 ms of each: a ring at 2.5 kHz, as a stylus's resonance leaves it, is a
    // click; noise through a broad resonance there, under the ring's envelope, as a plosive's burst
    // is, is not.
    for (const bool noise : {false, true}) {
        SCOPED_TRACE(noise ? "noise" : "ring");
        SeededRandom random(12);
        std::vector<double> x(kFrames);
        for (int64_t n = 0; n < kFrames; ++n) {
            x[n] = 3 * random.Normal();
        }
        constexpr int64_t kAt = 20000;
        constexpr int64_t kLength = 130;
        const double r = noise ? 0.8 : std::exp(-4.6 / kLength);
        const double c = 2 * r * std::cos(2 * kPi * 2500 / 44100.0);
        double y1 = 0;
        double y2 = 0;
        for (int64_t i = 0; i < kLength; ++i) {
            const double drive = noise ? std::exp(-4.6 * i / kLength) * random.Normal() : i == 0;
            const double y = drive + c * y1 - r * r * y2;
            y2 = y1;
            y1 = y;
            x[kAt + i] += (noise ? 2000 : 6000) * y;
        }
        const std::vector<detect::Click> found = Find(Stereo(x));
        if (noise) {
            EXPECT_TRUE(found.empty())
                << found.size() << " found, the first at frame " << found[0].firstFrame << " of "
                << found[0].frames << " frames";
        } else {
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].firstFrame, kAt);
            EXPECT_GE(found[0].frames, 90);
        }
    }
}

TEST(ClickOnset, AClickAtALoudOnsetIsFoundWhereItsTailIsPlainlyAClicks) {
    // A ring of 60 frames where a loud chord sets in, 2 ms out of near silence: the music after it
    // is far louder than before, as a plosive's burst goes on, but the ring is a resonance's
    // recursion to the last of its samples.
    SeededRandom random(13);
    std::vector<double> x(kFrames);
    for (int64_t n = 0; n < kFrames; ++n) {
        x[n] = 3 * random.Normal();
    }
    constexpr int64_t kAt = 20000;
    for (int64_t n = kAt; n < kFrames; ++n) {
        const double rise = std::min(1.0, static_cast<double>(n - kAt) / 88);
        x[n] += rise * (3000 * std::sin(2 * kPi * 220 * n / 44100.0) +
                        2000 * std::sin(2 * kPi * 330 * n / 44100.0));
    }
    for (int64_t i = 0; i < 60; ++i) {
        x[kAt + i] += 12000 * std::exp(-4.6 * i / 60) * std::cos(2 * kPi * 3000 * i / 44100.0);
    }
    const std::vector<detect::Click> found = Find(Stereo(x));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].firstFrame, kAt);
    EXPECT_GE(found[0].frames, 45);
}

TEST(ClickOnset, OnsetsThatDoNotComeBackAreLeftAlone) {
    struct Onset {
        const char* name;
        // The onset's value at its sample i, from near silence on.
        double (*wave)(int64_t i, SeededRandom& random);
    } onsets[] = {
        {"plosive: a burst of noise at full level from its first sample",
         [](int64_t i, SeededRandom& r) { return 6000 * std::exp(-i / 300.0) * r.Normal(); }},
        {"pluck: a string struck, its partials ringing on",
         [](int64_t i, SeededRandom&) {
             double sum = 0;
             for (int k = 1; k <= 6; ++k) {
                 sum += std::exp(-i * k / 9000.0) * std::sin(2 * kPi * 196 * k * i / 44100.0) / k;
             }
             return 9000 * sum;
         }},
        {"hi-hat: high noise that dies away over 40 ms",
         [](int64_t i, SeededRandom& r) {
             return 5000 * std::exp(-i / 1800.0) * (r.Normal() - 0.9 * r.Normal());
         }},
    };
    for (const Onset& onset : onsets) {
        SCOPED_TRACE(onset.name);
        SeededRandom random(9);
        std::vector<double> x(kFrames);
        for (int64_t n = 0; n < kFrames; ++n) {
            x[n] = 3 * random.Normal();
        }
        // Each rings on to the end: a tone cut off in one sample is a click of its own.
        for (const int64_t at : {10000, 25000}) {
            for (int64_t i = 0; at + i < kFrames; ++i) {
                x[at + i] += onset.wave(i, random);
            }
        }
        const std::vector<detect::Click> found = Find(Stereo(x));
        EXPECT_TRUE(found.empty()) << found.size() << " found, the first at frame "
                                   << (found.empty() ? -1 : found[0].firstFrame);
    }
}

TEST(ClickOnset, SpeechWithPlosivesOverRoomNoiseGivesAlmostNoFindings) {
    // Twenty seconds of the click benchmark's speech, its own seed: plosives that burst out of
    // near silence into the vowel, and the glottal pulses of the vowels.
    const std::vector<int16_t> speech = MakeBenchMaterial(BenchMaterial::RoomSpeech, 20, 77);
    const std::vector<detect::Click> found = Find(speech);
    EXPECT_LE(found.size(), 1u) << found.size() << " found, the first at frame "
                                << (found.empty() ? -1 : found[0].firstFrame);
}

TEST(ClickOnset, PlosivesWhoseBurstGoesOnPastTheLongestClickAreLeftAlone) {
    // A minute of the benchmark's speech, another seed: its short plosives burst out of the
    // room's noise and fall back within a few milliseconds. Taken for clicks they would be nine
    // findings; one with its echo 27 ms later, and one more, are the most that may be left.
    const std::vector<int16_t> speech = MakeBenchMaterial(BenchMaterial::RoomSpeech, 60, 78);
    const std::vector<detect::Click> found = Find(speech);
    EXPECT_LE(found.size(), 3u) << found.size() << " found, the first at frame "
                                << (found.empty() ? -1 : found[0].firstFrame);
}

TEST(ClickOnset, LongSpansThatStandOutLittleAreLeftAlone) {
    // A minute of the benchmark's speech, another seed: strong first pulses of voiced sounds, out
    // of the room's noise or within the speech, that would be six findings of 44 to 66 frames
    // standing 19 to 29 dB out of the error's spread.
    const std::vector<int16_t> speech = MakeBenchMaterial(BenchMaterial::RoomSpeech, 60, 6101);
    const std::vector<detect::Click> found = Find(speech);
    EXPECT_LE(found.size(), 2u) << found.size() << " found, the first at frame "
                                << (found.empty() ? -1 : found[0].firstFrame);
}

}  // namespace
