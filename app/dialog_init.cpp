// Initialisation of the main dialog and its timer.

#include <string>

#include "app/wave_repair_dlg.h"
#include "res/resource_ids.h"

namespace {

const char* const kAlreadyRunningCaption = "Tavrin";
// Followed by the program folder, then by kClosing.
const char* const kAlreadyRunning = "次のフォルダーの Tavrin はすでに起動しています。\n";
const char* const kClosing =
    "\n起動中の Tavrin の作業用ファイルを守るため、この Tavrin は終了します。";

}  // namespace

bool CWaveRepairDlg::OnInitDialog() {
    // The framework's initialisation, with a first transfer of the constructor's values.
    platform::DialogBase::OnInitDialog();

    // Large icon, then small icon.
    GetWindow().SetIcon(*m_hIcon, true);
    GetWindow().SetIcon(*m_hIcon, false);

    // Start values of the media probe, the amplitude scale and the density, shown at once.
    m_bMciOpened = 0;
    m_nAmpDivisor = 410;
    m_nAmpStep = 0;
    m_nAmpStepShown = 0;
    m_nDensity = -1;
    UpdateData(false);

    // The other start values: channel, repair mode, repaint state, file flag and envelope.
    m_nChannel = 0;
    m_nRepairChannels = 2;
    m_bPaintSeen = 0;
    m_nRedrawCountdown = 0;
    m_bFileLoaded = 0;
    for (auto& row : m_envelope) {
        for (int16_t& value : row) {
            value = 0;
        }
    }
    m_bCursorShown = 0;
    m_bInitialDirSet = false;

    ResetViewState();
    BuildPathTable();
    // A second Tavrin started in the same folder would empty the working copies of the first:
    // it says so and ends before it touches them. Any lock of an earlier start is let go first.
    programFolderLock_ = platform::FolderLock();
    programFolderLock_ = platform::FolderLock(m_szPaths[kProgramDirectory]);
    if (programFolderLock_.HeldByAnother()) {
        GetWindow().MessageBox(
            kAlreadyRunning + std::string(m_szPaths[kProgramDirectory]) + kClosing,
            kAlreadyRunningCaption, platform::kMbOk | platform::kMbIconExclamation);
        EndDialog(platform::kIdCancel);
        return false;
    }
    // Controls and menu items that need a file, unavailable before the working copies are
    // made: copies that cannot be made leave nothing loaded, and nothing to save or undo.
    for (int32_t id :
         {IDC_PLAY, IDC_ZOOM_IN, IDC_ZOOM_BACK, IDC_REWIND, IDC_PAGE_BACK10, IDC_PAGE_BACK,
          IDC_PAGE_FORWARD, IDC_PAGE_FORWARD10, IDC_AMP_DOWN, IDC_AMP_UP}) {
        GetWindow().EnableControl(id, false);
    }
    for (int32_t id : {ID_UNDO, ID_FILE_SAVE_AS, ID_FILE_SAVE}) {
        GetWindow().EnableMenuItem(id, false);
    }
    CreateWorkingCopies();

    StartTimer();
    // The command line's file is opened once the window shows, as a first Open would open it.
    if (startRequest_) {
        GetWindow().PostCommand(ID_OPEN_AT_START);
    }
    return true;
}

void CWaveRepairDlg::StartTimer() {
    if (m_bTimerStarted == 0) {
        m_bTimerStarted = 1;
        GetWindow().StartTimer(kTimerId, kTimerPeriodMs);
    }
}
