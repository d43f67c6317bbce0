#pragma once
// Plays a scenario against the main dialog, a line at a time.

#include <istream>
#include <ostream>

#include "rig/main_dialog_rig.h"

// Exit statuses of a run.
constexpr int kEveryLineRan = 0;
constexpr int kSomethingWentWrong = 1;
constexpr int kLineNotUnderstood = 2;

// Runs each line of scenario on the started rig as soon as it is read; out gets what the
// scenario asks to see, flushed after each line; err the line number and reason a run stopped.
int PlayScenario(MainDialogRig& rig, std::istream& scenario, std::ostream& out, std::ostream& err);

// Builds a rig, starts the dialog, plays the scenario and takes the rig down.
int Drive(RigOptions options, std::istream& scenario, std::ostream& out, std::ostream& err);
