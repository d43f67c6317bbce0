#pragma once
// One command line of a scenario and the reading of its arguments.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A line the driver cannot understand; what() gives the reason.
class ScenarioError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ScenarioLine {
    int number = 0;                 // 1 for the first line of the scenario
    std::string command;            // the first word
    std::vector<std::string> args;  // the words after it
    std::string rest;               // the text after the command word: paths and echo texts

    // Throws ScenarioError unless the line has from min to max arguments.
    void ExpectArgs(size_t min, size_t max) const;
    // Argument index as a decimal int32_t; throws ScenarioError when it is not one.
    int32_t Int(size_t index) const;
    // Like Int, within [min, max].
    int32_t IntIn(size_t index, int32_t min, int32_t max) const;
};
