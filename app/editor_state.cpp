// The editor state: start values at construction, the view reset, the path table and the
// binding of members to the dialog's controls.

#include <cstring>
#include <string>

#include "app/wave_repair_dlg.h"
#include "platform/file_error.h"
#include "res/resource_ids.h"
#include "res/resources.h"
#include "view/column_buffer.h"

namespace {

// Where the pointer is taken to be before it has moved over a loaded file: outside the panels.
constexpr platform::Point kPointerOutsidePanels{-1, -1};

const char* const kWorkingCopyAName = "qvt21937.wav";
const char* const kWorkingCopyBName = "qvt78914.wav";
const char* const kHelpFileName = "tavrin.chm";

}  // namespace

CWaveRepairDlg::CWaveRepairDlg(platform::WindowSystem& windows, platform::SystemServices& system,
                               platform::MediaControl& media)
    : platform::DialogBase(windows, system, MainDialogTemplate(), &MainMenuTemplate()),
      m_nDataBytesShown(0),
      m_nPageShown(0),
      m_nPageOffsetShown(0),
      m_strSpare(""),
      m_nMouseXShown(0),
      m_nMouseYShown(0),
      m_nColumnStepShown(0),
      m_dSpare(0.0),
      m_nZoomCount(0),
      m_nAmpStepShown(0),
      m_nPlayPosSec(0),
      m_nDensity(0),
      m_nCursorSec(0),
      m_nSpareA(0),
      m_nSpareB(0),
      m_nSpareC(0),
      m_nChannel(-1),
      m_nPlayTimeSec(0),
      m_nSpareD(0),
      m_hIcon(&ProgramIcon()),
      m_strSourcePath(""),
      m_ptMouse(kPointerOutsidePanels),
      m_strSavePath(""),
      media_(media),
      columnBuffer_(MakeColumnBuffer()) {
    BuildMessageMap();
}

CWaveRepairDlg::~CWaveRepairDlg() = default;

void CWaveRepairDlg::DoDataExchange(platform::DataExchange& dx) {
    platform::DialogBase::DoDataExchange(dx);
    platform::DDX_Text(dx, IDC_DATA_BYTES, m_nDataBytesShown);
    platform::DDX_Text(dx, IDC_PAGE, m_nPageShown);
    platform::DDX_Text(dx, IDC_PAGE_OFFSET, m_nPageOffsetShown);
    platform::DDX_Text(dx, IDC_SPARE_TEXT, m_strSpare);
    platform::DDX_Text(dx, IDC_MOUSE_X, m_nMouseXShown);
    platform::DDX_Text(dx, IDC_MOUSE_Y, m_nMouseYShown);
    platform::DDX_Text(dx, IDC_COLUMN_STEP, m_nColumnStepShown);
    platform::DDX_Text(dx, IDC_SPARE_REAL, m_dSpare);
    platform::DDX_Text(dx, IDC_ZOOM_COUNT, m_nZoomCount);
    platform::DDX_Text(dx, IDC_AMP_STEP, m_nAmpStepShown);
    platform::DDX_Text(dx, IDC_PLAY_POS, m_nPlayPosSec);
    platform::DDX_Text(dx, IDC_DENSITY, m_nDensity);
    platform::DDX_Text(dx, IDC_CURSOR_TIME, m_nCursorSec);
    platform::DDX_Text(dx, IDC_SPARE_A, m_nSpareA);
    platform::DDX_Text(dx, IDC_SPARE_B, m_nSpareB);
    platform::DDX_Text(dx, IDC_SPARE_C, m_nSpareC);
    platform::DDX_Radio(dx, IDC_CHANNEL_BOTH, m_nChannel);
    platform::DDX_Text(dx, IDC_PLAY_TIME, m_nPlayTimeSec);
    platform::DDX_Text(dx, IDC_SPARE_D, m_nSpareD);
}

void CWaveRepairDlg::ResetViewState() {
    m_dPlayX = -0.1;
    m_dViewFraction = 1.0;
    m_nActiveCopy = 0;
    m_nPage = 0;
    m_bTimerStarted = 0;
    m_nCursorCol = 0;
    m_nDragAnchorX = -1;
    m_nSelStart = -1;
    m_bDragging = 0;
    m_nZoomLevel = 0;
    m_bPlaying = 0;
    m_nZoomCount = 0;
    UpdateData(false);
}

void CWaveRepairDlg::BuildPathTable() {
    // The running program's file name, reduced to its folder.
    const std::string folder = platform::FolderOf(System().ModuleFileName());
    // Every entry must fit its 260 characters; a longer folder would point the copies elsewhere.
    if (folder.size() + std::strlen(kWorkingCopyAName) >= kPathLength) {
        throw platform::FileError(platform::FileErrorCause::BadPath, folder);
    }
    std::memset(m_szPaths[kProgramDirectory], 0, kPathLength);
    std::memcpy(m_szPaths[kProgramDirectory], folder.data(), folder.size());
    // The folder is copied into the other three entries, then their file names appended.
    for (int entry = kWorkingCopyA; entry <= kHelpFile; ++entry) {
        std::memcpy(m_szPaths[entry], m_szPaths[kProgramDirectory], kPathLength);
    }
    std::strcat(m_szPaths[kWorkingCopyA], kWorkingCopyAName);
    std::strcat(m_szPaths[kWorkingCopyB], kWorkingCopyBName);
    std::strcat(m_szPaths[kHelpFile], kHelpFileName);
}
