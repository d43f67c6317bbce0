#pragma once
// The application object: what the program's entry point starts, with the services it runs on.

#include "platform/media_control.h"
#include "platform/system_services.h"
#include "platform/window_system.h"

namespace platform {

class DialogBase;

class Application {
  public:
    virtual ~Application() = default;

    // Runs the program; returning false ends it without a message loop of the application's own.
    virtual bool InitInstance() = 0;

    // The entry point supplies the services before it calls InitInstance.
    void Attach(WindowSystem& windows, SystemServices& system, MediaControl& media);

    // The three-dimensional look of controls; the window system reads it when it builds windows.
    void Enable3dControlsStatic() { threeDControls_ = true; }
    bool ThreeDControls() const { return threeDControls_; }

    DialogBase* m_pMainWnd = nullptr;

  protected:
    WindowSystem& Windows() const { return *windows_; }
    SystemServices& System() const { return *system_; }
    MediaControl& Media() const { return *media_; }

  private:
    WindowSystem* windows_ = nullptr;
    SystemServices* system_ = nullptr;
    MediaControl* media_ = nullptr;
    bool threeDControls_ = false;
};

}  // namespace platform
