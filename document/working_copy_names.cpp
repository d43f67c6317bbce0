// Whether a path leads to one of the working copies, whatever name it takes (a link, another
// path): the same device and inode.

#include <optional>
#include <string>

#include "app/wave_repair_dlg.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/system_services.h"

namespace {

// The status of the file that path names, links followed; none when there is none or it cannot
// be looked at.
std::optional<platform::FileStatus> StatusOrNone(const std::string& path) {
    try {
        return platform::StatusOf(path);
    } catch (const platform::FileError&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> CWaveRepairDlg::WorkingCopyAt(const std::string& path) const {
    const std::optional<platform::FileStatus> file = StatusOrNone(path);
    if (!file) {
        return std::nullopt;
    }
    for (int entry : {kWorkingCopyA, kWorkingCopyB}) {
        const std::optional<platform::FileStatus> copy = StatusOrNone(m_szPaths[entry]);
        if (copy && copy->device == file->device && copy->inode == file->inode) {
            return platform::FileNameOf(m_szPaths[entry]);
        }
    }
    return std::nullopt;
}
