#include "fuzz/fuzz_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "res/resource_ids.h"
#include "rig/main_dialog_rig.h"
#include "support/wave_file.h"

namespace {

// The marker without the closing zero of its string, which is not written to an input. This needs
// kScriptMarker to be an array; of a pointer, sizeof would give the pointer's own size.
constexpr size_t kMarkerBytes = sizeof kScriptMarker - 1;
// The client x positions that a script's pointer reaches: 118..750.
constexpr int32_t kPointerLeft = 118;
// Both ends count: 750 - 118 + 1 = 633.
constexpr int32_t kPointerXs = 633;

const char* const kOpenedName = "input.wav";
const char* const kSavedName = "saved.wav";
// The session never hands these two names to the dialog, which picks them itself, so they must
// follow the names it uses.
const char* const kCopyAName = "qvt21937.wav";
const char* const kCopyBName = "qvt78914.wav";

// Ends the process with SIGABRT, which a fuzzing engine takes for a crash and so keeps the input
// that led here.
[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "fuzz check failed: %s\n", why.c_str());
    std::fflush(stderr);
    std::abort();
}

// The first count bytes of a file, or as many as it holds.
Bytes ReadStart(const std::string& path, size_t count) {
    Bytes bytes(count);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    // Cuts the buffer to what was really read. A file that cannot be opened gives an empty result.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

uint32_t Le32At(const Bytes& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Reads the bytes of a script one at a time; past its end every byte is 0.
class ScriptReader {
  public:
    // Keeps a reference, so the script has to outlive the reader.
    explicit ScriptReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    bool AtEnd() const { return at_ >= bytes_.size(); }
    // The zeros past the end complete an action whose arguments were cut off; AtEnd is asked only
    // between actions.
    uint8_t Next() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
    // A pointer position as a client x.
    int32_t NextX() {
        // The low byte is read in a statement of its own because C++ does not fix which side of |
        // is evaluated first.
        const int32_t low = Next();
        // The remainder brings any two bytes into range: 2C 01 is 300 and gives 418, while FF FF
        // is 65535, leaves 336 and gives 454.
        return kPointerLeft + (low | Next() << 8) % kPointerXs;
    }

  private:
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
};

// The client y of a panel byte: the upper panel, the lower one, or below both.
int32_t PointerY(uint8_t byte) {
    constexpr int32_t kRows[] = {80, 240, 330};
    return kRows[byte % 3];
}

// Zoom-ins to the deepest level and one back, a repair in each channel mode, a silence, Undo,
// playback started and stopped, Save As, Save and a second Open.
std::vector<uint8_t> DefaultScript() {
    FuzzScript script;
    // Each row holds the two ends of a drag and the panel byte that PointerY turns into a row.
    const int32_t zooms[][3] = {{217, 613, 0}, {365, 563, 0}, {266, 664, 1}, {142, 737, 0}};
    for (const auto& zoom : zooms) {
        script.Drag(zoom[0], zoom[1], static_cast<uint8_t>(zoom[2]));
        // With the argument 1 the tick does no exposure, as only multiples of 4 ask for one.
        script.Act(kTick, {1}).Act(kZoomIn);
    }
    script.Act(kZoomBack);
    const int32_t repairs[][3] = {{415, 425, 0}, {440, 447, 1}, {465, 470, 0}};
    for (uint8_t channel = 0; channel < 3; ++channel) {
        const auto& repair = repairs[channel];
        script.Act(kChannel, {channel}).Drag(repair[0], repair[1], static_cast<uint8_t>(repair[2]));
        script.Act(kTick, {1}).Act(kRepair);
    }
    // Each kPlay argument of 5 lets the clock run for 50 ms after the button. The second press is
    // the one that stops playback.
    script.Drag(490, 515).Act(kSilence).Act(kUndo).Act(kPlay, {5}).Act(kPlay, {5});
    // The argument 1 gives the save dialog a path; 0 would cancel it, and the kSave after it might
    // then find its menu item disabled.
    script.Act(kSaveAs, {1}).Act(kSave).Act(kOpen);
    return script.Bytes();
}

// The dialog, the opened file and the checks made after each action.
class Session {
  public:
    // Keeps file by reference, so the caller's bytes must live as long as the session; the later
    // checks compare with them.
    explicit Session(const std::vector<uint8_t>& file)
        : file_(file),
          opened_(rig_.folder.File(kOpenedName)),
          saved_(rig_.folder.File(kSavedName)) {
        rig_.Start();
        WriteFileBytes(opened_, file_);
    }

    // Plays one action and checks the result. The remainder makes every byte a valid action. Each
    // case reads a fixed number of argument bytes, in the order FuzzScript writes them; reading
    // more or fewer would shift the meaning of the rest of the script.
    void Play(ScriptReader& script) {
        const uint8_t code = script.Next() % kActionCount;
        platform::HeadlessWindow& window = rig_.Window();
        switch (code) {
            case kDrag: {
                const int32_t from = script.NextX();
                const int32_t to = script.NextX();
                const int32_t y = PointerY(script.Next());
                window.MovePointer({from, y});
                window.LeftButtonDown();
                window.MovePointer({to, y});
                window.LeftButtonUp();
                break;
            }
            case kClick: {
                const int32_t x = script.NextX();
                const int32_t y = PointerY(script.Next());
                window.MovePointer({x, y});
                window.LeftButtonDown();
                window.LeftButtonUp();
                break;
            }
            case kTick:
                // A missing argument reads as 0 and so exposes the window too.
                if (script.Next() % 4 == 0) {
                    window.Expose();
                }
                window.Tick();
                break;
            case kZoomIn:
                PressIfEnabled(IDC_ZOOM_IN);
                break;
            case kZoomBack:
                PressIfEnabled(IDC_ZOOM_BACK);
                break;
            case kChannel: {
                const int32_t buttons[] = {IDC_CHANNEL_BOTH, IDC_CHANNEL_LEFT, IDC_CHANNEL_RIGHT};
                window.ClickRadio(buttons[script.Next() % 3]);
                window.Tick();
                break;
            }
            case kRepair:
                PressIfEnabled(IDC_REPAIR);
                break;
            case kSilence:
                // Sent whatever the state of the control, so the dialog must cope with it even
                // when no file is loaded.
                window.Command(IDC_SILENCE);
                break;
            case kUndo:
                ChooseIfEnabled(ID_UNDO);
                break;
            case kSaveAs:
                SaveAs(script.Next() % 4 != 0);
                break;
            case kSave:
                if (window.IsMenuItemEnabled(ID_FILE_SAVE)) {
                    window.Command(ID_FILE_SAVE);
                    // Compares saved_ with the active copy, so this counts on an enabled Save
                    // writing to that file.
                    CheckSaved();
                }
                break;
            case kAmplitude:
                PressIfEnabled(script.Next() % 2 != 0 ? IDC_AMP_UP : IDC_AMP_DOWN);
                break;
            case kRewind:
                PressIfEnabled(IDC_REWIND);
                break;
            case kPage: {
                const int32_t buttons[] = {IDC_PAGE_BACK10, IDC_PAGE_BACK, IDC_PAGE_FORWARD,
                                           IDC_PAGE_FORWARD10};
                PressIfEnabled(buttons[script.Next() % 4]);
                break;
            }
            case kPlay: {
                // Read before the button is tried, so the script keeps its place when the press is
                // skipped. The clock moves by up to 2,550 ms.
                const uint8_t ms = script.Next();
                if (PressIfEnabled(IDC_PLAY)) {
                    rig_.system.Advance(10u * ms);
                    window.Tick();
                }
                break;
            }
            case kOpen:
                Open();
                break;
            default:
                break;
        }
        Check();
    }

    // A changed version is given up first, as a user answering 保存しない would; the path is for
    // the open dialog alone, and is forgotten when no dialog took it.
    void Open() {
        // Queued only when the question will come; otherwise the answer would be left for some
        // later box.
        if (rig_.dlg.HasUnsavedChanges()) {
            rig_.windows.QueueMessageBoxAnswer("保存しない");
        }
        rig_.windows.QueueFileDialogAnswerFor(true, opened_);
        rig_.Window().Command(ID_FILE_OPEN);
        rig_.windows.DropFileDialogAnswers();
        // RunFuzzInput calls Open directly, outside Play, so the check after the first open has to
        // be made here.
        Check();
    }

    // The opened file, byte for byte as it was written.
    void CheckOpenedUnchanged() const {
        if (ReadFileBytes(opened_) != file_) {
            Fail("the opened file has changed");
        }
    }

  private:
    // Tells whether the command was sent. kPlay needs this, as it moves the clock only after a
    // real press.
    bool PressIfEnabled(int32_t id) {
        if (!rig_.Window().IsControlEnabled(id)) {
            return false;
        }
        rig_.Window().Command(id);
        return true;
    }

    void ChooseIfEnabled(int32_t id) {
        if (rig_.Window().IsMenuItemEnabled(id)) {
            rig_.Window().Command(id);
        }
    }

    void SaveAs(bool answer) {
        if (!rig_.Window().IsMenuItemEnabled(ID_FILE_SAVE_AS)) {
            return;
        }
        // Queued after the test of the menu item, since with no dialog to take it the answer would
        // wait for a later one. std::nullopt cancels the dialog.
        rig_.windows.QueueFileDialogAnswer(answer ? std::optional<std::string>(saved_)
                                                  : std::nullopt);
        rig_.Window().Command(ID_FILE_SAVE_AS);
        // After a cancelled dialog saved_ may be missing or hold an earlier state, so there is
        // nothing to compare.
        if (answer) {
            CheckSaved();
        }
    }

    // A save that reported no error wrote the active copy byte for byte.
    void CheckSaved() {
        CheckNoErrorBox();
        if (ReadFileBytes(saved_) != ReadFileBytes(rig_.dlg.ActiveCopyPath())) {
            Fail("the saved file differs from the active copy");
        }
    }

    void Check() {
        CheckNoErrorBox();
        CheckFolder();
        CheckActiveCopy();
    }

    // A healthy disk gives no file error, whatever the file holds.
    void CheckNoErrorBox() {
        for (const platform::RecordedMessageBox& box : rig_.windows.TakeMessageBoxes()) {
            if (box.caption == platform::kProgramTitle && box.buttons.empty()) {
                Fail("a file error box: " + box.text);
            }
        }
    }

    // Only the opened file, the two working copies and the save target are in the folder.
    void CheckFolder() const {
        static const std::set<std::string> kAllowed = {kOpenedName, kSavedName, kCopyAName,
                                                       kCopyBName};
        for (const auto& entry : std::filesystem::directory_iterator(rig_.folder.Path())) {
            const std::string name = entry.path().filename().string();
            // Only extra names fail. A missing one is fine, as before the first Save As there is
            // no saved.wav.
            if (kAllowed.count(name) == 0) {
                Fail("a file was written outside the working copies and the save target: " + name);
            }
        }
    }

    // Once a file is open, the active copy is as long as it and keeps its header, but for the
    // RIFF size and the data size, which may have been given the values that say what it holds.
    void CheckActiveCopy() const {
        if (rig_.dlg.m_bFileLoaded == 0) {
            return;
        }
        const std::string active = rig_.dlg.ActiveCopyPath();
        const uintmax_t length = std::filesystem::file_size(active);
        if (length != file_.size()) {
            Fail("the active copy is " + std::to_string(length) + " bytes long, not " +
                 std::to_string(file_.size()));
        }
        const size_t header = std::min<size_t>(
            static_cast<size_t>(std::max(rig_.dlg.m_nDataOffset, 0)), file_.size());
        Bytes start = ReadStart(active, header);
        if (start.size() == header && header >= 12) {
            const uint64_t audio = length - header;
            if (Le32At(start, 4) == length - 8) {
                std::copy_n(file_.begin() + 4, 4, start.begin() + 4);
            }
            const uint32_t dataSize = Le32At(start, header - 4);
            if (dataSize >= static_cast<uint32_t>(rig_.dlg.m_nDataBytes) && dataSize <= audio) {
                std::copy_n(file_.begin() + header - 4, 4, start.begin() + header - 4);
            }
        }
        if (start != Bytes(file_.begin(), file_.begin() + header)) {
            Fail("the header of the active copy has changed");
        }
    }

    // Declared first because members are initialised in this order, and opened_ and saved_ take
    // their paths from the rig's folder.
    MainDialogRig rig_;
    const std::vector<uint8_t>& file_;
    const std::string opened_;
    const std::string saved_;
};

}  // namespace

// The layout from the front is file, script, one count byte, marker. With 100 file bytes and 7
// script bytes, the count 7 stands at offset 107, the script starts at 107 - 7 = 100, and the file
// is what lies before it.
FuzzInput SplitFuzzInput(const uint8_t* data, size_t size) {
    FuzzInput input;
    // The length is tested first, as the marker and the count byte must both fit before anything
    // is read backwards from the end.
    if (size >= kMarkerBytes + 1 &&
        std::memcmp(data + size - kMarkerBytes, kScriptMarker, kMarkerBytes) == 0) {
        const size_t count = data[size - kMarkerBytes - 1];
        const size_t scriptEnd = size - kMarkerBytes - 1;
        // A count larger than the bytes before it cannot be a script; such an input falls through
        // and is treated as one without a script.
        if (count <= scriptEnd) {
            input.file.assign(data, data + scriptEnd - count);
            input.script.assign(data + scriptEnd - count, data + scriptEnd);
            return input;
        }
    }
    // The whole input becomes the file, so a plain WAV file works as an input and gets the default
    // script.
    input.file.assign(data, data + size);
    input.script = DefaultScript();
    return input;
}

FuzzScript& FuzzScript::Drag(int32_t from, int32_t to, uint8_t panel) {
    bytes_.push_back(kDrag);
    Pointer(from);
    Pointer(to);
    bytes_.push_back(panel);
    return *this;
}

FuzzScript& FuzzScript::Click(int32_t x, uint8_t panel) {
    bytes_.push_back(kClick);
    Pointer(x);
    bytes_.push_back(panel);
    return *this;
}

// The caller must give as many arguments as Session::Play reads for the action. With too few, the
// next action's byte would be taken for an argument.
FuzzScript& FuzzScript::Act(FuzzAction action, std::initializer_list<uint8_t> arguments) {
    bytes_.push_back(action);
    // One byte at a time: GCC 12 warns falsely about vector::insert of a short list.
    for (uint8_t byte : arguments) {
        bytes_.push_back(byte);
    }
    return *this;
}

// Writes what NextX reads, low byte first: 415 - 118 = 297 becomes 29 01. Only 118 to 750 come
// back unchanged; 751 would wrap round to 118.
void FuzzScript::Pointer(int32_t x) {
    const int32_t v = x - kPointerLeft;
    bytes_.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
}

std::vector<uint8_t> JoinFuzzInput(const std::vector<uint8_t>& file,
                                   const std::vector<uint8_t>& script) {
    std::vector<uint8_t> input = file;
    // The count has to fit one byte, so a longer script keeps its first 255 bytes. The cut may
    // fall inside an action, whose missing arguments then read as 0.
    const size_t count = std::min<size_t>(script.size(), 255);
    input.insert(input.end(), script.begin(), script.begin() + static_cast<ptrdiff_t>(count));
    input.push_back(static_cast<uint8_t>(count));
    input.insert(input.end(), kScriptMarker, kScriptMarker + kMarkerBytes);
    return input;
}

void RunFuzzInput(const uint8_t* data, size_t size) {
    const FuzzInput input = SplitFuzzInput(data, size);
    // The session and the reader both refer into input, which therefore stays alive until the end
    // of this function.
    Session session(input.file);
    session.Open();
    ScriptReader script(input.script);
    // Play takes at least the action byte each time, so the loop ends.
    while (!script.AtEnd()) {
        session.Play(script);
    }
    session.CheckOpenedUnchanged();
}
