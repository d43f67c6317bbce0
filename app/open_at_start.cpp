// The file of the command line, opened once the window shows as if it had been chosen in the
// first Open dialog, and the view zoomed onto the time that the command line names.

#include <optional>
#include <utility>

#include "app/wave_repair_dlg.h"
#include "platform/absolute_path.h"
#include "zoom/time_zoom_path.h"

void CWaveRepairDlg::OnOpenAtStart() {
    if (!startRequest_) {
        return;
    }
    const StartRequest request = std::move(*startRequest_);
    startRequest_.reset();
    // As if the first Open dialog had been shown and had given the file.
    m_bInitialDirSet = true;
    // The full path, as the dialog would have given it, for the title and the save question.
    if (!OpenChosenFile(platform::AbsolutePath(request.file)) || !request.atSeconds) {
        return;
    }
    // The time was judged against the file before the window showed; a file changed since then
    // may no longer reach it.
    if (const std::optional<int32_t> frame = FrameOffsetAt(*request.atSeconds, m_nDataBytes)) {
        ZoomOntoFrame(*frame);
    }
}
