#pragma once
// The dialog with a recording opened whose audio bytes follow a pattern that differs from byte to
// byte, so that every sample of a repair or a silence counts.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/dialog_rig.h"
#include "support/wave_file.h"

struct PatternedRecording : DialogRig {
    // A 44-byte header and dataBytes bytes of audio, opened from "take.wav" in sourceFolder
    // (ending with '/'), or in the program folder when it is empty.
    explicit PatternedRecording(int32_t dataBytes, RigOptions options = {},
                                const std::string& sourceFolder = "")
        : DialogRig(std::move(options)),
          original(WaveBytes(PatternBytes(static_cast<size_t>(dataBytes)))),
          source((sourceFolder.empty() ? folder.Path() : sourceFolder) + "take.wav") {
        Start();
        WriteFileBytes(source, original);
        OpenThroughMenu(*this, source);
        media.Take();
    }
    void Select(int32_t start, int32_t end) {
        dlg.m_nSelStart = start;
        dlg.m_nSelEnd = end;
    }
    Bytes Active() const { return ReadFileBytes(dlg.m_nActiveCopy == 0 ? CopyA() : CopyB()); }
    Bytes Other() const { return ReadFileBytes(dlg.m_nActiveCopy == 0 ? CopyB() : CopyA()); }
    // Every pixel of the client area.
    std::vector<uint8_t> Pixels() {
        const platform::Surface& surface = Window().ClientSurface();
        const uint8_t* data = surface.Data();
        return {data, data + static_cast<size_t>(surface.Width()) * surface.Height() * 3};
    }

    const Bytes original;
    const std::string source;
};
