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
// script that ends early reads zeros. A pointer position is two bytes, little-endian, v: client x
// 118 + v % 633, so 118..750, a little wider than the pointer area 123..744. A panel byte p puts
// the pointer over the upper panel, the lower one or below both, by p % 3.
enum FuzzAction : uint8_t {
    kDrag = 0,        // from, to, panel: a press at one position and a release at another
    kClick = 1,       // at, panel: a press and release at one position
    kTick = 2,        // paint: one timer tick, after an expose when paint % 4 is 0
    kZoomIn = 3,      // "拡大" when it is enabled
    kZoomBack = 4,    // "拡大戻す" when it is enabled
    kChannel = 5,     // which: a click on the channel button which % 3, then a tick
    kRepair = 6,      // "修復" when it is enabled
    kSilence = 7,     // the hidden silence command, always
    kUndo = 8,        // Undo when the menu item is enabled
    kSaveAs = 9,      // answer: Save As when enabled, cancelled when answer % 4 is 0, otherwise
                      // answered with the save target
    kSave = 10,       // Save when the menu item is enabled
    kAmplitude = 11,  // up: one amplitude step when enabled, up when up is odd
    kRewind = 12,     // the rewind button when it is enabled
    kPage = 13,       // which: the hidden page button which % 4 when it is enabled
    kPlay = 14,       // ms: Play/Stop when enabled, then the clock advanced by 10 x ms and a tick
    kOpen = 15,       // the same file opened again
    kActionCount = 16
};

// The bytes of a script, written as actions.
class FuzzScript {
  public:
    // A drag from client x from to client x to, over the panel of the panel byte.
    FuzzScript& Drag(int32_t from, int32_t to, uint8_t panel = 0);
    FuzzScript& Click(int32_t x, uint8_t panel = 0);
    // Any action with its argument bytes.
    FuzzScript& Act(FuzzAction action, std::initializer_list<uint8_t> arguments = {});
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

  private:
    void Pointer(int32_t x);
    std::vector<uint8_t> bytes_;
};

// Plays the input through a new dialog in a new program folder. Aborts the process with a
// message on stderr when a check fails: a file error box, a file left in the program folder that
// is neither a working copy nor the save target, the opened file changed, a working copy of a
// length other than the opened file's, its header changed, or a save unlike the active copy.
void RunFuzzInput(const uint8_t* data, size_t size);
