// The two working copies in the program folder, and which of them is active.

#include <cstdint>
#include <string>

#include "app/wave_repair_dlg.h"
#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/new_file.h"
#include "platform/window_system.h"

namespace {

const char* const kSharedFolderCaption = "Tavrin";
// Followed by the program folder, then by kSharedFolderAdvice.
const char* const kSharedFolder = "次のフォルダーには、ほかのユーザーも書き込めます。\n";
const char* const kSharedFolderAdvice =
    "\nほかのユーザーに作業用ファイルを置き換えられないよう、"
    "Tavrin は自分だけが書き込めるフォルダーに置いてください。";

}  // namespace

void CWaveRepairDlg::CreateWorkingCopies() {
    const std::string folder = m_szPaths[kProgramDirectory];
    // The copies are opened by their names alone wherever they lie, but the user should know.
    if (platform::OthersMayReplaceFilesIn(folder)) {
        GetWindow().MessageBox(kSharedFolder + folder + kSharedFolderAdvice, kSharedFolderCaption,
                               platform::kMbOk | platform::kMbIconExclamation);
    }
    // What an import that was killed part way left in the folder goes.
    platform::NewFile::RemoveAbandonedIn(folder);
    // Whatever stands at a copy's name, a link put there by another user for one, is removed and
    // a new file made in its place.
    const uint8_t zeros[4] = {0, 0, 0, 0};
    for (int entry : {kWorkingCopyA, kWorkingCopyB}) {
        platform::File copy(m_szPaths[entry], platform::File::Mode::CreateWrite,
                            platform::File::Reach::NameOnly);
        copy.Write(zeros, sizeof zeros);
        copy.Close();
    }
}

void CWaveRepairDlg::DeleteWorkingCopies() {
    // An ending always ends: a copy already gone is what deleting it would leave, and any other
    // failure is told once, in one box for both copies, before the dialog ends all the same.
    std::string failures;
    for (int entry : {kWorkingCopyA, kWorkingCopyB}) {
        try {
            platform::File::Remove(m_szPaths[entry]);
        } catch (const platform::FileError& error) {
            // A read-only folder refuses even the deletion of a file it does not hold.
            const bool gone = error.Cause() == platform::FileErrorCause::NotFound ||
                              !platform::StatusOf(m_szPaths[entry]);
            if (!gone) {
                failures += (failures.empty() ? "" : "\n") + error.Describe();
            }
        }
    }
    if (!failures.empty()) {
        ShowFileErrorBox(failures);
    }
}

const char* CWaveRepairDlg::ActiveCopyPath() const {
    return m_szPaths[m_nActiveCopy == 0 ? kWorkingCopyA : kWorkingCopyB];
}
