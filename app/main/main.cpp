// The program's entry point: the one application object, run on the Qt window system with its
// sound through ALSA.

#include "app/wave_repair_app.h"
#include "platform/alsa/alsa_sink.h"
#include "platform/file_size_signal.h"
#include "platform/qt/qt_application.h"

CWaveRepairApp theApp;

int main(int argc, char** argv) {
    platform::IgnoreFileSizeSignal();
    return platform::RunQtApplication(theApp, argc, argv, platform::AlsaSink::Factory());
}
