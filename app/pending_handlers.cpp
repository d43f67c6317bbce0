// Handlers routed by the message map whose commands have not been built yet: they do nothing.

#include "app/wave_repair_dlg.h"

void CWaveRepairDlg::OnPageBack10() {}
void CWaveRepairDlg::OnPageBack() {}
void CWaveRepairDlg::OnPageForward() {}
void CWaveRepairDlg::OnPageForward10() {}
void CWaveRepairDlg::OnZoomIn() {}
void CWaveRepairDlg::OnZoomBack() {}
void CWaveRepairDlg::OnAmpDown() {}
void CWaveRepairDlg::OnAmpUp() {}
void CWaveRepairDlg::OnFileSaveAs() {}
void CWaveRepairDlg::OnFileSave() {}
