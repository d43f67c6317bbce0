/*
 * Turns the command line into a filled ClicksOptions or one of three other outcomes: a usage error
 * with its message, a request for help, or one for the version. A single pass over the arguments
 * checks each option's own value and stops at the first argument that settles the outcome. Rules
 * that tie options together are checked after the pass, so the order of the options does not
 * matter to them. Nothing is printed or opened here.
 */
#include "tools/clicks/arguments.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <thread>
#include <utility>

#include "detect/click_finder.h"

const char* const kClicksVersion = "tavrin-clicks " TAVRIN_VERSION "\n";

// The limits and the default of --sensitivity stand here as plain text, while the parser uses
// detect's constants, so a change of those must be repeated here.
const char* const kClicksUsage =
    "usage: tavrin-clicks [--sensitivity N] [--jobs N] [--thumps]\n"
    "                     [--csv | --labels | --commands] [--repair OUT.wav [--crossfade]] "
    "FILE.wav\n"
    "       tavrin-clicks [--jobs N] --from LABELS.txt --repair OUT.wav [--crossfade] FILE.wav\n"
    "Lists the defects of a CD-quality WAV file, in one channel or both: clicks up to 3 ms,\n"
    "scratches and bursts of noise up to 12 ms, drop-outs of 1.5 to 12 ms, crackle (each of its\n"
    "small clicks) and, with --thumps, thumps of 10 to 40 ms. A row each: seconds (as\n"
    "Tavrin's window counts them), channel (L, R or LR), byte offset of the first frame in the\n"
    "file, length in frames, strength (dB above the music around it) and kind: click (its\n"
    "samples estimated from the music) or thump (a pulse taken out of the music under it).\n"
    "  --sensitivity N   1 (only the loudest clicks) to 10 (the faintest); 5 by default\n"
    "  --jobs N          threads that scan and mend at once; the machine's cores by default\n"
    "  --thumps          also finds thumps and takes their pulse out of the music; the finder\n"
    "                    still takes some plucks and plosives for thumps, so listen to them\n"
    "  --csv             the same as seconds,channel,offset,frames,strength,kind\n"
    "  --labels          a label track for Audacity or Sonic Visualiser instead: start and\n"
    "                    end in seconds (44,100 frames a second), channel, strength and kind\n"
    "  --commands        for each defect instead, the command that opens Tavrin zoomed onto it\n"
    "                    with its frames selected and its channels checked:\n"
    "                    tavrin FILE --at SECONDS --frames N --channel L|R|LR\n"
    "  --repair OUT.wav  also writes a copy with every listed defect mended in its channels:\n"
    "                    its samples interpolated from the music on either side, a thump's\n"
    "                    pulse taken out; FILE is never written\n"
    "  --crossfade       mends by the crossfade of Tavrin's repair instead\n"
    "  --from LABELS.txt finds nothing: mends exactly the spans of a label track, as --labels\n"
    "                    writes it or Audacity exports it (start<TAB>end<TAB>text, seconds),\n"
    "                    in the channels that the text begins with (L, R, LR; none: all),\n"
    "                    as a thump where the text says thump, else as a click\n"
    "  --version         prints the version\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 the file or the label\n"
    "track was refused, 64 a usage error.\n";

namespace {

// Reads the whole text as one finite number, or gives nothing: "7.5" gives 7.5, while "5x" leaves
// end on the x and is refused.
std::optional<double> Number(const std::string& text) {
    // On an empty text strtod stops at the terminator and returns 0, which would pass the check
    // below as a number.
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an older error would otherwise
    // refuse a good number.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // The words inf and nan parse without an error, so finiteness is tested apart; a NaN would
    // slip through the range comparisons on --sensitivity, which are false for it.
    if (errno != 0 || *end != '\0' || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::variant<ClicksOptions, UsageError, HelpAsked, VersionAsked> ParseClicksArguments(
    int argc, const char* const* argv) {
    ClicksOptions options;
    options.sensitivity = detect::kDefaultSensitivity;
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1,
    // and a count over kMostJobs into kMostJobs.
    options.jobs =
        static_cast<int>(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, kMostJobs));
    std::optional<std::string> input;
    // The options of the finding, which --from does without.
    std::optional<std::string> findingOption;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone "-" and an empty argument count as the file name, and so does anything after
        // "--": "-- -take.wav" names the file -take.wav.
        const bool option = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!option) {
            if (input) {
                return UsageError{"only one FILE.wav, not also " + arg};
            }
            input = arg;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            // Returning at once means that a mistake earlier on the line is reported instead of
            // the help, and a later one goes unseen.
            return HelpAsked{};
        } else if (arg == "--version") {
            return VersionAsked{};
        } else if (arg == "--csv") {
            options.csv = true;
        } else if (arg == "--labels") {
            options.labels = true;
        } else if (arg == "--commands") {
            options.commands = true;
        } else if (arg == "--crossfade") {
            options.crossfade = true;
        } else if (arg == "--thumps") {
            options.thumps = true;
            findingOption = arg;
        } else if (arg == "--sensitivity" || arg == "--repair" || arg == "--jobs" ||
                   arg == "--from") {
            if (i + 1 >= argc) {
                return UsageError{arg + " needs a value"};
            }
            // The next argument is the value whatever it looks like, even with a leading dash;
            // stepping i keeps the loop from reading it again as an option.
            const std::string value = argv[++i];
            if (arg == "--repair") {
                // A repeat is refused for --repair and --from, while for --jobs and --sensitivity
                // the last value wins.
                if (options.repairTo) {
                    return UsageError{"--repair is given twice"};
                }
                if (value.empty()) {
                    return UsageError{"--repair needs a file name"};
                }
                options.repairTo = value;
                continue;
            }
            if (arg == "--from") {
                if (options.fromLabels) {
                    return UsageError{"--from is given twice"};
                }
                if (value.empty()) {
                    return UsageError{"--from needs the name of a label track"};
                }
                options.fromLabels = value;
                continue;
            }
            const std::optional<double> number = Number(value);
            if (arg == "--jobs") {
                // Number alone would let "4.0", "1e2" or "0x10" through; with digits only, the
                // value is whole and the cast below exact. An empty value passes this test but not
                // Number.
                const bool digits = value.find_first_not_of("0123456789") == std::string::npos;
                if (!number || !digits || *number < 1 || *number > kMostJobs) {
                    return UsageError{"--jobs takes a whole number from 1 to " +
                                      std::to_string(kMostJobs) + ", not " + value};
                }
                options.jobs = static_cast<int>(*number);
                continue;
            }
            if (!number || *number < detect::kLeastSensitivity ||
                *number > detect::kMostSensitivity) {
                return UsageError{"--sensitivity takes a number from 1 to 10, not " + value};
            }
            options.sensitivity = *number;
            // Recorded even when the value equals the default, which options.sensitivity alone
            // could not show. A later --thumps replaces the name, so the message names the last
            // one given.
            findingOption = arg;
        } else {
            return UsageError{"unknown option " + arg};
        }
    }
    if (!input) {
        return UsageError{"no FILE.wav"};
    }
    // The list has one form: the table, CSV, a label track or the commands.
    const std::pair<bool, const char*> forms[] = {
        {options.csv, "--csv"}, {options.labels, "--labels"}, {options.commands, "--commands"}};
    // j starts past i, so each pair is compared once and the message follows the table's order:
    // --labels --csv is reported as "--csv and --labels".
    for (size_t i = 0; i < std::size(forms); ++i) {
        for (size_t j = i + 1; j < std::size(forms); ++j) {
            if (forms[i].first && forms[j].first) {
                return UsageError{std::string(forms[i].second) + " and " + forms[j].second +
                                  " are two forms of one list: choose one"};
            }
        }
    }
    if (options.crossfade && !options.repairTo) {
        return UsageError{"--crossfade mends a copy: it needs --repair OUT.wav"};
    }
    // A missing --repair is reported before a clashing option, so --from L.txt --thumps A.wav
    // complains of --repair first.
    if (options.fromLabels) {
        if (!options.repairTo) {
            return UsageError{
                "--from mends the spans of a label track into a copy: it needs "
                "--repair OUT.wav"};
        }
        if (findingOption) {
            return UsageError{*findingOption + " is for finding defects, and --from finds none"};
        }
        for (const auto& [given, name] : forms) {
            if (given) {
                return UsageError{std::string(name) + " lists the defects found, and --from " +
                                  "finds none"};
            }
        }
    }
    options.input = *input;
    return options;
}
