#pragma once
// The program's start on the Qt window system; callers need no Qt header.

#include "platform/application.h"
#include "platform/audio_sink.h"

namespace platform {

// Hands app the arguments that follow argv[0] and lets it read them; then builds the Qt
// application (which takes no options from argv), the window system, the system services and
// the media device over sinks, attaches them to app and runs app.InitInstance(). Returns the
// program's exit code, app.ExitCode().
int RunQtApplication(Application& app, int argc, char** argv, AudioSinkFactory sinks);

// Makes the running Qt application speak Japanese whatever the process's locale: the interface
// font, Qt's own dialogs translated where the translations are installed, and Japanese as the
// default locale. Needs a QApplication.
void UseJapaneseInterface();

}  // namespace platform
