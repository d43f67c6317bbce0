/*
 * Reads a scenario line by line, finds each line's command in one shared table and runs it against
 * the rig. The first failing line stops the run, and the exit status tells a line that was not
 * understood from other failures.
 */
#include "tools/drive/interpreter.h"

#include <exception>
#include <sstream>
#include <utility>

#include "tools/drive/command_table.h"
#include "tools/drive/scenario_reader.h"

namespace {

// Built on the first call and shared by later ones.
const CommandTable& Commands() {
    static const CommandTable table = [] {
        CommandTable commands;
        AddActingCommands(commands);
        AddLookingCommands(commands);
        AddPictureCommands(commands);
        return commands;
    }();
    return table;
}

}  // namespace

int PlayScenario(MainDialogRig& rig, std::istream& scenario, std::ostream& out, std::ostream& err) {
    ScenarioReader reader(scenario);
    while (const std::optional<ScenarioLine> line = reader.Next()) {
        // A line prints all of what it has to say or, when it fails, nothing.
        std::ostringstream said;
        try {
            const auto found = Commands().find(line->command);
            if (found == Commands().end()) {
                throw ScenarioError("unknown command " + line->command);
            }
            found->second(rig, *line, said);
        } catch (const ScenarioError& error) {
            // Flushed first so that the output of earlier lines comes out ahead of the error.
            out.flush();
            err << "line " << line->number << ": " << error.what() << '\n';
            return kLineNotUnderstood;
        } catch (const std::exception& error) {
            out.flush();
            err << "line " << line->number << ": " << error.what() << '\n';
            return kSomethingWentWrong;
        }
        out << said.str();
        out.flush();
        if (!out) {
            err << "line " << line->number << ": cannot write the output\n";
            return kSomethingWentWrong;
        }
    }
    // The loop ends in the same way at the end of the scenario and on a read error; only this test
    // tells them apart.
    if (reader.Failed()) {
        err << "cannot read the scenario\n";
        return kSomethingWentWrong;
    }
    return kEveryLineRan;
}

int Drive(RigOptions options, std::istream& scenario, std::ostream& out, std::ostream& err) {
    // Catches what building or starting the rig throws, since PlayScenario deals with exceptions
    // from the commands itself.
    try {
        MainDialogRig rig(std::move(options));
        rig.Start();
        return PlayScenario(rig, scenario, out, err);
    } catch (const std::exception& error) {
        err << error.what() << '\n';
        return kSomethingWentWrong;
    }
}
