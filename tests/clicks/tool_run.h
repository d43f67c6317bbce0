#pragma once
// tavrin-clicks run as a program, with its arguments and no shell, its outputs caught.

#include <string>
#include <vector>

#include "support/child_process.h"

// Runs tavrin-clicks with arguments, its standard input /dev/null; its outputs and exit status.
Finished RunClicks(const std::vector<std::string>& arguments);
