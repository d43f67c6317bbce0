// File > Open: choose a file, refuse anything but CD-quality WAV, import it into working copy A
// and show it at zoom level 0.

#include <optional>
#include <string>

#include "app/wave_repair_dlg.h"
#include "document/open_refusals.h"
#include "document/wav_acceptance.h"
#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/system_services.h"
#include "playback/mci_commands.h"
#include "res/resource_ids.h"

void CWaveRepairDlg::OnFileOpen() {
    // The file shown now is let go only once its changes are saved or given up.
    if (!SaveChangesFirst()) {
        return;
    }
    platform::FileDialogRequest request;
    request.openMode = true;
    request.defaultExtension = "wav";
    request.flags = platform::kOfnHideReadOnly | platform::kOfnOverwritePrompt;
    request.filter = "WAVE File|*.wav";
    request.hiddenFiles = {m_szPaths[kWorkingCopyA], m_szPaths[kWorkingCopyB]};
    // An Open dialog has been shown; where it starts is the user's files' folder, whichever
    // showing it is.
    m_bInitialDirSet = true;
    PlaceFileDialog(request);
    const std::optional<std::string> chosen = GetWindow().RunFileDialog(request);
    if (!chosen) {
        return;
    }
    OpenChosenFile(*chosen);
}

void CWaveRepairDlg::ShowRefusal(const WavVerdict& verdict) {
    // The second line says what the file is, so that the user knows what to convert.
    GetWindow().MessageBox(std::string(verdict.refusal) + "\n" +
                               platform::FileNameOf(m_strSourcePath) + "：" + verdict.description,
                           kRefusalCaption, platform::kMbOk);
}

bool CWaveRepairDlg::OpenChosenFile(const std::string& path) {
    if (const std::optional<std::string> copy = WorkingCopyAt(path)) {
        GetWindow().MessageBox(kWorkingCopyBefore + *copy + kWorkingCopyAfter, kRefusalCaption,
                               platform::kMbOk);
        return false;
    }
    m_strSourcePath = path;
    lastChosenFolder_ = platform::FolderOf(path);
    // One open of the chosen file judges it: its format chunk, its length, where its audio lies.
    platform::File source(m_strSourcePath, platform::File::Mode::Read);
    const WavVerdict verdict = JudgeWavFile(source);
    source.Close();
    if (!verdict.layout) {
        ShowRefusal(verdict);
        return false;
    }
    // The copy comes first, so that an Open whose copy fails leaves the file shown before as it
    // was: its view, its active copy and Undo.
    if (const WavVerdict copied = ImportSource(); !copied.layout) {
        ShowRefusal(copied);
        return false;
    }
    // Working copy A now holds the new file, and the version shown before is out of reach: the
    // state that describes the new file is set before anything else can fail.
    ResetViewState();
    // The readouts of the file shown before say nothing of this one.
    m_nCursorSec = 0;
    m_nPlayPosSec = 0;
    m_nPlayPosMs = 0;
    m_nDensity = 0;
    unsavedChanges_ = false;
    openedFilePath_ = m_strSourcePath;
    // The page displays start again and the hidden page buttons become available.
    m_nDataBytesShown = m_nDataBytes;
    m_nPage = 0;
    m_nPageShown = 0;
    m_nPageOffsetShown = 0;
    for (int32_t id : {IDC_PAGE_BACK10, IDC_PAGE_BACK, IDC_PAGE_FORWARD10, IDC_PAGE_FORWARD}) {
        GetWindow().EnableControl(id, true);
    }
    UpdateData(false);
    GetWindow().SetTitle(m_strSourcePath + " - Tavrin");
    // Playback, rewind, the amplitude buttons and Save As become available; Save and Undo not.
    for (int32_t id : {IDC_PLAY, IDC_REWIND, IDC_AMP_DOWN, IDC_AMP_UP}) {
        GetWindow().EnableControl(id, true);
    }
    GetWindow().SetControlText(IDC_PLAY, "再生");
    GetWindow().EnableMenuItem(ID_FILE_SAVE_AS, true);
    GetWindow().EnableMenuItem(ID_FILE_SAVE, false);
    GetWindow().EnableMenuItem(ID_UNDO, false);
    GetWindow().DrawMenuBar();
    m_bFileLoaded = 1;

    // The media probe, with the full path of working copy A; a failure is not reported.
    if (Media().SendString(MciOpenCommand(m_szPaths[kWorkingCopyA])) == 0) {
        m_bMciOpened = 1;
    }
    SetDuration();
    UpdateData(false);
    // Closing the probe also ends any playback that was still running.
    CloseMciDevice();
    InitViewWindow();
    if (ComputeColumnStep() <= 0) {
        // Too short for one frame a column: the view of this file holds no bytes, and the panels
        // show no audio, nothing of a file shown before.
        m_nColumnStep = ComputeColumnStep();
        m_nColumnStepShown = m_nColumnStep;
        m_nViewEnd = m_nDataOffset + m_nViewStart + kColumns * m_nColumnStep;
        UpdateData(false);
        ClearPanels();
        return true;
    }
    try {
        ScanLeftChannel();
        ScanRightChannel();
    } catch (const platform::FileError&) {
        // Working copy A could not be read: the panels show nothing rather than part of the new
        // file beside the file shown before.
        ClearPanels();
        throw;
    }
    return true;
}
