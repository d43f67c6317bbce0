// tavrin-clicks [--sensitivity N] [--jobs N] [--csv | --labels | --commands]
// [--repair OUT.wav [--crossfade]] FILE.wav: lists the clicks of a CD-quality WAV file, or the
// commands that open Tavrin on each, and on request writes a copy with each of them mended; with
// --from LABELS.txt, mends the spans of a reviewed label track instead.

#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/file_error.h"
#include "platform/file_size_signal.h"
#include "platform/file_system.h"
#include "tools/clicks/arguments.h"
#include "tools/clicks/click_table.h"
#include "tools/clicks/copy_underway.h"
#include "tools/clicks/defect_scan.h"
#include "tools/clicks/interpolated_mending.h"
#include "tools/clicks/label_reading.h"
#include "tools/clicks/label_track.h"
#include "tools/clicks/labelled_defects.h"
#include "tools/clicks/mending.h"
#include "tools/clicks/open_commands.h"
#include "tools/clicks/parallel_mending.h"
#include "tools/clicks/progress.h"
#include "tools/clicks/recording.h"

namespace {

constexpr int kDone = 0;
constexpr int kFileFailed = 1;
constexpr int kRefused = 2;
constexpr int kUsage = 64;

const char* const kOutputIsInput =
    "出力ファイルが入力ファイルと同じです（入力ファイルは書き換えません）";
const char* const kOutputIsLabels = "the output is the label track that --from reads";

void Complain(const std::string& text) {
    std::fprintf(stderr, "tavrin-clicks: %s\n", text.c_str());
}

// Whether the two names lead to one file: the same device and inode, through links or not.
bool SameFile(const std::string& a, const std::string& b) {
    const std::optional<platform::FileStatus> first = platform::StatusOf(a);
    const std::optional<platform::FileStatus> second = platform::StatusOf(b);
    return first && second && first->device == second->device && first->inode == second->inode;
}

bool Print(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

// The whole text of a file, only read. Throws FileError.
std::string TextOf(const std::string& path) {
    platform::File file(path, platform::File::Mode::ReadShared);
    std::string text;
    char block[65536];
    for (size_t got; (got = file.Read(block, sizeof block)) > 0;) {
        text.append(block, got);
    }
    return text;
}

// The defects that a label track names, or nothing once its first line that cannot be taken
// is reported.
std::optional<std::vector<detect::Click>> LabelledDefects(const std::string& path,
                                                          int64_t audioFrames) {
    std::variant<std::vector<LabelSpan>, LabelTrackError> spans =
        ReadLabelTrack(TextOf(path), kTrackFramesPerSecond, audioFrames);
    std::variant<std::vector<detect::Click>, LabelTrackError> defects =
        std::holds_alternative<LabelTrackError>(spans)
            ? std::get<LabelTrackError>(spans)
            : DefectsOfLabels(std::get<std::vector<LabelSpan>>(spans), kTrackFramesPerSecond);
    if (const LabelTrackError* error = std::get_if<LabelTrackError>(&defects)) {
        Complain(path + ": line " + std::to_string(error->line) + ": " + error->message);
        return std::nullopt;
    }
    return std::get<std::vector<detect::Click>>(std::move(defects));
}

int Run(const ClicksOptions& options) {
    Refusal refusal{};
    std::optional<Recording> recording = OpenRecording(options.input, refusal);
    if (!recording) {
        Complain(options.input + ": " + refusal.message);
        Complain(options.input + ": " + refusal.description);
        return kRefused;
    }
    if (options.repairTo && SameFile(options.input, *options.repairTo)) {
        Complain(*options.repairTo + ": " + kOutputIsInput);
        return kRefused;
    }
    if (options.fromLabels && SameFile(*options.fromLabels, *options.repairTo)) {
        Complain(*options.repairTo + ": " + kOutputIsLabels);
        return kRefused;
    }
    std::vector<detect::Click> clicks;
    if (options.fromLabels) {
        std::optional<std::vector<detect::Click>> labelled =
            LabelledDefects(*options.fromLabels, recording->frames);
        if (!labelled) {
            return kRefused;
        }
        clicks = std::move(*labelled);
    }
    // The copy runs beside the scan: the kernel copies the bytes while the clicks are found.
    std::optional<CopyUnderway> copy;
    if (options.repairTo) {
        copy.emplace(options.input, *options.repairTo);
    }
    if (!options.fromLabels) {
        ScanProgressLine progress(recording->frames);
        clicks = FindDefects(
            *recording, options.sensitivity, options.jobs, options.thumps,
            [&progress](int64_t done, int64_t frames) { progress.Update(done, frames); });
    }
    const AudioSpan audio{recording->dataOffset, recording->frames};
    recording->file.Close();

    // The commands are lines for a shell, one a click, without a heading; a label track has none
    // either. The spans of a label track are no finding, and are not listed.
    const std::string commandFile = CommandFile(options.input);
    const bool listed = !options.fromLabels;
    bool printed = !listed || options.labels || options.commands ||
                   Print(options.csv ? CsvHeading() : TableHeading());
    for (const detect::Click& click : listed ? clicks : std::vector<detect::Click>()) {
        printed = printed && Print(options.labels     ? LabelLine(click)
                                   : options.commands ? OpenCommand(commandFile, click) + "\n"
                                   : options.csv      ? CsvRow(click, recording->dataOffset)
                                                      : TableRow(click, recording->dataOffset));
    }
    if (std::fflush(stdout) != 0 || !printed) {
        Complain("the list could not be written");
        return kFileFailed;
    }

    if (copy) {
        if (options.crossfade) {
            std::vector<MendWindow> windows;
            windows.reserve(clicks.size());
            for (const detect::Click& click : clicks) {
                windows.push_back(WindowFor(click, recording->dataOffset));
            }
            copy->Finish([&windows](const platform::File&, platform::File& mended) {
                MendFile(mended, windows);
            });
        } else {
            copy->Finish([&](const platform::File& source, platform::File& mended) {
                InterpolateClicksInParallel(source, mended, audio, clicks, options.jobs);
            });
        }
    }
    return kDone;
}

}  // namespace

int main(int argc, char** argv) {
    platform::IgnoreFileSizeSignal();
    const auto parsed = ParseClicksArguments(argc, argv);
    if (std::holds_alternative<HelpAsked>(parsed)) {
        std::fputs(kClicksUsage, stdout);
        return kDone;
    }
    if (std::holds_alternative<VersionAsked>(parsed)) {
        std::fputs(kClicksVersion, stdout);
        return kDone;
    }
    if (const UsageError* error = std::get_if<UsageError>(&parsed)) {
        Complain(error->message);
        std::fputs(kClicksUsage, stderr);
        return kUsage;
    }
    try {
        return Run(std::get<ClicksOptions>(parsed));
    } catch (const platform::FileError& error) {
        Complain(error.Describe());
        return kFileFailed;
    }
}
