// Painting, the ignored commands, the four ways of ending, Help and the version dialog. Each
// ending first asks whether to save a changed version, and goes on only when told to.

#include "app/about_dlg.h"
#include "app/wave_repair_dlg.h"
#include "platform/icon_drawing.h"
#include "playback/mci_commands.h"

void CWaveRepairDlg::OnPaint() {
    if (GetWindow().IsMinimized()) {
        platform::Surface& surface = GetWindow().ClientSurface();
        // The icon-background erase fills the minimized window with the face colour.
        surface.Fill(platform::Rect{0, 0, surface.Width(), surface.Height()},
                     platform::kDialogFace);
        const int32_t x = (surface.Width() - platform::kIconWidth + 1) / 2;
        const int32_t y = (surface.Height() - platform::kIconHeight + 1) / 2;
        platform::DrawIcon(surface, m_hIcon->large, platform::Point{x, y});
    } else {
        m_bPaintSeen = 1;
        DefaultPaint();
    }
}

const platform::IconResource* CWaveRepairDlg::OnQueryDragIcon() {
    return m_hIcon;
}

void CWaveRepairDlg::OnIgnoredCommand() {}

void CWaveRepairDlg::OnOK() {
    if (SaveChangesFirst()) {
        EndThroughOk();
    }
}

void CWaveRepairDlg::OnCancel() {
    if (SaveChangesFirst()) {
        platform::DialogBase::OnCancel();
    }
}

void CWaveRepairDlg::OnClose() {
    if (!SaveChangesFirst()) {
        return;
    }
    StopPlayback();
    DeleteWorkingCopies();
    // The close message's default, the Cancel command, without asking a second time.
    platform::DialogBase::OnCancel();
}

void CWaveRepairDlg::OnAppExit() {
    if (!SaveChangesFirst()) {
        return;
    }
    StopPlayback();
    DeleteWorkingCopies();
    EndThroughOk();
}

void CWaveRepairDlg::EndThroughOk() {
    if (m_bMciOpened == 1) {
        Media().SendString(kMciClose);
    }
    platform::DialogBase::OnOK();
}

void CWaveRepairDlg::OnOpenHelp() {
    System().ShellOpen(m_szPaths[kHelpFile]);
}

void CWaveRepairDlg::OnAppAbout() {
    CAboutDlg dlg(Windows(), System());
    dlg.DoModal(&GetWindow());
}
