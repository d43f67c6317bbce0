#pragma once
// The version dialog: one line, "Tavrin 2.0", and an OK button.

#include "platform/dialog_base.h"

class CAboutDlg : public platform::DialogBase {
  public:
    CAboutDlg(platform::WindowSystem& windows, platform::SystemServices& system);
    ~CAboutDlg() override;

  protected:
    void DoDataExchange(platform::DataExchange& dx) override;
};
