// Handlers routed by the message map whose commands have not been built yet: they do nothing.

#include "app/wave_repair_dlg.h"

void CWaveRepairDlg::OnSilence() {}
void CWaveRepairDlg::OnRepair() {}
