#include "real_material.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "menders.h"
#include "wave_frames.h"

namespace {

constexpr double kRate = 44100;

struct Stretch {
    const char* name;
    const char* package;
    const char* folder;
    const char* file;  // none for speech: lines from the folder's speakers
    double start;      // seconds into the file
};

const char* const kWesnoth = "/usr/share/games/wesnoth/1.16/data/core/music/";
const char* const kWarzone = "/usr/share/games/warzone2100/music/albums/";
const char* const kTuxRacer = "/usr/share/games/etr/music/";
const char* const kVoices = "/usr/share/games/hedgewars/Data/Sounds/voices/";

// Chosen by their level (sox stats), their spectrograms and their onsets (jumps of the 3 ms power
// over the 20 ms before), so that each stands for a kind of recording that clicks hide in
// differently.
const Stretch kStretches[] = {
    // Full orchestra at -18 dBFS RMS: sustained strings and brass rich in partials up to 10 kHz,
    // a few timpani strokes, onsets of 6 to 9 dB only: tonal music a model predicts well.
    {"orchestral", "wesnoth-1.16-music", kWesnoth, "the_dangerous_symphony.ogg", 15},
    // Sparse plucked notes over near silence (-31 dBFS RMS in its first 15 s, peaks -6 dBFS),
    // then a soft string bed: a click stands far out, a plucked attack looks like one.
    {"soft", "wesnoth-1.16-music", kWesnoth, "silvan_sanctuary.ogg", 0},
    // Drum kit, bass and cymbals at -11 dBFS RMS, dense broadband hits (500 onsets of 6 dB a
    // half minute): loud, busy music where little stands out.
    {"band", "warzone2100-music", kWarzone, "legacy_soundtrack/track6.opus", 30},
    // Sharp percussive hits, up to 50 onsets of 10 dB and 20 of 15 dB a half minute, across the
    // whole spectrum: the attacks most like clicks.
    {"percussion", "warzone2100-music", kWarzone, "original_soundtrack/track2.opus", 120},
    // Synthesised leads and bass over a drum machine, mastered loud: -10 dBFS RMS, its peaks
    // limited at full scale, so that many clicks clip at once.
    {"electronic", "extremetuxracer-data", kTuxRacer, "spunkyrace-ks.ogg", 5},
    // Voice lines of five speakers in turn, plosives and hisses between pauses.
    {"speech", "hedgewars-data", kVoices, nullptr, 0},
};

// The speakers whose lines make the speech, in turn.
const char* const kSpeakers[] = {"British", "Default", "Mobster", "Pirate", "Surfer"};
// Lines are joined by a crossfade this long, so that no join is a step.
constexpr int64_t kJoinFrames = 441;

std::optional<std::vector<int16_t>> Decode(const std::string& file, double start, double seconds,
                                           const std::string& scratch) {
    const std::string out = scratch + "decoded.wav";
    std::vector<std::string> words{"ffmpeg", "-nostdin", "-y", "-loglevel", "error"};
    if (start > 0) {
        words.insert(words.end(), {"-ss", std::to_string(start)});
    }
    words.insert(words.end(), {"-i", file});
    if (seconds > 0) {
        words.insert(words.end(), {"-t", std::to_string(seconds)});
    }
    words.insert(words.end(), {"-ac", "2", "-ar", "44100", "-c:a", "pcm_s16le", out});
    const Finished ffmpeg = RunProgram(words, scratch + "ffmpeg.txt");
    std::optional<WaveAudio> audio =
        ffmpeg.status == 0 ? ReadWaveAudio(out) : std::optional<WaveAudio>();
    std::filesystem::remove(out);
    if (!audio || audio->samples.empty()) {
        return std::nullopt;
    }
    return std::move(audio->samples);
}

std::vector<std::string> SortedLines(const std::string& folder) {
    std::vector<std::string> lines;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".ogg") {
            lines.push_back(entry.path().string());
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The speakers' lines in turn, the first line of each, then the second, ..., joined until
// seconds are reached or the lines run out.
std::optional<std::vector<int16_t>> Speech(double seconds, const std::string& scratch) {
    std::vector<std::vector<std::string>> speakers;
    for (const char* speaker : kSpeakers) {
        speakers.push_back(SortedLines(kVoices + std::string(speaker)));
    }
    const auto wanted = static_cast<size_t>(2 * std::llround(seconds * kRate));
    std::vector<int16_t> speech;
    for (size_t line = 0; speech.size() < wanted; ++line) {
        bool any = false;
        for (size_t s = 0; s < speakers.size() && speech.size() < wanted; ++s) {
            if (line >= speakers[s].size()) {
                continue;
            }
            any = true;
            const std::optional<std::vector<int16_t>> voice =
                Decode(speakers[s][line], 0, 0, scratch);
            if (!voice) {
                continue;
            }
            const auto overlap = static_cast<size_t>(
                std::min<int64_t>({kJoinFrames, static_cast<int64_t>(speech.size() / 2),
                                   static_cast<int64_t>(voice->size() / 2)}));
            const size_t at = speech.size() - 2 * overlap;
            for (size_t i = 0; i < 2 * overlap; ++i) {
                const double t = (static_cast<double>(i / 2) + 0.5) / static_cast<double>(overlap);
                const double in = 0.5 - 0.5 * std::cos(3.141592653589793 * t);
                speech[at + i] =
                    static_cast<int16_t>(std::lround(speech[at + i] * (1 - in) + (*voice)[i] * in));
            }
            speech.insert(speech.end(), voice->begin() + static_cast<std::ptrdiff_t>(2 * overlap),
                          voice->end());
        }
        if (!any) {
            break;
        }
    }
    if (speech.empty()) {
        return std::nullopt;
    }
    speech.resize(std::min(speech.size(), wanted));
    return speech;
}

}  // namespace

std::vector<RealMaterial> DecodeRealMaterials(double seconds, const std::string& scratch) {
    std::vector<RealMaterial> materials;
    for (const Stretch& s : kStretches) {
        const bool speech = s.file == nullptr;
        const std::string path = std::string(s.folder) + (speech ? "" : s.file);
        if (!std::filesystem::exists(path)) {
            std::printf("%s: %s is missing (Debian package %s): left out\n", s.name, path.c_str(),
                        s.package);
            continue;
        }
        std::optional<std::vector<int16_t>> frames =
            speech ? Speech(seconds, scratch) : Decode(path, s.start, seconds, scratch);
        if (!frames) {
            std::printf("%s: %s could not be decoded: left out\n", s.name, path.c_str());
            continue;
        }
        materials.push_back(RealMaterial{s.name, path, std::move(*frames)});
    }
    return materials;
}
