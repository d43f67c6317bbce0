#include "app/wave_repair_app.h"

#include "app/wave_repair_dlg.h"

bool CWaveRepairApp::InitInstance() {
    Enable3dControlsStatic();
    CWaveRepairDlg dlg(Windows(), System(), Media());
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return false;
}
