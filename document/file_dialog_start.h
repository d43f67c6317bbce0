#pragma once
// Where a file dialog starts, and the name it proposes: where the user's files are, never in the
// program folder unless the user went there.

#include <functional>
#include <string>

struct FileDialogStart {
    std::string folder;  // without a trailing '/', but for the root
    std::string name;    // empty: none proposed
};

// The folder of openFile, the file that is open, where a save dialog (openMode false) proposes
// its name; else lastFolder, where the user last chose a file; else musicFolder(), asked only
// then. Either of the first two is passed by when it is empty or names no folder now.
FileDialogStart ChooseFileDialogStart(bool openMode, const std::string& openFile,
                                      const std::string& lastFolder,
                                      const std::function<std::string()>& musicFolder);
