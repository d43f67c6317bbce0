#pragma once
// The folder the program is said to live in, where the dialog keeps its working copies.

#include <optional>
#include <string>

class ProgramFolder {
  public:
    // given: that folder, made when missing and kept at the end; none: a new temporary folder,
    // removed with everything in it at the end. Throws std::runtime_error when it cannot be made.
    explicit ProgramFolder(std::optional<std::string> given);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    // Ends with '/'.
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    bool temporary_ = false;
};
