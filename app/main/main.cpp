// The program's entry point: the one application object, run on the Qt window system.

#include "app/wave_repair_app.h"
#include "platform/qt/qt_application.h"

#ifdef TAVRIN_HAVE_ALSA
#include "platform/alsa/alsa_sink.h"
#else
#include "platform/null_sink.h"
#endif

CWaveRepairApp theApp;

int main(int argc, char** argv) {
#ifdef TAVRIN_HAVE_ALSA
    platform::AudioSinkFactory sinks = platform::AlsaSink::Factory();
#else
    platform::AudioSinkFactory sinks = platform::NullSink::Factory();
#endif
    return platform::RunQtApplication(theApp, argc, argv, sinks);
}
