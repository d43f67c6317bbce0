#pragma once
// The dialog with a recording of patterned bytes opened, and new versions made as a repair
// makes them, without the repair's own arithmetic: BeginNewVersion, the rescan, Undo enabled.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "document/block_copy.h"
#include "support/caught_error.h"
#include "support/crossfade_oracle.h"
#include "support/dialog_rig.h"
#include "support/wave_file.h"

// 100,000 data bytes after a 44-byte header: seven blocks of the block copy, the last one short.
constexpr int32_t kVersionDataBytes = 100000;
constexpr size_t kHeaderBytes = 44;

// A patch that zeroes the file bytes [from, to), wherever the blocks fall.
inline BlockPatch ZeroBytes(int32_t from, int32_t to) {
    return [from, to](int32_t offset, uint8_t* block, int32_t read) {
        const int32_t start = std::max(from, offset);
        const int32_t end = std::min(to, offset + read);
        if (start < end) {
            std::memset(block + (start - offset), 0, static_cast<size_t>(end - start));
        }
    };
}

struct VersionsRig : DialogRig {
    // sourceFolder (ending with '/'): where the opened file lies; the program folder when empty.
    explicit VersionsRig(RigOptions options = {}, const std::string& sourceFolder = "")
        : DialogRig(std::move(options)),
          opened(WaveBytes(PatternBytes(kVersionDataBytes))),
          source((sourceFolder.empty() ? folder.Path() : sourceFolder) + "take.wav") {
        Start();
        WriteFileBytes(source, opened);
        OpenThroughMenu(*this, source);
        media.Take();
    }
    // A new version as an accepted repair makes it: the patched copy, then both channels rescanned.
    void Repair(const BlockPatch& patch) {
        dlg.BeginNewVersion(patch);
        dlg.ScanLeftChannel();
        dlg.ScanRightChannel();
        Window().EnableMenuItem(ID_UNDO, true);
        Window().DrawMenuBar();
    }
    Bytes Active() const { return ReadFileBytes(dlg.m_nActiveCopy == 0 ? CopyA() : CopyB()); }
    std::vector<int16_t> Envelope() const {
        const int16_t* first = &dlg.m_envelope[0][0];
        return std::vector<int16_t>(first, first + 4 * kColumns);
    }

    const Bytes opened;
    const std::string source;
};
