#pragma once
// One fuzz input played through the real main dialog on the headless window system: the bytes
// are opened as a WAV file, then scanned, zoomed, selected, repaired, silenced, undone and saved.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// The input's end, when a script is given: the script's bytes, their count (one byte), then this.
inline constexpr char kScriptMarker[] = "TVRN";

// An input split into the file to open and the actions to play on it.
struct FuzzInput {
    std::vector<uint8_t> file;
    // No script given: the default one, which visits every command once.
    std::vector<uint8_t> script;
};

// The whole input is the file unless it ends with script, count and the marker.
FuzzInput SplitFuzzInput(const uint8_t* data, size_t size);

// The bytes of an input that opens file and plays script on it.
std::vector<uint8_t> JoinFuzzInput(const std::vector<uint8_t>& file,
                                   const std::vector<uint8_t>& script);

// Action codes of a script: each code byte is followed by the argument bytes it reads, and a
// script that ends early reads zeros.
enum FuzzAction : uint8_t {
    kDrag = 0,        // from, to, panel: a drag between two pointer positions
    kClick = 1,       // at, panel: a press and release at one position
    kTick = 2,        // paint: one timer tick, after an expose when paint % 4 is 0
    kZoomIn = 3,      // "拡大" when it is enabled
    kZoomBack = 4,    // "拡大戻す" when it is enabled
    kChannel = 5,     // which: a click on one of the three channel buttons, then a tick
    kRepair = 6,      // "修復" when it is enabled
    kSilence = 7,     // the hidden silence command, always
    kUndo = 8,        // Undo when the menu item is enabled
    kSaveAs = 9,      // cancel: Save As, answered with the save target or, when cancel % 4 is 0,
                      // cancelled
    kSave = 10,       // Save when the menu item is enabled
    kAmplitude = 11,  // up: one amplitude step, up when up is odd
    kRewind = 12,     // the rewind button when it is enabled
    kPage = 13,       // which: one of the four hidden page buttons
    kPlay = 14,       // ms: Play/Stop when enabled, the clock advanced by 10 x ms, a tick
    kOpen = 15,       // the same file opened again
    kActionCount = 16
};

// Appends the bytes of actions to script.
void AppendActions(std::vector<uint8_t>& script, std::initializer_list<uint8_t> bytes);

// Plays the input through a new dialog in a new program folder. Aborts the process with a
// message on stderr when a check fails: a file error box, a file left in the program folder that
// is neither a working copy nor the save target, the opened file changed, a working copy of a
// length other than the opened file's, its header changed, or a save unlike the active copy.
void RunFuzzInput(const uint8_t* data, size_t size);
