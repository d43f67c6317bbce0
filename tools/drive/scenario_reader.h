#pragma once
// Splits a scenario into command lines, one at a time, as they arrive.

#include <istream>
#include <optional>

#include "tools/drive/scenario_line.h"

class ScenarioReader {
  public:
    explicit ScenarioReader(std::istream& in) : in_(in) {}

    // The next line that holds a command, without its comment; nothing at the end of the input.
    std::optional<ScenarioLine> Next();
    // True when reading stopped on an input error rather than at the end.
    bool Failed() const { return in_.bad(); }

  private:
    std::istream& in_;
    int lineNumber_ = 0;
};
