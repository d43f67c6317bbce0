#pragma once
// Plays a scenario in-process on a rig and keeps what it said.

#include <sstream>
#include <string>

#include "rig/main_dialog_rig.h"
#include "tools/drive/interpreter.h"

struct Played {
    int status = -1;
    std::string out;
    std::string err;
};

inline Played Play(MainDialogRig& rig, const std::string& scenario) {
    std::istringstream in(scenario);
    std::ostringstream out;
    std::ostringstream err;
    Played played;
    played.status = PlayScenario(rig, in, out, err);
    played.out = out.str();
    played.err = err.str();
    return played;
}
