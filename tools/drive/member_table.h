#pragma once
// The members of the editor state by name, as `print` reaches them.

#include <string>

#include "app/wave_repair_dlg.h"

// The value that a print name selects ("m_nSelStart", "m_envelope[2][100]",
// "m_zoomStack[1].nViewStart", "m_ptMouse.x"); throws ScenarioError for a name that selects
// nothing.
std::string MemberValue(const CWaveRepairDlg& dlg, const std::string& name);
