// File > Open: choose a file, refuse anything but CD-quality WAV, import it into working copy A
// and show it at zoom level 0.

#include <algorithm>
#include <array>

#include "app/wave_repair_dlg.h"
#include "document/audio_data_location.h"
#include "document/open_refusals.h"
#include "document/wav_acceptance.h"
#include "platform/file.h"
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
    // Only the first showing starts in the program folder.
    if (!m_bInitialDirSet) {
        m_bInitialDirSet = true;
        request.initialFolder = m_szPaths[kProgramDirectory];
    }
    const std::optional<std::string> chosen = GetWindow().RunFileDialog(request);
    if (!chosen) {
        return;
    }
    m_strSourcePath = *chosen;
    // The header test reads the first bytes; the audio is then looked for through the same file.
    std::array<uint8_t, kHeaderTestBytes> header{};
    platform::File source(m_strSourcePath, platform::File::Mode::Read);
    const size_t read = source.Read(header.data(), header.size());
    if (!IsAcceptedHeader(header.data(), read)) {
        source.Close();
        GetWindow().MessageBox(kNotCdQuality, kRefusalCaption, platform::kMbOk);
        return;
    }
    // Offsets count in 32 bits: a longer file, or one whose header claims more, would be shown,
    // copied and repaired at wrong places. Its real length decides, whatever the header says.
    if (!FitsThirtyTwoBitOffsets(header.data(), read, source.Length())) {
        source.Close();
        GetWindow().MessageBox(kTooLarge, kRefusalCaption, platform::kMbOk);
        return;
    }
    // A file without a "data" chunk or tag, or whose length leaves no audio after it, has no
    // data to show.
    const bool hasAudio = LocateAudioData(source).has_value();
    source.Close();
    if (!hasAudio) {
        GetWindow().MessageBox(kNoUsableAudio, kRefusalCaption, platform::kMbOk);
        return;
    }
    // The import comes before the view reset, so that an Open whose copy fails leaves the file
    // shown before as it was: its view, its active copy and Undo.
    ImportSource();
    ResetViewState();
    // From here the new file is current, the version shown before is out of reach.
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
    // The media probe, with the full path of working copy A; a failure is not reported.
    if (Media().SendString(MciOpenCommand(m_szPaths[kWorkingCopyA])) == 0) {
        m_bMciOpened = 1;
    }
    SetDuration();
    UpdateData(false);
    // Closing the probe also ends any playback that was still running.
    CloseMciDevice();
    InitViewWindow();
    if (ComputeColumnStep() > 0) {
        ScanLeftChannel();
        ScanRightChannel();
    }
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
}
