#pragma once
// The ways the click benchmarks mend a recording: tavrin-clicks and its peers, ffmpeg's adeclick
// and GWC's declicker, each run as a program on a copy; and the ideal repairs, mended in memory
// on the exact spans of the defects put in.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exact_span.h"
#include "support/child_process.h"

// Runs a program found on the path, its output to a file and its errors beside it (output +
// ".err"), with extra environment; no shell.
Finished RunProgram(const std::vector<std::string>& words, const std::string& output,
                    const std::vector<std::string>& extraEnvironment = {});

// The tavrin-clicks the benchmarks run: the one named by TAVRIN_CLICKS_BIN when that is set, so
// that another build can be measured, else the one built beside them.
std::string ClicksProgram();

// Mends one exact span of interleaved stereo samples, in its channels only.
using ExactMend = void (*)(std::vector<int16_t>& samples, const ExactSpan& span);

struct Mender {
    std::string name;
    // Writes the mended copy of in to out, with scratch (a folder, ending with '/', of this run's
    // own) for its list, its output and its errors; nothing when it failed.
    std::function<std::optional<Finished>(const std::string& in, const std::string& out,
                                          const std::string& scratch)>
        run;
    // Or, where run is empty: the mending of each exact span in memory.
    ExactMend exact = nullptr;
};

// tavrin-clicks --repair with the options given (--crossfade, --thumps); its list, as CSV, in
// scratch + "list.csv".
Mender TavrinMender(const std::vector<std::string>& options = {});
constexpr const char* kClicksList = "list.csv";

// adeclick at its defaults and with overlap-save, and GWC's declick, those that can run here;
// each one left out is named on standard output.
std::vector<Mender> PeerMenders();

// The ideal repairs on the exact spans: the crossfade of Tavrin's repair and the interpolation
// of tavrin-clicks. A new one is a function of ExactMend's form and a line in the table.
const std::vector<Mender>& ExactMenders();

// The samples with every span mended by mend, in the spans' order.
std::vector<int16_t> MendedExactly(std::vector<int16_t> samples,
                                   const std::vector<ExactSpan>& spans, ExactMend mend);
