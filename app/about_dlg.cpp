/*
 * Builds the dialog from AboutDialogTemplate and adds no fields of its own to the base's data
 * exchange.
 */
#include "app/about_dlg.h"

#include "res/resources.h"

CAboutDlg::CAboutDlg(platform::WindowSystem& windows, platform::SystemServices& system)
    : platform::DialogBase(windows, system, AboutDialogTemplate()) {}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(platform::DataExchange& dx) {
    platform::DialogBase::DoDataExchange(dx);
}
