// "修復": the selected stretch of audio replaced, in a new version, by a crossfade of the audio on
// either side of it.

#include <algorithm>

#include "app/wave_repair_dlg.h"
#include "platform/file.h"
#include "repair/crossfade.h"
#include "repair/selection_offsets.h"
#include "repair/window_part.h"
#include "res/resource_ids.h"

namespace {

const char* const kWindowTooLarge = "修正する部分が大きすぎます";

}  // namespace

void CWaveRepairDlg::OnRepair() {
    // A press that comes after the selection was cleared, before the timer has grayed the
    // button, has nothing to repair: the mapping would reach before the view, into the header.
    // A view too short for one frame a column shows no bytes, so no column stands for any.
    if (m_nSelStart == -1 || m_nColumnStep <= 0) {
        return;
    }
    GetWindow().BeginWaitCursor();
    MapSelectionToOffsets();
    const int32_t length = m_nRepairTo - m_nRepairFrom;
    // Counted in 64 bits, so that no selection is long enough to wrap below the limit.
    if (int64_t{3} * length > kRepairBufferBytes) {
        GetWindow().EndWaitCursor();
        GetWindow().MessageBox(kWindowTooLarge, "", platform::kMbOk);
        return;
    }
    EndPlaybackForEdit();
    BeginNewVersion();

    // The window: the selection with a third of its length before and after it. A window that
    // reaches past the file's start or end is repaired from the part that exists, the rest
    // taken as silence, and only that part is written back: the file keeps its length.
    const int64_t windowStart = int64_t{m_nRepairFrom} - length;
    const int32_t windowBytes = 3 * length;
    try {
        std::fill_n(m_repairBuf, std::max(windowBytes, 0), uint8_t{0});
        platform::File copy(ActiveCopyPath(), platform::File::Mode::Read,
                            platform::File::Reach::NameOnly);
        const FilePart part = WindowPartInFile(windowStart, windowBytes, copy.Length());
        copy.Seek(part.position);
        copy.Read(m_repairBuf + part.windowOffset, part.bytes);
        copy.Close();

        switch (m_nChannel) {
            case 0:
                m_nRepairChannels = 2;
                break;
            case 1:
                m_nRepairChannels = 0;
                break;
            case 2:
                m_nRepairChannels = 1;
                break;
            default:
                break;
        }
        switch (m_nRepairChannels) {
            case 0:
                CrossfadeChannel(0);
                break;
            case 1:
                CrossfadeChannel(1);
                break;
            case 2:
                CrossfadeChannel(0);
                CrossfadeChannel(1);
                break;
            default:
                break;
        }

        platform::File target(ActiveCopyPath(), platform::File::Mode::Write,
                              platform::File::Reach::NameOnly);
        target.Seek(part.position);
        target.Write(m_repairBuf + part.windowOffset, part.bytes);
        target.Close();
    } catch (...) {
        // A window that was not written whole leaves the version from before the repair
        // current; the other copy then holds nothing that Undo could bring back.
        m_nActiveCopy = m_nActiveCopy == 0 ? 1 : 0;
        GetWindow().EnableMenuItem(ID_UNDO, false);
        GetWindow().DrawMenuBar();
        throw;
    }

    ScanLeftChannel();
    ScanRightChannel();
    GetWindow().EnableMenuItem(ID_UNDO, true);
    GetWindow().DrawMenuBar();
    m_nSelStart = -1;
    GetWindow().EndWaitCursor();
}

void CWaveRepairDlg::MapSelectionToOffsets() {
    const SelectionBytes bytes =
        SelectionOffsets(m_nSelStart, m_nSelEnd, m_nViewStart, m_nColumnStep, m_nDataOffset);
    m_nRepairFrom = bytes.from;
    m_nRepairTo = bytes.to;
}

void CWaveRepairDlg::CrossfadeChannel(int channel) {
    CrossfadeMiddleThird(m_repairBuf, m_nRepairTo - m_nRepairFrom, channel);
}
