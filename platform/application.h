#pragma once
// The application object: what the program's entry point starts, with the services it runs on.

#include <string>
#include <utility>
#include <vector>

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

    // The program's arguments, its own name left out; the entry point supplies them first.
    void SetArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
    const std::vector<std::string>& Arguments() const { return arguments_; }

    // Reads Arguments() before the window system starts, so that a command line that cannot be
    // met ends the program even where no window could show; false ends it with ExitCode(),
    // without InitInstance.
    virtual bool ReadArguments() { return true; }

    // What the program returns to whoever started it: 0 unless InitInstance says otherwise.
    int ExitCode() const { return exitCode_; }

    // The three-dimensional look of controls; the window system reads it when it builds windows.
    void Enable3dControlsStatic() { threeDControls_ = true; }
    bool ThreeDControls() const { return threeDControls_; }

    DialogBase* m_pMainWnd = nullptr;

  protected:
    void SetExitCode(int code) { exitCode_ = code; }
    WindowSystem& Windows() const { return *windows_; }
    SystemServices& System() const { return *system_; }
    MediaControl& Media() const { return *media_; }

  private:
    WindowSystem* windows_ = nullptr;
    SystemServices* system_ = nullptr;
    MediaControl* media_ = nullptr;
    bool threeDControls_ = false;
    std::vector<std::string> arguments_;
    int exitCode_ = 0;
};

}  // namespace platform
