// Every message and command of the main dialog, routed to its handler in this order.

#include "app/wave_repair_dlg.h"
#include "res/resource_ids.h"

// The constructor calls this, so the routes stand before OnInitDialog runs. Each one captures this
// and must not outlive the dialog. OK and Cancel have no entry, because OnOK and OnCancel override
// the base's own handlers.
void CWaveRepairDlg::BuildMessageMap() {
    using platform::MessageKind;
    // Wraps a member pointer in a call without arguments, so a handler that takes parameters or
    // returns a value does not fit here.
    auto command = [this](int32_t id, void (CWaveRepairDlg::*handler)()) {
        Route(MessageKind::Command, id, [this, handler] { (this->*handler)(); });
    };
    auto message = [this](MessageKind kind, void (CWaveRepairDlg::*handler)()) {
        Route(kind, [this, handler] { (this->*handler)(); });
    };

    message(MessageKind::Paint, &CWaveRepairDlg::OnPaint);
    // The query for the drag icon is answered by OnQueryDragIcon itself.
    command(IDC_FILE_SELECT, &CWaveRepairDlg::OnIgnoredCommand);
    command(IDC_PLAY, &CWaveRepairDlg::OnPlayStop);
    command(IDC_STOP, &CWaveRepairDlg::OnIgnoredCommand);
    command(ID_FILE_OPEN, &CWaveRepairDlg::OnFileOpen);
    command(IDC_PAGE_BACK10, &CWaveRepairDlg::OnPageBack10);
    command(IDC_PAGE_BACK, &CWaveRepairDlg::OnPageBack);
    command(IDC_PAGE_FORWARD, &CWaveRepairDlg::OnPageForward);
    command(IDC_PAGE_FORWARD10, &CWaveRepairDlg::OnPageForward10);
    message(MessageKind::Timer, &CWaveRepairDlg::OnTimer);
    command(IDC_ZOOM_IN, &CWaveRepairDlg::OnZoomIn);
    message(MessageKind::LeftButtonDown, &CWaveRepairDlg::OnLButtonDown);
    message(MessageKind::MouseMove, &CWaveRepairDlg::OnMouseMove);
    message(MessageKind::LeftButtonUp, &CWaveRepairDlg::OnLButtonUp);
    command(IDC_REWIND, &CWaveRepairDlg::OnRewind);
    command(IDC_ZOOM_BACK, &CWaveRepairDlg::OnZoomBack);
    command(IDC_AMP_DOWN, &CWaveRepairDlg::OnAmpDown);
    command(IDC_AMP_UP, &CWaveRepairDlg::OnAmpUp);
    // OnIgnoredCommand has an empty body, so this command changes nothing.
    command(IDC_ADDRESS_PLUS, &CWaveRepairDlg::OnIgnoredCommand);
    command(IDC_SILENCE, &CWaveRepairDlg::OnSilence);
    command(IDC_REPAIR, &CWaveRepairDlg::OnRepair);
    command(ID_UNDO, &CWaveRepairDlg::OnUndo);
    command(ID_FILE_SAVE_AS, &CWaveRepairDlg::OnFileSaveAs);
    command(ID_FILE_SAVE, &CWaveRepairDlg::OnFileSave);
    // Exit and Close both ask about saving, stop playback and delete the working copies; Exit then
    // ends through OK, Close through the base's Cancel.
    command(ID_APP_EXIT, &CWaveRepairDlg::OnAppExit);
    message(MessageKind::Close, &CWaveRepairDlg::OnClose);
    command(ID_OPEN_HELP, &CWaveRepairDlg::OnOpenHelp);
    command(ID_APP_ABOUT, &CWaveRepairDlg::OnAppAbout);
    // Posted by OnInitDialog when a start request is waiting; without one the handler returns at
    // once.
    command(ID_OPEN_AT_START, &CWaveRepairDlg::OnOpenAtStart);
}
