// tavrin-drive [--dir FOLDER] [--open FILE [--at SECONDS [--frames N] [--channel L|R|LR]]]
// SCENARIO: plays SCENARIO (a file, or - for standard input) against the main dialog on the
// headless window system, started as tavrin FILE with the same options starts.

#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/start_arguments.h"
#include "app/start_time_check.h"
#include "platform/file_size_signal.h"
#include "tools/drive/interpreter.h"

namespace {

int Usage() {
    std::cerr << "usage: tavrin-drive [--dir FOLDER] [--open FILE [--at SECONDS [--frames N]\n"
                 "                    [--channel L|R|LR]]] SCENARIO\n"
                 "--open starts the dialog as tavrin FILE with the same options starts it.\n"
                 "SCENARIO is a file, or - for standard input, of one command a line:\n"
                 "  open [PATH], saveas [PATH], menu ID, button ID, radio ID, command ID,\n"
                 "  move X Y, down, up, click X Y, drag X1 X2 [Y], key enter|escape, tick [N],\n"
                 "  wait MS, expose, close,\n"
                 "  answer TEXT (the next message box is answered with its button TEXT; else\n"
                 "    with its default button),\n"
                 "  print NAME..., controls, menus, title, messages, dialogs, mci, copies,\n"
                 "  pixel upper|lower X Y, column upper|lower X, snapshot PATH, ended, echo TEXT\n";
    return kSomethingWentWrong;
}

// The program's own reading of FILE and its options, with its words and its exit status.
int RefusedAsTheProgramWould(const std::string& why) {
    std::cerr << "tavrin-drive: " << why << '\n';
    return kCommandLineUnreadable;
}

}  // namespace

int main(int argc, char** argv) {
    platform::IgnoreFileSizeSignal();
    RigOptions options;
    std::string scenario;
    std::optional<std::string> open;
    // The options that the program reads after FILE, with their values, in their order.
    std::vector<std::string> startOptions;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dir" && i + 1 < argc) {
            options.folder = argv[++i];
        } else if (arg == "--open" && i + 1 < argc && !open) {
            open = argv[++i];
        } else if ((arg == "--at" || arg == "--frames" || arg == "--channel") && i + 1 < argc) {
            startOptions.insert(startOptions.end(), {arg, argv[++i]});
        } else if (scenario.empty() && !arg.empty() && (arg == "-" || arg[0] != '-')) {
            scenario = arg;
        } else {
            return Usage();
        }
    }
    if (scenario.empty() || (!startOptions.empty() && !open)) {
        return Usage();
    }
    if (open) {
        std::vector<std::string> command = startOptions;
        command.insert(command.end(), {"--", *open});
        const StartArguments start = ParseStartArguments(command);
        if (!start.error.empty()) {
            return RefusedAsTheProgramWould(start.error);
        }
        if (const std::optional<std::string> refusal = StartTimeRefusal(*start.request)) {
            return RefusedAsTheProgramWould(*refusal);
        }
        options.start = start.request;
    }
    if (scenario == "-") {
        return Drive(options, std::cin, std::cout, std::cerr);
    }
    std::ifstream file(scenario);
    if (!file) {
        std::cerr << "tavrin-drive: cannot open " << scenario << '\n';
        return kSomethingWentWrong;
    }
    return Drive(options, file, std::cout, std::cerr);
}
