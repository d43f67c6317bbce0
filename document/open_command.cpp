// File > Open: choose a file, refuse anything but CD-quality WAV, import it into working copy A
// and show it at zoom level 0.

#include <algorithm>
#include <array>

#include "app/wave_repair_dlg.h"
#include "document/wav_acceptance.h"
#include "platform/file.h"
#include "playback/mci_commands.h"
#include "res/resource_ids.h"

namespace {

const char* const kRefusalCaption = "ファイルエラー";
const char* const kNotCdQuality = "使用可能な音声はＣＤの音質（stereo,44.1K,16bit）だけです";
const char* const kNoUsableAudio =
    "音声データが見つからないか、ファイルの長さが正しくないため開けません";

}  // namespace

void CWaveRepairDlg::OnFileOpen() {
    // 1.
    platform::FileDialogRequest request;
    request.openMode = true;
    request.defaultExtension = "wav";
    request.flags = platform::kOfnHideReadOnly | platform::kOfnOverwritePrompt;
    request.filter = "WAVE File|*.wav";
    // 2. Only the first showing starts in the program folder.
    if (!m_bInitialDirSet) {
        m_bInitialDirSet = true;
        request.initialFolder = m_szPaths[kProgramDirectory];
    }
    // 3.
    const std::optional<std::string> chosen = GetWindow().RunFileDialog(request);
    if (!chosen) {
        return;
    }
    // 4.
    m_strSourcePath = *chosen;
    // 5. The first bytes serve the header test and the search for the audio data.
    std::array<uint8_t, kDataSearchBytes> start{};
    platform::File source(m_strSourcePath, platform::File::Mode::Read);
    const size_t read = source.Read(start.data(), start.size());
    source.Close();
    // 6. and 7.
    if (!IsAcceptedHeader(start.data(), std::min(read, kHeaderTestBytes))) {
        GetWindow().MessageBox(kNotCdQuality, kRefusalCaption, platform::kMbOk);
        return;
    }
    // A file without a "data" tag, or whose length leaves no audio after it, has no data to show.
    if (!LocateAudioData(start.data(), read)) {
        GetWindow().MessageBox(kNoUsableAudio, kRefusalCaption, platform::kMbOk);
        return;
    }
    // 8. and 9.
    ResetViewState();
    ImportSource();
    // 10.
    m_nDataBytesShown = m_nDataBytes;
    m_nPage = 0;
    m_nPageShown = 0;
    m_nPageOffsetShown = 0;
    for (int32_t id : {IDC_PAGE_BACK10, IDC_PAGE_BACK, IDC_PAGE_FORWARD10, IDC_PAGE_FORWARD}) {
        GetWindow().EnableControl(id, true);
    }
    UpdateData(false);
    // 11.
    GetWindow().SetTitle(m_strSourcePath + " - Tavrin");
    // 12. The media probe, with the full path of working copy A.
    if (Media().SendString(MciOpenCommand(m_szPaths[kWorkingCopyA])) == 0) {
        m_bMciOpened = 1;
    }
    // 13.
    SetDuration();
    UpdateData(false);
    // 14. to 16.
    CloseMciDevice();
    InitViewWindow();
    if (ComputeColumnStep() > 0) {
        ScanLeftChannel();
        ScanRightChannel();
    }
    // 17.
    for (int32_t id : {IDC_PLAY, IDC_REWIND, IDC_AMP_DOWN, IDC_AMP_UP}) {
        GetWindow().EnableControl(id, true);
    }
    GetWindow().SetControlText(IDC_PLAY, "再生");
    GetWindow().EnableMenuItem(ID_FILE_SAVE_AS, true);
    GetWindow().EnableMenuItem(ID_FILE_SAVE, false);
    GetWindow().EnableMenuItem(ID_UNDO, false);
    GetWindow().DrawMenuBar();
    // 18.
    m_bFileLoaded = 1;
}
