#pragma once
// A folder to work in: a given one, made when missing and kept at the end, or a new temporary
// one, removed with everything in it at the end.

#include <optional>
#include <string>

class WorkFolder {
  public:
    // A new temporary folder.
    WorkFolder() : WorkFolder(std::nullopt) {}
    // given: that folder; none: a new temporary one. Throws std::runtime_error when it cannot be
    // made.
    explicit WorkFolder(std::optional<std::string> given);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    // Absolute, as the program's own file name always is, and ending with '/'.
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + name; }

  private:
    std::string path_;
    bool temporary_ = false;
};
