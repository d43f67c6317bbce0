// Save As and Save: the active working copy written whole to the file the user chose.

#include "app/wave_repair_dlg.h"
#include "document/replace_with_copy.h"
#include "platform/file.h"
#include "platform/window_system.h"
#include "res/resource_ids.h"

namespace {

// The working copy is read by its name alone; the target keeps its links, its other names and
// its owner, and is on the disk before the save ends.
void SaveCopy(const char* activeCopy, const std::string& target) {
    platform::File source(activeCopy, platform::File::Mode::Read, platform::File::Reach::NameOnly);
    ReplaceFileWithCopy(source, target, SyncBeforeRename::Yes, SharedTarget::WrittenInPlace);
    source.Close();
}

}  // namespace

void CWaveRepairDlg::OnFileSaveAs() {
    platform::FileDialogRequest request;
    request.openMode = false;
    request.defaultExtension = "wav";
    request.flags = platform::kOfnHideReadOnly | platform::kOfnOverwritePrompt;
    request.filter = "WAVE File|*.wav";
    const std::optional<std::string> chosen = GetWindow().RunFileDialog(request);
    if (!chosen) {
        return;
    }
    // Stored before the copy: a failed Save As keeps the path, and Save stays as it was.
    m_strSavePath = *chosen;
    // The device lets go of the active copy before it is read; the play state stays as it is.
    CloseMciDevice();
    GetWindow().BeginWaitCursor();
    SaveCopy(ActiveCopyPath(), m_strSavePath);
    GetWindow().EndWaitCursor();
    GetWindow().EnableMenuItem(ID_FILE_SAVE, true);
    unsavedChanges_ = false;
}

void CWaveRepairDlg::OnFileSave() {
    GetWindow().BeginWaitCursor();
    SaveCopy(ActiveCopyPath(), m_strSavePath);
    GetWindow().EndWaitCursor();
    unsavedChanges_ = false;
}
