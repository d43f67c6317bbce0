#pragma once
// The scenario commands by name.

#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "rig/main_dialog_rig.h"
#include "tools/drive/scenario_line.h"

// Runs one line; throws ScenarioError for a line it cannot understand.
using ScenarioCommand = std::function<void(MainDialogRig&, const ScenarioLine&, std::ostream&)>;
using CommandTable = std::map<std::string, ScenarioCommand>;

// open, saveas, menu, button, radio, command, move, down, up, click, drag, key, tick, wait,
// expose, close, answer.
void AddActingCommands(CommandTable& table);
// print, controls, menus, title, messages, dialogs, mci, copies, ended, echo.
void AddLookingCommands(CommandTable& table);
// pixel, column, snapshot.
void AddPictureCommands(CommandTable& table);
