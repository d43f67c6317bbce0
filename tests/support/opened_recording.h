#pragma once
// The dialog with 60 seconds of audio opened (10,584,000 data bytes), whose envelope stands 20
// above and 20 below the midline in every column of both panels; panel columns read as text.

#include <string>
#include <vector>

#include "support/dialog_rig.h"
#include "support/wave_file.h"

constexpr int32_t kSixtySecondsBytes = 10584000;
// Its length in seconds as the dialog counts it, at 176480 bytes a second.
inline constexpr double kSixtySecondsDuration = kSixtySecondsBytes * (1 / 176480.0);

// A panel pixel as a letter: w white, b blue, y yellow, r red, ? anything else.
inline char Letter(platform::Rgb pixel) {
    using namespace colours;
    if (pixel == kWhite) {
        return 'w';
    }
    if (pixel == kBlue) {
        return 'b';
    }
    if (pixel == kYellow) {
        return 'y';
    }
    return pixel == kRed ? 'r' : '?';
}

// A column of both panels in the background colour with the waveform from 20 to -20 on it.
inline std::string WaveColumn(platform::Rgb background) {
    std::string pixels;
    for (int panel = 0; panel < 2; ++panel) {
        for (int32_t y = 0; y < 150; ++y) {
            pixels += y >= 75 - 20 && y < 75 + 20 ? 'b' : Letter(background);
        }
    }
    return pixels;
}

// A column of both panels wholly in one colour.
inline std::string Filled(platform::Rgb colour) {
    return std::string(300, Letter(colour));
}

struct OpenedRecording : DialogRig {
    explicit OpenedRecording(int32_t dataBytes = kSixtySecondsBytes) {
        Start();
        std::vector<int16_t> samples(static_cast<size_t>(dataBytes / 4), 8200);
        for (size_t i = 1; i < samples.size(); i += 2) {
            samples[i] = -8200;
        }
        WriteFileBytes(folder.File("take.wav"), WaveBytes(StereoFrames(samples, samples)));
        OpenThroughMenu(*this, folder.File("take.wav"));
        media.Take();
    }
    void Move(int32_t x, int32_t y = 80) { Window().MovePointer({x, y}); }
    void Click(int32_t x, int32_t y = 80) {
        Move(x, y);
        Window().LeftButtonDown();
        Window().LeftButtonUp();
    }
    void Drag(int32_t from, int32_t to, int32_t y = 80) {
        Move(from, y);
        Window().LeftButtonDown();
        Move(to, y);
        Window().LeftButtonUp();
    }
    // Column c of both panels, upper panel first, top to bottom.
    std::string Column(int32_t c) {
        std::string pixels;
        for (bool upper : {true, false}) {
            for (int32_t y = 0; y < 150; ++y) {
                pixels += Letter(PanelPixel(*this, upper, c, y));
            }
        }
        return pixels;
    }
};
