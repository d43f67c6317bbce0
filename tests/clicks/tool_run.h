#pragma once
// tavrin-clicks run as a program, with its arguments and no shell, its output caught in files.

#include <string>
#include <vector>

struct ToolRun {
    int status = -1;  // the exit status, or -1 when it did not exit
    std::string out;
    std::string err;
};

// Runs tavrin-clicks with arguments; its standard output and error go through files in folder.
ToolRun RunClicks(const std::vector<std::string>& arguments, const std::string& folder);
