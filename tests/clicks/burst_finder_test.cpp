// The burst finder on generated music: long clicks, noise bursts, drop-outs and crackle found
// whole; the music's own sounds (onsets, a pulse of the voice, a drum's noise), its quiet moments
// (the flat zero crossings of a bass, music too faint to fall from) and digital silence left
// alone; and the same findings for any split of a range.

#include "detect/burst_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "detect/burst_scan.h"
#include "support/seeded_random.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int64_t kFrames = 88200;

// Three soft partials whose loudness and pitch drift, over a noise floor 40 dB under them: about
// -25 dBFS, and predictable only for a while, as music is.
std::vector<float> TonalMusic(uint64_t seed) {
    SeededRandom random(seed);
    std::vector<float> x(kFrames);
    for (int64_t n = 0; n < kFrames; ++n) {
        const double t = static_cast<double>(n) / 44100;
        const double swell = 1 + 0.3 * std::sin(2 * kPi * 0.7 * t);
        const double phase = 2 * kPi * 220 * t + 0.8 * std::sin(2 * kPi * 5 * t);
        x[n] = static_cast<float>(
            std::round(swell * (1200 * std::sin(phase) + 600 * std::sin(2.52 * phase + 1) +
                                300 * std::sin(6 * phase + 2)) +
                       14 * random.Normal()));
    }
    return x;
}

std::vector<detect::ChannelClick> Find(const std::vector<float>& x, int64_t from, int64_t to) {
    const auto n = static_cast<int64_t>(x.size());
    return detect::FindBursts(detect::SampleView{x.data(), 0, 0, n}, from, to);
}

std::vector<detect::ChannelClick> Find(const std::vector<float>& x) {
    return Find(x, 0, static_cast<int64_t>(x.size()));
}

// Puts a defect into the music at a frame; returns nothing, the changed samples tell its extent.
using Put = std::function<void(std::vector<float>&, int64_t at)>;

void LongClick(std::vector<float>& x, int64_t at) {
    // 2.5 ms: a ring decaying from 12,000.
    for (int64_t i = 0; i < 110; ++i) {
        x[at + i] += static_cast<float>(12000 * std::exp(-i / 40.0) * std::cos(0.9 * i));
    }
}

void NoiseBurst(std::vector<float>& x, int64_t at) {
    // 7 ms of noise, 15 dB over the music.
    SeededRandom random(9);
    for (int64_t i = 0; i < 309; ++i) {
        x[at + i] += static_cast<float>(std::round(5000 * random.Normal()));
    }
}

void DropOut(std::vector<float>& x, int64_t at) {
    // 5 ms of nothing.
    std::fill(x.begin() + at, x.begin() + at + 220, 0.0f);
}

void FadingDropOut(std::vector<float>& x, int64_t at) {
    // 5 ms where the music falls to 7 % (23 dB down), its edges fading over 4 frames.
    for (int64_t i = 0; i < 220; ++i) {
        const double edge = std::min({1.0, (i + 1) / 5.0, (220 - i) / 5.0});
        x[at + i] = static_cast<float>(std::round(x[at + i] * (1 - 0.93 * edge)));
    }
}

void ShallowDropOut(std::vector<float>& x, int64_t at) {
    // 6 ms where the music falls to 15 % (16 dB down) at once.
    for (int64_t i = 0; i < 265; ++i) {
        x[at + i] = static_cast<float>(std::round(x[at + i] * 0.15));
    }
}

void ClickBeforeANote(std::vector<float>& x, int64_t at) {
    // The long click, and right after it a new note, which the music before does not predict.
    LongClick(x, at);
    for (int64_t i = 0; at + 110 + i < kFrames; ++i) {
        x[at + 110 + i] += static_cast<float>(
            std::round(6000 * std::exp(-i / 8000.0) * std::sin(2 * kPi * 523 * i / 44100.0)));
    }
}

void Crackle(std::vector<float>& x, int64_t at) {
    // Twelve clicks of 1 to 3 frames, 6 to 17 frames apart.
    SeededRandom random(4);
    for (int k = 0; k < 12; ++k) {
        const int64_t frames = random.Between(1, 3);
        const double sign = random.Unit() < 0.5 ? -1 : 1;
        for (int64_t i = 0; i < frames; ++i) {
            x[at + i] += static_cast<float>(sign * 9000 * std::exp(-i / 1.5));
        }
        at += frames + random.Between(6, 17);
    }
}

// A defect put in at kAt changes frames of [kAt, kAt + frames) only; what it puts in after that
// is new music.
struct DefectCase {
    const char* name;
    Put put;
    int64_t frames;
    size_t leastSpans;
    size_t mostSpans;
};

const DefectCase kDefects[] = {
    {"a long click of 2.5 ms", LongClick, 110, 1, 1},
    {"a long click just before a new note", ClickBeforeANote, 110, 1, 1},
    {"a noise burst of 7 ms", NoiseBurst, 309, 1, 1},
    {"a drop-out of 5 ms", DropOut, 220, 1, 1},
    {"a drop-out of 5 ms to 7 %, its edges fading", FadingDropOut, 220, 1, 1},
    {"a drop-out of 6 ms to 15 %", ShallowDropOut, 265, 1, 1},
    {"crackle: twelve small clicks, each its own span or nearly", Crackle, 300, 6, 12},
};

TEST(BurstFinder, FindsEachDefectWholeAndNoMore) {
    for (const DefectCase& c : kDefects) {
        SCOPED_TRACE(c.name);
        const std::vector<float> clean = TonalMusic(1);
        std::vector<float> x = clean;
        constexpr int64_t kAt = 40000;
        c.put(x, kAt);
        int64_t first = -1;
        int64_t last = -1;
        for (int64_t n = kAt; n < kAt + c.frames; ++n) {
            if (x[n] != clean[n]) {
                first = first < 0 ? n : first;
                last = n;
            }
        }
        const std::vector<detect::ChannelClick> found = Find(x);
        ASSERT_GE(found.size(), c.leastSpans);
        ASSERT_LE(found.size(), c.mostSpans);
        std::vector<bool> covered(kFrames, false);
        for (const detect::ChannelClick& s : found) {
            EXPECT_GT(s.strength, 0);
            // A few frames of margin at most.
            EXPECT_GE(s.first, first - 4);
            EXPECT_LE(s.first + s.frames - 1, last + 4);
            std::fill(covered.begin() + s.first, covered.begin() + s.first + s.frames, true);
        }
        for (int64_t n = first; n <= last; ++n) {
            EXPECT_TRUE(x[n] == clean[n] || covered[n]) << "changed frame " << n << " left out";
        }
        // Crackle is mended apart: the music between the small clicks is mostly kept.
        const auto kept = std::count(covered.begin() + first, covered.begin() + last + 1, false);
        if (c.leastSpans > 1) {
            EXPECT_GT(kept, (last - first) / 3);
        }
    }
}

// A plucked note out of the quiet music: partials struck at once, ringing on at a new level.
void Pluck(std::vector<float>& x, int64_t at) {
    for (int64_t i = 0; at + i < kFrames; ++i) {
        double sum = 0;
        for (int k = 1; k <= 6; ++k) {
            sum += std::exp(-static_cast<double>(i * k) / 20000) *
                   std::sin(2 * kPi * 196 * k * static_cast<double>(i) / 44100) / k;
        }
        x[at + i] += static_cast<float>(std::round(14000 * sum));
    }
}

// A consonant's burst of noise, 8 ms, into a vowel twice as loud: glottal pulses through a
// resonance, going on for 200 ms.
void Consonant(std::vector<float>& x, int64_t at) {
    SeededRandom random(12);
    for (int64_t i = 0; i < 350; ++i) {
        x[at + i] += static_cast<float>(std::round(2500 * std::exp(-i / 200.0) * random.Normal()));
    }
    double y1 = 0;
    double y2 = 0;
    for (int64_t i = 0; i < 8820; ++i) {
        const double pulse = i % 350 == 0 ? 60000 : 0;
        const double y = pulse + 1.86 * y1 - 0.95 * y2;
        y2 = y1;
        y1 = y;
        x[at + 350 + i] += static_cast<float>(std::round(0.1 * y));
    }
}

// Glottal pulses through a resonance every 10 ms, as in a creaky voice, one of them three times
// as strong as the others.
std::vector<float> Pulses() {
    SeededRandom random(5);
    std::vector<float> x(kFrames);
    double y1 = 0;
    double y2 = 0;
    for (int64_t n = 0; n < kFrames; ++n) {
        const double pulse =
            n % 441 == 0 ? (n == 441 * 90 ? 3 : 1) * 20000 * (0.8 + 0.4 * random.Unit()) : 0;
        const double y = pulse + 1.7 * y1 - 0.9 * y2;
        y2 = y1;
        y1 = y;
        x[n] = static_cast<float>(std::round(0.2 * y + 5 * random.Normal()));
    }
    return x;
}

// A voice's closed phases, as the music falling to 15 % for 3.4 ms in every 9 ms at once: each
// looks like a shallow drop-out but recurs, where a drop-out stands alone.
void ClosedPhases(std::vector<float>& x, int64_t at) {
    for (int64_t n = at; n < at + 20000; ++n) {
        if ((n - at) % 400 >= 250) {
            x[n] = static_cast<float>(std::round(x[n] * 0.15));
        }
    }
}

// A drum's noise, struck at once and dying away over 14 ms.
void Drum(std::vector<float>& x, int64_t at) {
    SeededRandom random(8);
    for (int64_t i = 0; i < 6000; ++i) {
        x[at + i] += static_cast<float>(std::round(8000 * std::exp(-i / 600.0) * random.Normal()));
    }
}

// A burst of noise that a noisy sound goes on from, 15 dB quieter.
void NoisySound(std::vector<float>& x, int64_t at) {
    SeededRandom random(8);
    for (int64_t i = 0; i < 20000; ++i) {
        x[at + i] += static_cast<float>(std::round((i < 220 ? 9000 : 1500) * random.Normal()));
    }
}

TEST(BurstFinder, LeavesTheMusicsOwnSoundsAlone) {
    const auto quiet = [] {
        std::vector<float> x = TonalMusic(2);
        for (float& v : x) {
            v = std::round(v / 8);
        }
        return x;
    };
    const auto onto = [](std::vector<float> x, const Put& put) {
        put(x, 40000);
        return x;
    };
    const struct {
        const char* name;
        std::vector<float> x;
    } sounds[] = {
        {"a plucked note", onto(quiet(), Pluck)},
        {"a consonant into a louder vowel", onto(quiet(), Consonant)},
        {"a pulse of the voice stronger than the others", Pulses()},
        {"a voice's closed phases", onto(TonalMusic(2), ClosedPhases)},
        {"a drum's noise dying away", onto(TonalMusic(2), Drum)},
        {"a burst of noise that a noisy sound goes on from", onto(TonalMusic(2), NoisySound)},
    };
    for (const auto& sound : sounds) {
        SCOPED_TRACE(sound.name);
        const std::vector<detect::ChannelClick> found = Find(sound.x);
        EXPECT_TRUE(found.empty())
            << found.size() << " findings, the first at " << found.front().first;
    }
}

TEST(BurstFinder, LeavesQuietMomentsAlone) {
    // Digital silence; music that stops dead into a second of silence and starts again; a loud
    // bass that rests near zero for 4 ms at each crossing and leaves it steeply (every frequency
    // low there, but on the bass's own path); a drop-out in music too faint (-54 dBFS) to tell
    // from its own quiet.
    std::vector<float> stops = TonalMusic(3);
    std::fill(stops.begin() + 30000, stops.begin() + 74100, 0.0f);
    std::vector<float> bass(kFrames);
    SeededRandom random(3);
    for (int64_t n = 0; n < kFrames; ++n) {
        const double s = std::sin(2 * kPi * 40 * static_cast<double>(n) / 44100);
        bass[n] = static_cast<float>(
            std::round(12000 * std::copysign(std::pow(std::abs(s), 5), s) + 3 * random.Normal()));
    }
    std::vector<float> faint = TonalMusic(1);
    for (float& v : faint) {
        v = std::round(v / 24);
    }
    DropOut(faint, 40000);
    const struct {
        const char* name;
        std::vector<float> x;
    } moments[] = {
        {"digital silence", std::vector<float>(kFrames, 0.0f)},
        {"music that stops dead", stops},
        {"a bass that rests at its zero crossings", bass},
        {"a drop-out in faint music", faint},
    };
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.name);
        const std::vector<detect::ChannelClick> found = Find(moment.x);
        EXPECT_TRUE(found.empty())
            << found.size() << " findings, the first at " << found.front().first;
    }
}

TEST(BurstScan, TakesNoHoleWhereTheMusicsChangeGoesOn) {
    // The bass that rests at its zero crossings, with a faint hiss 35 dB under it: the signal falls
    // far there, but the change from sample to sample, the hiss's, does not.
    std::vector<float> x(kFrames);
    SeededRandom random(4);
    for (int64_t n = 0; n < kFrames; ++n) {
        const double s = std::sin(2 * kPi * 40 * static_cast<double>(n) / 44100);
        x[n] = static_cast<float>(
            std::round(12000 * std::copysign(std::pow(std::abs(s), 5), s) + 100 * random.Normal()));
    }
    const detect::SampleView view{x.data(), 0, 0, kFrames};
    for (const detect::BurstEvent& event : detect::ScanEvents(view, 0, kFrames, 0, kFrames)) {
        EXPECT_FALSE(event.hole) << "a hole at " << event.first;
    }
}

TEST(BurstFinder, FindsTheSameForAnySplitOfTheRange) {
    std::vector<float> x = TonalMusic(5);
    LongClick(x, 20000);
    NoiseBurst(x, 35000);
    DropOut(x, 50000);
    Crackle(x, 65000);
    const std::vector<detect::ChannelClick> whole = Find(x, 10000, 80000);
    ASSERT_GE(whole.size(), 4u);
    // Splits before, inside and just after each defect, and one far from all.
    for (const int64_t split : {20000, 20050, 35100, 35309, 50000, 50110, 65030, 65100, 42000}) {
        SCOPED_TRACE(split);
        std::vector<detect::ChannelClick> pieces = Find(x, 10000, split);
        const std::vector<detect::ChannelClick> after = Find(x, split, 80000);
        pieces.insert(pieces.end(), after.begin(), after.end());
        ASSERT_EQ(pieces.size(), whole.size());
        for (size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(pieces[i].first, whole[i].first);
            EXPECT_EQ(pieces[i].frames, whole[i].frames);
            EXPECT_EQ(pieces[i].strength, whole[i].strength);
        }
    }
}

TEST(BurstFinder, ReadsNoSampleBeyondItsReach) {
    // The view holds only the reach around the range, and the samples beyond it are poisoned.
    std::vector<float> x = TonalMusic(6);
    NoiseBurst(x, 44000);
    const std::vector<detect::ChannelClick> whole = Find(x, 40000, 48000);
    ASSERT_EQ(whole.size(), 1u);
    std::vector<float> poisoned = x;
    std::fill(poisoned.begin(), poisoned.begin() + 40000 - detect::kBurstReach, 30000.0f);
    std::fill(poisoned.begin() + 48000 + detect::kBurstReach, poisoned.end(), -30000.0f);
    const std::vector<detect::ChannelClick> found = Find(poisoned, 40000, 48000);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first, whole[0].first);
    EXPECT_EQ(found[0].frames, whole[0].frames);
}

}  // namespace
