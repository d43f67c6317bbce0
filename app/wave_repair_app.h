#pragma once
// The application object: builds the main dialog, runs it modally, and ends with it.

#include "platform/application.h"

class CWaveRepairApp : public platform::Application {
  public:
    CWaveRepairApp() = default;
    bool InitInstance() override;
};
