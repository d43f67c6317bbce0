// Save As and Save: the active working copy written whole to the file the user chose.

#include <optional>
#include <string>

#include "app/wave_repair_dlg.h"
#include "document/replace_with_copy.h"
#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/system_services.h"
#include "platform/window_system.h"
#include "res/resource_ids.h"

namespace {

// The working copy is read by its name alone; the target keeps its links, its other names, its
// owner and its attributes, and is on the disk before the save ends.
void SaveCopy(const char* activeCopy, const std::string& target) {
    platform::File source(activeCopy, platform::File::Mode::Read, platform::File::Reach::NameOnly);
    ReplaceFileWithCopy(source, target);
    source.Close();
}

const char* const kRefusalCaption = "ファイルエラー";
// Around the working copy's file name: a save onto a working copy would be deleted at 終了, and
// one onto the other copy would overwrite what Undo brings back.
const char* const kWorkingCopyRefusalBefore = "このファイルは Tavrin の作業用ファイル（";
const char* const kWorkingCopyRefusalAfter = "）のため保存できません";

const char* const kChangedCaption = "Tavrin";
// Between "ファイル " and this, the file that 上書き保存 would write.
const char* const kChangedQuestion =
    " は、Tavrin が最後に保存したあとで変更されています。上書き保存しますか？";
// The buttons in their order; キャンセル is the default, so that a stray Enter loses nothing.
enum ChangedAnswer : size_t { kOverwrite = 0, kCancel = 1 };

// The status of the file that path names, links followed; none when there is none or it cannot
// be looked at, which the copy then reports in its own words.
std::optional<platform::FileStatus> StatusOrNone(const std::string& path) {
    try {
        return platform::StatusOf(path);
    } catch (const platform::FileError&) {
        return std::nullopt;
    }
}

bool SameFile(const platform::FileStatus& a, const platform::FileStatus& b) {
    return a.device == b.device && a.inode == b.inode;
}

}  // namespace

bool CWaveRepairDlg::RefuseWorkingCopyTarget(const std::string& target) {
    const std::optional<std::string> copy = WorkingCopyAt(target);
    if (copy) {
        GetWindow().MessageBox(kWorkingCopyRefusalBefore + *copy + kWorkingCopyRefusalAfter,
                               kRefusalCaption, platform::kMbOk);
    }
    return copy.has_value();
}

bool CWaveRepairDlg::ChangedSinceSaved() const {
    const std::optional<platform::FileStatus> now = StatusOrNone(m_strSavePath);
    // A file gone holds nothing to lose; one that Tavrin never wrote was offered for replacing
    // by the save dialog itself.
    if (!now || !lastSaved_ || lastSaved_->path != m_strSavePath) {
        return false;
    }
    const platform::FileStatus& then = lastSaved_->status;
    return !SameFile(*now, then) || now->size != then.size || now->modifiedNs != then.modifiedNs ||
           now->changedNs != then.changedNs;
}

void CWaveRepairDlg::NoteSavedFile() {
    const std::optional<platform::FileStatus> status = StatusOrNone(m_strSavePath);
    lastSaved_.reset();
    if (status) {
        lastSaved_ = SavedFile{m_strSavePath, *status};
    }
}

void CWaveRepairDlg::OnFileSaveAs() {
    platform::FileDialogRequest request;
    request.openMode = false;
    request.defaultExtension = "wav";
    request.flags = platform::kOfnHideReadOnly | platform::kOfnOverwritePrompt;
    request.filter = "WAVE File|*.wav";
    request.hiddenFiles = {m_szPaths[kWorkingCopyA], m_szPaths[kWorkingCopyB]};
    PlaceFileDialog(request);
    const std::optional<std::string> chosen = GetWindow().RunFileDialog(request);
    if (!chosen) {
        return;
    }
    lastChosenFolder_ = platform::FolderOf(*chosen);
    if (RefuseWorkingCopyTarget(*chosen)) {
        return;
    }
    // Stored before the copy: a failed Save As keeps the path, and Save stays as it was. The
    // title names the file that 上書き保存 writes.
    m_strSavePath = *chosen;
    if (GetWindow().IsMenuItemEnabled(ID_FILE_SAVE)) {
        GetWindow().SetTitle(m_strSavePath + " - Tavrin");
    }
    // The device lets go of the active copy before it is read; the play state stays as it is.
    CloseMciDevice();
    GetWindow().BeginWaitCursor();
    SaveCopy(ActiveCopyPath(), m_strSavePath);
    GetWindow().EndWaitCursor();
    NoteSavedFile();
    GetWindow().EnableMenuItem(ID_FILE_SAVE, true);
    GetWindow().SetTitle(m_strSavePath + " - Tavrin");
    unsavedChanges_ = false;
}

void CWaveRepairDlg::OnFileSave() {
    if (RefuseWorkingCopyTarget(m_strSavePath)) {
        return;
    }
    // Another program's change to the file is not written over without a word.
    if (ChangedSinceSaved()) {
        platform::MessageBoxQuestion question;
        question.caption = kChangedCaption;
        question.text = "ファイル " + m_strSavePath + kChangedQuestion;
        question.style = platform::kMbIconExclamation;
        question.buttons = {{"上書き保存", platform::ButtonRole::Accept},
                            {"キャンセル", platform::ButtonRole::Reject}};
        question.defaultButton = kCancel;
        question.escapeButton = kCancel;
        if (GetWindow().AskMessageBox(question) != kOverwrite) {
            return;
        }
    }
    GetWindow().BeginWaitCursor();
    SaveCopy(ActiveCopyPath(), m_strSavePath);
    GetWindow().EndWaitCursor();
    NoteSavedFile();
    unsavedChanges_ = false;
}
