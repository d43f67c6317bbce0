// The mending shared among threads writes the same bytes as one thread mending the clicks in list
// order, however the clicks lean on one another: windows that reach a click mended before, clicks
// that overlap, clicks past the audio, and a run of clicks too long for a buffer of its own.

#include "tools/clicks/parallel_mending.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "detect/long_gap_interpolation.h"
#include "support/materials.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"
#include "tools/clicks/recording.h"

namespace {

using detect::Click;

// A left channel of the material, the right a click's worth behind, as a WAV file's bytes.
Bytes MaterialFile(double seconds) {
    const std::vector<int16_t> frames = MakeMaterial(Material::Piano, seconds, 31);
    std::vector<int16_t> left;
    std::vector<int16_t> right;
    for (size_t i = 0; i < frames.size(); i += 2) {
        left.push_back(frames[i]);
        right.push_back(frames[i + 1]);
    }
    return WaveBytes(StereoFrames(left, right));
}

struct MendCase {
    const char* name;
    double seconds;
    std::vector<Click> clicks;
};

std::vector<Click> EveryFramesFor(int64_t from, int64_t step, int64_t to) {
    std::vector<Click> clicks;
    for (int64_t at = from; at < to; at += step) {
        clicks.push_back(Click{at, static_cast<int32_t>(1 + at % 7),
                               at % 3 == 0 ? detect::kBoth : detect::kLeft, 20});
    }
    return clicks;
}

TEST(ParallelMending, WritesTheBytesOfOneThreadMendingInListOrder) {
    const std::vector<MendCase> cases = {
        {"far apart", 2, {{5000, 3, detect::kLeft, 20}, {40000, 30, detect::kBoth, 20}}},
        // The second's window stops short of the first, but the third's, longer, reaches it.
        {"a later window reaching back",
         2,
         {{10000, 10, detect::kBoth, 20},
          {10610, 1, detect::kLeft, 20},
          {10700, 50, detect::kBoth, 20}}},
        // The first's window reaches into the second, which must be read as it was.
        {"a window reaching ahead",
         2,
         {{10000, 50, detect::kRight, 20}, {11000, 1, detect::kBoth, 20}}},
        {"overlapping and close",
         2,
         {{20000, 20, detect::kBoth, 20},
          {20010, 20, detect::kLeft, 20},
          {20100, 5, detect::kRight, 20},
          {60000, 8, detect::kBoth, 20}}},
        {"past the audio's ends",
         1,
         {{-3, 5, detect::kBoth, 20},
          {30, 4, detect::kBoth, 20},
          {44090, 20, detect::kLeft, 20},
          {44095, 2, detect::kRight, 20}}},
        // Clicks every 400 frames for 27 s: one run, more frames than a buffer holds.
        {"a run too long for a buffer", 28, EveryFramesFor(2000, 400, 1200000)},
    };
    TempFolder folder;
    for (const MendCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes input = MaterialFile(c.seconds);
        const std::string inputPath = folder.File("take.wav");
        WriteFileBytes(inputPath, input);
        Refusal refusal{};
        std::optional<Recording> recording = OpenRecording(inputPath, refusal);
        ASSERT_TRUE(recording);
        const AudioSpan audio{recording->dataOffset, recording->frames};

        const std::string onePath = folder.File("one.wav");
        WriteFileBytes(onePath, input);
        {
            platform::File one(onePath, platform::File::Mode::ReadWrite);
            InterpolateClicksInFile(one, audio, c.clicks);
        }
        const Bytes expected = ReadFileBytes(onePath);
        ASSERT_NE(expected, input);
        for (const int jobs : {1, 3, 8}) {
            SCOPED_TRACE(jobs);
            const std::string manyPath = folder.File("many.wav");
            WriteFileBytes(manyPath, input);
            {
                platform::File many(manyPath, platform::File::Mode::ReadWrite);
                InterpolateClicksInParallel(recording->file, many, audio, c.clicks, jobs);
            }
            EXPECT_EQ(ReadFileBytes(manyPath), expected);
        }
    }
}

TEST(ParallelMending, ARunEndsWhereNoLaterWindowReachesItsClicks) {
    const std::vector<Click> clicks = {
        {10000, 10, detect::kBoth, 20},  // windows 640 on either side
        {10610, 1, detect::kLeft, 20},   // its window starts after the first click
        {10700, 50, detect::kBoth, 20},  // but this long one's, 2400, reaches it
        {12000, 1, detect::kLeft, 20},   // a new run: reaches back to 11488
        {12500, 2, detect::kRight, 20},  // reaches back to 11988, into the one before
        {-5, 10, detect::kBoth, 20},     // past the audio: in the run, never mended
        {14000, 1, detect::kBoth, 20},
    };
    const std::vector<MendRun> runs = MendRunsOf(clicks, 100000);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].first, 0u);
    EXPECT_EQ(runs[0].count, 3u);
    const int64_t longContext = detect::LongGapContext(50);
    EXPECT_EQ(runs[0].from, 10700 - longContext);
    EXPECT_EQ(runs[0].to, 10750 + longContext);
    EXPECT_EQ(runs[1].first, 3u);
    EXPECT_EQ(runs[1].count, 3u);
    EXPECT_EQ(runs[1].from, 12000 - 512);
    EXPECT_EQ(runs[1].to, 12502 + 512);
    EXPECT_EQ(runs[2].first, 6u);
    EXPECT_EQ(runs[2].count, 1u);
}

}  // namespace

TEST(ParallelMending, CrackleIsMendedFromTheMusicNotFromItsOtherClicks) {
    // Forty clicks of 2 frames, 5 frames apart, in both channels; each listed as it is. Mended
    // one by one from a context holding the others, each estimate would carry their damage.
    const std::vector<int16_t> clean = MakeMaterial(Material::Piano, 1, 31);
    std::vector<int16_t> damaged = clean;
    std::vector<Click> clicks;
    for (int k = 0; k < 40; ++k) {
        const int64_t at = 20000 + 7 * k;
        for (int64_t f = at; f < at + 2; ++f) {
            for (int c = 0; c < 2; ++c) {
                int16_t& s = damaged[static_cast<size_t>(2 * f + c)];
                s = static_cast<int16_t>(
                    std::clamp(s + (k % 2 == 0 ? 9000 : -9000), -32768, 32767));
            }
        }
        clicks.push_back(Click{at, 2, detect::kBoth, 20});
    }
    std::vector<int16_t> left;
    std::vector<int16_t> right;
    for (size_t i = 0; i < damaged.size(); i += 2) {
        left.push_back(damaged[i]);
        right.push_back(damaged[i + 1]);
    }
    TempFolder folder;
    const std::string path = folder.File("crackle.wav");
    WriteFileBytes(path, WaveBytes(StereoFrames(left, right)));
    {
        platform::File file(path, platform::File::Mode::ReadWrite);
        InterpolateClicksInFile(file, AudioSpan{44, static_cast<int64_t>(clean.size() / 2)},
                                clicks);
    }
    const Bytes mended = ReadFileBytes(path);
    double before = 0;
    double after = 0;
    for (const Click& click : clicks) {
        for (int64_t f = click.firstFrame; f < click.firstFrame + click.frames; ++f) {
            for (int c = 0; c < 2; ++c) {
                const auto i = static_cast<size_t>(2 * f + c);
                const auto at = 44 + 2 * i;
                const auto value = static_cast<int16_t>(mended[at] | mended[at + 1] << 8);
                before += std::pow(damaged[i] - clean[i], 2.0);
                after += std::pow(value - clean[i], 2.0);
            }
        }
    }
    EXPECT_LT(10 * std::log10(after / before), -30.0);
}
