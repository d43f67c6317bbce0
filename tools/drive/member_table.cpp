/*
 * Looks up a member of the dialog by name and returns its value as text. MemberValue splits the
 * name into the member and the selectors after it, finds the row with that member name, and calls
 * the row's function, which reads the member and hands it to Show with the selectors. The rows
 * hold member pointers rather than values, so one table serves any dialog object and each call
 * sees the current value.
 */
#include "tools/drive/member_table.h"

#include <functional>
#include <vector>

#include "tools/drive/member_format.h"

namespace {

struct MemberRow {
    const char* name;
    // The iterators point into the caller's list of selectors, so they are good only during the
    // call.
    std::function<std::string(const CWaveRepairDlg&, SelectorIt, SelectorIt)> show;
};

// T comes from the member pointer, so the compiler picks Show by the member's type; std::function
// then hides T, which lets rows of different types share one vector.
template <typename T>
MemberRow Row(const char* name, T CWaveRepairDlg::*member) {
    return MemberRow{name, [member](const CWaveRepairDlg& dlg, SelectorIt at, SelectorIt end) {
                         return Show(dlg.*member, at, end);
                     }};
}

// A row named by the member itself, so that a name cannot drift from its member.
#define MEMBER(name) Row(#name, &CWaveRepairDlg::name)

// Every member of the editor state, in declaration order.
const std::vector<MemberRow>& Rows() {
    // Built on the first call and shared by later ones. A member without a row here is unknown to
    // MemberValue, even if the dialog has it.
    static const std::vector<MemberRow> rows = {
        MEMBER(m_nDataBytesShown),  MEMBER(m_nPageShown),
        MEMBER(m_nPageOffsetShown), MEMBER(m_strSpare),
        MEMBER(m_nMouseXShown),     MEMBER(m_nMouseYShown),
        MEMBER(m_nColumnStepShown), MEMBER(m_dSpare),
        MEMBER(m_nZoomCount),       MEMBER(m_nAmpStepShown),
        MEMBER(m_nPlayPosSec),      MEMBER(m_nDensity),
        MEMBER(m_nCursorSec),       MEMBER(m_nSpareA),
        MEMBER(m_nSpareB),          MEMBER(m_nSpareC),
        MEMBER(m_nChannel),         MEMBER(m_nPlayTimeSec),
        MEMBER(m_nSpareD),          MEMBER(m_hIcon),
        MEMBER(m_bMciOpened),       MEMBER(m_nPage),
        MEMBER(m_nDataOffset),      MEMBER(m_strSourcePath),
        MEMBER(m_bTimerStarted),    MEMBER(m_dPlayX),
        MEMBER(m_dColumnsPerByte),  MEMBER(m_nDataBytes),
        MEMBER(m_envelope),         MEMBER(m_ptMouse),
        MEMBER(m_nCursorCol),       MEMBER(m_dDurationSec),
        MEMBER(m_nDragAnchorX),     MEMBER(m_nSelStart),
        MEMBER(m_nSelEnd),          MEMBER(m_bDragging),
        MEMBER(m_dViewFraction),    MEMBER(m_nZoomLevel),
        MEMBER(m_dLevelScale),      MEMBER(m_dLevelStartMs),
        MEMBER(m_dPlayStartMs),     MEMBER(m_nViewStart),
        MEMBER(m_nViewEnd),         MEMBER(m_bPlaying),
        MEMBER(m_nAmpDivisor),      MEMBER(m_nAmpStep),
        MEMBER(m_nPlayPosMs),       MEMBER(m_dwLastTick),
        MEMBER(m_bInitialDirSet),   MEMBER(m_zoomStack),
        MEMBER(m_nColumnStep),      MEMBER(m_nActiveCopy),
        MEMBER(m_nRepairFrom),      MEMBER(m_nRepairTo),
        MEMBER(m_repairBuf),        MEMBER(m_nRepairChannels),
        MEMBER(m_bCursorShown),     MEMBER(m_strSavePath),
        MEMBER(m_bPaintSeen),       MEMBER(m_nRedrawCountdown),
        MEMBER(m_bFileLoaded),      MEMBER(m_szPaths),
    };
    return rows;
}

#undef MEMBER

}  // namespace

std::string MemberValue(const CWaveRepairDlg& dlg, const std::string& name) {
    const auto [member, steps] = ParseMemberName(name);
    for (const MemberRow& row : Rows()) {
        // Compares the characters, not the pointers, so the name must match exactly, case
        // included.
        if (member == row.name) {
            return row.show(dlg, steps.begin(), steps.end());
        }
    }
    throw ScenarioError("no member " + member);
}
