// The question before unsaved work would be let go: an ending or an Open first asks whether to
// save the changed version, so that a repair is never thrown away without a word.

#include <string>

#include "app/wave_repair_dlg.h"
#include "platform/window_system.h"
#include "res/resource_ids.h"

namespace {

const char* const kSaveChangesCaption = "Tavrin";
// Between "ファイル " and this, the file that the changes belong to.
const char* const kSaveChangesQuestion = " への変更を保存しますか？";

// The buttons in their order; キャンセル is the default, so that a stray Enter loses nothing.
enum SaveChangesAnswer : size_t { kSave = 0, kDontSave = 1, kCancel = 2 };

}  // namespace

bool CWaveRepairDlg::SaveChangesFirst() {
    if (!unsavedChanges_) {
        return true;
    }
    // The file named is the one that 上書き保存 writes when it is available, else the opened
    // file, which 名前を付けて保存 proposes.
    const bool saveAvailable = GetWindow().IsMenuItemEnabled(ID_FILE_SAVE);
    platform::MessageBoxQuestion question;
    question.caption = kSaveChangesCaption;
    question.text = "ファイル " + OpenFilePath() + kSaveChangesQuestion;
    question.style = platform::kMbIconExclamation;
    question.buttons = {{"保存", platform::ButtonRole::Accept},
                        {"保存しない", platform::ButtonRole::Destructive},
                        {"キャンセル", platform::ButtonRole::Reject}};
    question.defaultButton = kCancel;
    question.escapeButton = kCancel;
    switch (GetWindow().AskMessageBox(question)) {
        case kSave:
            saveAvailable ? OnFileSave() : OnFileSaveAs();
            // A cancelled save dialog saved nothing: the work is still unsaved.
            return !unsavedChanges_;
        case kDontSave:
            return true;
        default:
            return false;
    }
}
