// tavrin-drive [--dir FOLDER] SCENARIO: plays SCENARIO (a file, or - for standard input)
// against the main dialog on the headless window system.

#include <fstream>
#include <iostream>
#include <string>

#include "tools/drive/interpreter.h"

namespace {

int Usage() {
    std::cerr << "usage: tavrin-drive [--dir FOLDER] SCENARIO\n"
                 "SCENARIO is a file, or - for standard input, of one command a line:\n"
                 "  open [PATH], saveas [PATH], menu ID, button ID, radio ID, command ID,\n"
                 "  move X Y, down, up, click X Y, drag X1 X2 [Y], key enter|escape, tick [N],\n"
                 "  wait MS, expose, close,\n"
                 "  answer TEXT (the next message box is answered with its button TEXT; else\n"
                 "    with its default button),\n"
                 "  print NAME..., controls, menus, title, messages, mci, copies,\n"
                 "  pixel upper|lower X Y, column upper|lower X, snapshot PATH, ended, echo TEXT\n";
    return kSomethingWentWrong;
}

}  // namespace

int main(int argc, char** argv) {
    RigOptions options;
    std::string scenario;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dir" && i + 1 < argc) {
            options.folder = argv[++i];
        } else if (scenario.empty() && !arg.empty() && (arg == "-" || arg[0] != '-')) {
            scenario = arg;
        } else {
            return Usage();
        }
    }
    if (scenario.empty()) {
        return Usage();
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
