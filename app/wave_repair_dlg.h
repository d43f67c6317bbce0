#pragma once
// The main dialog: the whole editor state of the running system and every operation on it.
// Each operation is defined in the folder of the subsystem that owns it.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/column_count.h"
#include "app/start_arguments.h"
#include "document/audio_data_location.h"
#include "document/block_copy.h"
#include "document/wav_acceptance.h"
#include "platform/dialog_base.h"
#include "platform/file_system.h"
#include "platform/folder_lock.h"
#include "platform/geometry.h"
#include "platform/media_control.h"
#include "platform/resources.h"
#include "platform/system_services.h"
#include "platform/window_system.h"
#include "view/kept_right_envelope.h"

class ColumnRenderer;

// The view and selection saved by a zoom-in, restored by the zoom back to that level.
struct ZoomState {
    int32_t nColumnStep;
    int32_t nSelStart;
    int32_t nSelEnd;
    double dViewFraction;
    int32_t nViewStart;
};

// Entries of the path table.
enum PathEntry { kProgramDirectory = 0, kWorkingCopyA = 1, kWorkingCopyB = 2, kHelpFile = 3 };
constexpr int kPathLength = 260;
constexpr int kRepairBufferBytes = 16384;

class CWaveRepairDlg : public platform::DialogBase {
  public:
    CWaveRepairDlg(platform::WindowSystem& windows, platform::SystemServices& system,
                   platform::MediaControl& media);
    ~CWaveRepairDlg() override;

    // Editor state, in declaration order. The constructor sets the members that start with a value;
    // the others hold zero until OnInitDialog, ResetViewState or their first writer sets them.
    int32_t m_nDataBytesShown;
    int32_t m_nPageShown;
    int32_t m_nPageOffsetShown;
    std::string m_strSpare;
    int32_t m_nMouseXShown;
    int32_t m_nMouseYShown;
    int32_t m_nColumnStepShown;
    double m_dSpare;
    int32_t m_nZoomCount;
    int32_t m_nAmpStepShown;
    int32_t m_nPlayPosSec;
    int32_t m_nDensity;
    int32_t m_nCursorSec;
    int32_t m_nSpareA;
    int32_t m_nSpareB;
    int32_t m_nSpareC;
    int32_t m_nChannel;
    int32_t m_nPlayTimeSec;
    int32_t m_nSpareD;
    const platform::IconResource* m_hIcon;
    int m_bMciOpened = 0;
    int32_t m_nPage = 0;
    int32_t m_nDataOffset = 0;
    std::string m_strSourcePath;
    int m_bTimerStarted = 0;
    double m_dPlayX = 0.0;
    double m_dColumnsPerByte = 0.0;
    int32_t m_nDataBytes = 0;
    int16_t m_envelope[4][kColumns] = {};
    platform::Point m_ptMouse;
    int32_t m_nCursorCol = 0;
    double m_dDurationSec = 0.0;
    int32_t m_nDragAnchorX = 0;
    int32_t m_nSelStart = 0;
    int32_t m_nSelEnd = 0;
    int m_bDragging = 0;
    double m_dViewFraction = 0.0;
    int32_t m_nZoomLevel = 0;
    double m_dLevelScale[4] = {};
    double m_dLevelStartMs[4] = {};
    double m_dPlayStartMs = 0.0;
    int32_t m_nViewStart = 0;
    int32_t m_nViewEnd = 0;
    int m_bPlaying = 0;
    int32_t m_nAmpDivisor = 0;
    int32_t m_nAmpStep = 0;
    int32_t m_nPlayPosMs = 0;
    uint32_t m_dwLastTick = 0;
    bool m_bInitialDirSet = false;
    ZoomState m_zoomStack[4] = {};
    int32_t m_nColumnStep = 0;
    int32_t m_nActiveCopy = 0;
    int32_t m_nRepairFrom = 0;
    int32_t m_nRepairTo = 0;
    uint8_t m_repairBuf[kRepairBufferBytes] = {};
    int32_t m_nRepairChannels = 0;
    int m_bCursorShown = 0;
    std::string m_strSavePath;
    int m_bPaintSeen = 0;
    int32_t m_nRedrawCountdown = 0;
    int m_bFileLoaded = 0;
    char m_szPaths[4][kPathLength] = {};

    // Editor state
    void DoDataExchange(platform::DataExchange& dx) override;
    void ResetViewState();
    void BuildPathTable();

    // Application start and main window
    bool OnInitDialog() override;
    void StartTimer();
    void OnPaint();
    const platform::IconResource* OnQueryDragIcon();
    void OnIgnoredCommand();
    void OnOK() override;
    // Escape, the Cancel command.
    void OnCancel() override;
    void OnClose();
    void OnAppExit();
    void OnOpenHelp();
    void OnAppAbout();

    // Start-up from the command line: the file to open once the window shows and the time to
    // zoom onto, set before the dialog is created; the initialisation posts ID_OPEN_AT_START,
    // whose handler opens the file as if it had been chosen in the first Open dialog.
    void OpenAtStart(StartRequest request) { startRequest_ = std::move(request); }
    void OnOpenAtStart();

    // Handlers of the other subsystems, routed by the message map.
    void OnPlayStop();
    void OnFileOpen();
    void OnPageBack10();
    void OnPageBack();
    void OnPageForward();
    void OnPageForward10();
    void OnTimer();
    void OnZoomIn();
    void OnLButtonDown();
    void OnMouseMove();
    void OnLButtonUp();
    void OnRewind();
    void OnZoomBack();
    void OnAmpDown();
    void OnAmpUp();
    void OnSilence();
    void OnRepair();
    void OnUndo();
    void OnFileSaveAs();
    void OnFileSave();

    // Open's steps once a file is chosen: the judgement and its refusal box, the import, the
    // scans, the title and the availability. True when the file was accepted and is shown.
    bool OpenChosenFile(const std::string& path);
    // The refusal box of a file that Open refuses, naming m_strSourcePath.
    void ShowRefusal(const WavVerdict& verdict);

    // Working copies and WAV acceptance
    void CreateWorkingCopies();
    void DeleteWorkingCopies();
    // Copies m_strSourcePath into working copy A and takes the audio data from the copy's own
    // judgement, with the sizes that say what it holds in its header: another program may have
    // changed or cut the file since Open judged it. A copy that is refused is dropped, leaving A
    // and the members as they were, and its verdict returned. Throws FileError, leaving them so
    // too, when the copy fails.
    WavVerdict ImportSource();
    void SetDuration();

    // Versions, undo and saving
    // Before an ending or an Open lets a changed version go, asks whether to save it, and saves
    // it when told to. True when the caller may go on: nothing was unsaved, the user chose not to
    // save, or the save succeeded. A failed save throws its FileError.
    bool SaveChangesFirst();
    // A repair, a silence or an Undo since the file was opened or last saved.
    bool HasUnsavedChanges() const { return unsavedChanges_; }
    // The file name of the working copy that path leads to, whatever name it takes (a link,
    // another path); none for any other file, and for one that cannot be looked at.
    std::optional<std::string> WorkingCopyAt(const std::string& path) const;
    // Refuses a save onto either working copy with a box; true when it refused.
    bool RefuseWorkingCopyTarget(const std::string& target);
    // Whether the file at m_strSavePath is not as the last save left it: another inode, size or
    // modification time. False for a file gone, or one that Tavrin did not write last.
    bool ChangedSinceSaved() const;
    // Notes the file just written at m_strSavePath as it now is.
    void NoteSavedFile();
    // The file that is open: the one that 上書き保存 writes when it is available, else the one
    // opened; empty before a file is open.
    std::string OpenFilePath() const;
    // Starts a file dialog where the user's files are (ChooseFileDialogStart): the open file's
    // folder, Save As proposing its name, else the folder last chosen in, else the music folder.
    void PlaceFileDialog(platform::FileDialogRequest& request) const;
    // Makes a new version in the other working copy, patched during the copy, and makes it
    // active. Throws FileError, leaving the active copy as it was, when the copy fails.
    void BeginNewVersion(const BlockPatch& patch = nullptr);
    // The same with the file bytes [from, to) of the new version zeroed, as CopyBlocksZeroing
    // zeroes them: the kernel moves the bytes around the range and only the zeroes are written.
    void BeginZeroedVersion(int64_t from, int64_t to);

    // View window
    int32_t ComputeColumnStep() const;
    // The column step that a zoom-in on the selection would give: 0 when it would leave less
    // than one frame a column.
    int32_t ZoomedColumnStep() const;
    double ColumnTimeMs(int32_t c) const;
    void InitViewWindow();
    void NarrowView();
    void UpdateDensity();
    // Zooms in through OnZoomIn, selection after selection around the frame at dataOffset, until
    // a column holds at most 4 frames, and leaves the frames around it selected.
    void ZoomOntoFrame(int32_t dataOffset);
    // The same onto a click's frames, the data bytes [first, end), each view showing them all,
    // and leaves exactly the columns that show them selected.
    void ZoomOntoFrames(int32_t first, int32_t end);

    // Zoom commands and amplitude scale: the page index shown after a page button's move, and one
    // step of the amplitude scale, direction -1 for "<" and 1 for ">".
    void TurnToPage(int32_t page);
    void StepAmplitude(int32_t direction);
    void ApplyAmpStep(int32_t direction);
    void RescanAtAmplitude();

    // Envelope scan and panel rendering
    void ScanLeftChannel();
    void ScanRightChannel();
    // The scan of one channel (0 left, 1 right), handing each column to renderer.
    void ScanChannel(int channel, ColumnRenderer& renderer);
    void RedrawPanels();
    // Both panels without audio: the envelope emptied and drawn.
    void ClearPanels();
    void RedrawSelection();
    void RedrawCursorLine();
    void RedrawColumnsAround(int32_t c);
    void EraseColumnLine(int32_t c);

    // Cursor and selection by mouse
    void PlaceCursor();
    void DragSelection();

    // Playback and the play cursor
    void StartPlayback();
    // One timer step of the running play cursor, ending playback at its end.
    void AdvancePlayCursor();
    void EndPlayback();

    // Media control
    void CloseMciDevice();
    void StopPlayback();

    // Crossfade repair and silencing
    // The file offsets m_nRepairFrom and m_nRepairTo of the selection's columns in the view.
    void MapSelectionToOffsets();
    // Rewrites one channel (0 left, 1 right) of the middle third of the window in m_repairBuf.
    void CrossfadeChannel(int channel);
    // Stops the media device and ends playback before a repair writes its new version.
    void EndPlaybackForEdit();

    // The path of the working copy that holds the current version.
    const char* ActiveCopyPath() const;

    platform::MediaControl& Media() const { return media_; }

  private:
    void BuildMessageMap();
    // The OK ending once nothing more is to be asked: the media probe closed, then the framework's
    // OK.
    void EndThroughOk();

    platform::MediaControl& media_;
    // The program folder's lock, held from initialisation to the dialog's end, so that a second
    // Tavrin in the same folder cannot empty the working copies of this one.
    platform::FolderLock programFolderLock_;
    // The column buffer of every scan, allocated once with the dialog.
    std::vector<uint8_t> columnBuffer_;
    // Whether the current version differs from what was last opened or saved, and the file that
    // was opened: m_strSourcePath also takes the name of a file that Open then refused.
    bool unsavedChanges_ = false;
    std::string openedFilePath_;
    // The folder of the file last chosen in a file dialog, or named on the command line.
    std::string lastChosenFolder_;
    // The file that Save As or Save wrote last, as the write left it.
    struct SavedFile {
        std::string path;
        platform::FileStatus status;
    };
    std::optional<SavedFile> lastSaved_;
    // The right channel found by the last left scan, for the right scan after it.
    KeptRightEnvelope keptRightEnvelope_;
    // What the command line asks to open, until the start has opened it.
    std::optional<StartRequest> startRequest_;
};
