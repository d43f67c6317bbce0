/*
 * Builds each mender as a value holding either a run closure or an exact function, and a caller
 * tests exact to know which to use. A run closure puts a command line together as a list of words,
 * hands it to RunProgram, and lets Checked turn a failed exit into an empty optional. The exact
 * functions change interleaved 16-bit stereo samples in memory, one span at a time, driven by
 * MendedExactly. Scratch paths are made by plain concatenation, so the prefix must end with a
 * slash.
 */
#include "menders.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "detect/click.h"
#include "repair/crossfade.h"
#include "support/whole_file.h"
#include "tools/clicks/interpolated_mending.h"

namespace {

// GWC's declick sensitivity. adeclick's overlap-add at its defaults leaves the audio 0.2 dB
// louder and so changes nearly every sample; its overlap-save leaves alone what it does not mend.
constexpr const char* kGwcSensitivity = "5";
constexpr const char* kQuietAdeclick = "adeclick=m=s";

// A program that ran but exited with a status other than 0 counts as failed, so what it left in
// its output file is not scored.
std::optional<Finished> Checked(const Finished& child) {
    return child.status == 0 ? std::optional<Finished>(child) : std::nullopt;
}

Mender Adeclick(const std::string& name, const std::string& filter) {
    return Mender{
        name, [filter](const std::string& in, const std::string& out, const std::string& scratch) {
            return Checked(
                RunProgram({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-i", in, "-af",
                            filter, "-c:a", "pcm_s16le", "-flags", "+bitexact", out},
                           scratch + "ffmpeg.txt"));
        }};
}

// GWC mends in place: a copy of the input is mended, with a home and a cache of its own.
Mender Gwc() {
    return Mender{
        "GWC declick " + std::string(kGwcSensitivity),
        [](const std::string& in, const std::string& out, const std::string& scratch) {
            // The program is given out itself to work on, so the copy must be there before it
            // starts.
            WriteFileBytes(out, ReadFileBytes(in));
            const std::string home = scratch + "gwc home";
            RunProgram({"mkdir", "-p", home + "/cache"}, "/dev/null");
            return Checked(RunProgram(
                {"gtk-wave-cleaner", out, "batchs", "declick", kGwcSensitivity, "0", "end"},
                scratch + "gwc.txt", {"HOME=" + home, "XDG_CACHE_HOME=" + home + "/cache"}));
        }};
}

detect::Click SpanClick(const ExactSpan& span) {
    return detect::Click{span.frame, span.frames, static_cast<detect::ChannelSet>(span.channels),
                         0};
}

// tavrin-clicks' interpolation on the span, from the context it reads in a file.
void InterpolatedSpan(std::vector<int16_t>& samples, const ExactSpan& span) {
    const detect::Click click = SpanClick(span);
    const auto total = static_cast<int64_t>(samples.size() / 2);
    const FrameRange window = InterpolationWindow(click, total);
    // Samples are interleaved, so frame window.from begins at index 2 * window.from. The click
    // keeps its position in the whole recording, which is why the window's first frame is passed
    // too.
    InterpolateClick(samples.data() + 2 * window.from, window.from, window.to - window.from, click);
}

// The repair's crossfade on the span, as the dialog does it: a window of three spans' lengths,
// its middle third rebuilt in the span's channels.
void CrossfadedSpan(std::vector<int16_t>& samples, const ExactSpan& span) {
    const int64_t total = static_cast<int64_t>(samples.size() / 2);
    const int64_t n = span.frames;
    // Three spans of 4-byte frames: n = 100 gives 1200 bytes for frames -100 to 199 relative to
    // the span. Frames beyond either end of the recording stay zero.
    std::vector<uint8_t> window(static_cast<size_t>(12 * n), 0);
    for (int64_t f = -n; f < 2 * n; ++f) {
        for (int c = 0; c < 2 && span.frame + f >= 0 && span.frame + f < total; ++c) {
            // The window holds little-endian bytes: -2 becomes 0xFFFE, stored as FE then FF.
            const auto v = static_cast<uint16_t>(samples[2 * (span.frame + f) + c]);
            window[4 * (f + n) + 2 * c] = static_cast<uint8_t>(v & 0xFF);
            window[4 * (f + n) + 2 * c + 1] = static_cast<uint8_t>(v >> 8);
        }
    }
    for (int c = 0; c < 2; ++c) {
        if (span.channels & (1 << c)) {
            CrossfadeMiddleThird(window.data(), static_cast<int32_t>(4 * n), c);
        }
    }
    // Only the middle third goes back, the outer two being context; for n = 100 it is bytes 400 to
    // 799.
    for (int64_t f = 0; f < n; ++f) {
        for (int c = 0; c < 2; ++c) {
            const size_t at = static_cast<size_t>(4 * (f + n) + 2 * c);
            samples[2 * (span.frame + f) + c] =
                static_cast<int16_t>(window[at] | window[at + 1] << 8);
        }
    }
}

}  // namespace

Finished RunProgram(const std::vector<std::string>& words, const std::string& output,
                    const std::vector<std::string>& extraEnvironment) {
    Command command{words, extraEnvironment};
    // With /dev/null as output the errors are discarded too, since there is no place beside it for
    // an .err file.
    command.OutputTo(Stream::File, output)
        .ErrorsTo(output == "/dev/null" ? Stream::Null : Stream::File, output + ".err");
    return RunToEnd(command);
}

std::string ClicksProgram() {
    const char* given = std::getenv("TAVRIN_CLICKS_BIN");
    // A variable that is set but empty counts as unset.
    return given != nullptr && *given != '\0' ? given : TAVRIN_CLICKS_EXECUTABLE;
}

Mender TavrinMender(const std::vector<std::string>& options) {
    std::string name = "tavrin-clicks";
    for (const std::string& option : options) {
        name += " " + option;
    }
    return Mender{
        name, [options](const std::string& in, const std::string& out, const std::string& scratch) {
            std::vector<std::string> words{ClicksProgram(), "--csv", "--repair", out};
            words.insert(words.end(), options.begin(), options.end());
            words.push_back(in);
            return Checked(RunProgram(words, scratch + kClicksList));
        }};
}

std::vector<Mender> PeerMenders() {
    std::vector<Mender> menders;
    if (OnPath("ffmpeg")) {
        menders.push_back(Adeclick("adeclick (default)", "adeclick"));
        menders.push_back(Adeclick(kQuietAdeclick, kQuietAdeclick));
    } else {
        std::printf("ffmpeg is not installed: adeclick is left out\n");
    }
    if (OnPath("gtk-wave-cleaner") && std::getenv("DISPLAY") != nullptr) {
        menders.push_back(Gwc());
    } else {
        std::printf("GWC is not installed or there is no display: it is left out\n");
    }
    return menders;
}

const std::vector<Mender>& ExactMenders() {
    // Built once, on the first call, and returned by reference, so begin() and end() taken from
    // two separate calls belong to the same vector.
    static const std::vector<Mender> menders{
        {"crossfade on exact spans", nullptr, CrossfadedSpan},
        {"interpolation on exact spans", nullptr, InterpolatedSpan},
    };
    return menders;
}

std::vector<int16_t> MendedExactly(std::vector<int16_t> samples,
                                   const std::vector<ExactSpan>& spans, ExactMend mend) {
    // The samples came by value, so the caller's recording is unchanged. Each mend works on what
    // the earlier ones left, so the order matters where spans lie close together.
    for (const ExactSpan& span : spans) {
        mend(samples, span);
    }
    return samples;
}
