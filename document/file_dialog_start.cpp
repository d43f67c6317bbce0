/*
 * Picks a file dialog's starting folder from candidates tried in order. The first two must exist
 * as folders at that moment, while the music folder, the last resort, is taken unchecked.
 * PlaceFileDialog supplies the candidates from the window's state and writes the choice into the
 * request.
 */
#include "document/file_dialog_start.h"

#include <optional>

#include "app/wave_repair_dlg.h"
#include "platform/file_system.h"
#include "platform/system_services.h"
#include "res/resource_ids.h"

namespace {

std::string WithoutTrailingSlash(std::string folder) {
    // Stopping at one character keeps the root "/", while "/a//" becomes "/a".
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

bool IsFolder(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    const std::optional<platform::FileStatus> status = platform::StatusOf(path);
    return status && status->folder;
}

}  // namespace

FileDialogStart ChooseFileDialogStart(bool openMode, const std::string& openFile,
                                      const std::string& lastFolder,
                                      const std::function<std::string()>& musicFolder) {
    const std::string openFolder = WithoutTrailingSlash(platform::FolderOf(openFile));
    if (IsFolder(openFolder)) {
        return {openFolder, openMode ? std::string() : platform::FileNameOf(openFile)};
    }
    if (IsFolder(lastFolder)) {
        return {WithoutTrailingSlash(lastFolder), std::string()};
    }
    return {WithoutTrailingSlash(musicFolder()), std::string()};
}

std::string CWaveRepairDlg::OpenFilePath() const {
    // The Save item's state tells which path is current, so changing when that item is enabled
    // also changes the folder and name proposed.
    return GetWindow().IsMenuItemEnabled(ID_FILE_SAVE) ? m_strSavePath : openedFilePath_;
}

void CWaveRepairDlg::PlaceFileDialog(platform::FileDialogRequest& request) const {
    const FileDialogStart start =
        ChooseFileDialogStart(request.openMode, OpenFilePath(), lastChosenFolder_,
                              [this] { return System().MusicFolder(); });
    request.initialFolder = start.folder;
    request.initialFileName = start.name;
}
