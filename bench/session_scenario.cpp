#include "session_scenario.h"

#include "bench_files.h"
#include "support/child_process.h"

const char* const kSessionSteps = "open, zoom in 3 times, repair, silence, undo, Save As, Save";

namespace {

// Three zoom-ins on columns 300 to 359, a repair of columns 310 to 313, then a silence of 300 to
// 359: each a drag from one client x to another, as the mouse makes it.
const char* const kZoomDrag = "drag 422 480\n";
const char* const kRepairDrag = "drag 432 434\n";
// The zoom level, the selection a written repair clears, and the copy that the repair, the
// silence and the undo leave active; no message box, no unavailable control.
const char* const kExpectedOutput = "m_nZoomLevel=3\nm_nSelStart=-1\nm_nActiveCopy=1\n";

}  // namespace

std::string SessionScenario(const std::string& recording, const std::string& saved) {
    std::string scenario = "open " + recording + "\n";
    for (int i = 0; i < 3; ++i) {
        // The timer enables 拡大 once a selection exists.
        scenario += kZoomDrag;
        scenario += "tick\nbutton 1012\n";
    }
    scenario += kRepairDrag;
    scenario += "tick\nbutton 1030\nprint m_nZoomLevel m_nSelStart\n";
    scenario += kZoomDrag;
    scenario += "command 1029\nmenu 32771\nsaveas " + saved + "\nmenu 57603\n";
    scenario += "print m_nActiveCopy\nmessages\n";
    return scenario;
}

long SessionPeakKib(const std::string& drive, const std::string& folder,
                    const std::string& recording, const std::string& saved) {
    const Finished run = RunToEnd(Command{{drive, "--dir", folder, "-"}}
                                      .WithInput(SessionScenario(recording, saved))
                                      .ErrorsTo(Stream::Inherit));
    return run.status == 0 && run.out == kExpectedOutput ? run.peakKib : -1;
}
