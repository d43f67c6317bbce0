/*
 * Settles the command line before the dialog is built, then runs that dialog. ReadArguments leaves
 * an accepted request in startRequest_ for InitInstance to pass on.
 */
#include "app/wave_repair_app.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/start_time_check.h"
#include "app/wave_repair_dlg.h"

bool CWaveRepairApp::ReadArguments() {
    const StartArguments start = ParseStartArguments(Arguments());
    if (start.helpAsked || start.versionAsked) {
        std::fputs(start.helpAsked ? kStartUsage : kStartVersion, stdout);
        return false;
    }
    std::optional<std::string> refusal;
    if (!start.error.empty()) {
        refusal = start.error;
    } else if (start.request) {
        refusal = StartTimeRefusal(*start.request);
    }
    if (refusal) {
        std::fprintf(stderr, "tavrin: %s\n%s", refusal->c_str(), kStartUsage);
        SetExitCode(kCommandLineUnreadable);
        return false;
    }
    startRequest_ = start.request;
    return true;
}

bool CWaveRepairApp::InitInstance() {
    Enable3dControlsStatic();
    CWaveRepairDlg dlg(Windows(), System(), Media());
    if (startRequest_) {
        // Must come before DoModal, because OnInitDialog posts the open command only if a request
        // is already set.
        dlg.OpenAtStart(*startRequest_);
    }
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // dlg dies with this function, so the pointer to it is cleared first.
    m_pMainWnd = nullptr;
    return false;
}
