// The file of the command line, opened once the window shows as if it had been chosen in the
// first Open dialog, the view zoomed onto the time that the command line names, and the frames
// and channels of a click there selected and checked.

#include <algorithm>
#include <cstdint>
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
    // may no longer reach it, nor hold all the frames.
    if (const std::optional<int32_t> frame = FrameOffsetAt(*request.atSeconds, m_nDataBytes)) {
        if (request.frames) {
            const int64_t frames = std::min<int64_t>(*request.frames, (m_nDataBytes - *frame) / 4);
            ZoomOntoFrames(*frame, static_cast<int32_t>(*frame + 4 * frames));
        } else {
            ZoomOntoFrame(*frame);
        }
    }
    // The radio button of the click's channels, as a click on it would leave the group.
    if (request.channel) {
        m_nChannel = static_cast<int32_t>(*request.channel);
        UpdateData(false);
    }
}
