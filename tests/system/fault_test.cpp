// Faults from outside while the dialog runs: a full disk during an import, a new version or a
// save; a disk that fails one open, read or write of a file, or any one step of a save; a working copy removed or replaced
// by a folder between two commands; a program folder where the working copies cannot be made;
// the chosen file gone before it is read; a file held by another opener. Each is reported with the
// file's name, the dialog goes on, the active copy holds a whole version, Undo is offered only
// while the other copy holds the previous version, and the opened file keeps every byte.

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "platform/file_fault_seam.h"
#include "res/resource_ids.h"
#include "rig/file_fault.h"
#include "support/another_user.h"
#include "support/full_disk.h"
#include "support/patterned_recording.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// 100,000 bytes of audio: seven blocks of a copy, the column step 160 at zoom level 0.
constexpr int32_t kTakeBytes = 100000;
// Enough for the first three blocks of a copy, not for a whole working copy.
constexpr rlim_t kRoomFor50000Bytes = 50000;

const char* const kNotFound = "が見つかりません";
const char* const kDiskFull = "ディスクに空きがありません";
const char* const kDenied = "へのアクセスが拒否されました";
const char* const kReadOnlyDisk = "読み取り専用のファイルシステムにあるため、書き込めません";
const char* const kInUse = "は他のプログラムが使用中です";
const char* const kHardIo = "ハードウェアの入出力エラー";

using platform::FileStep;

// The take opened and repaired once through "修復": working copy B holds the repair and is
// active, working copy A holds the opened file as the previous version, and Undo is offered.
struct Faults : PatternedRecording {
    explicit Faults(RigOptions options = {}, const std::string& sourceFolder = "")
        : PatternedRecording(kTakeBytes, std::move(options), sourceFolder) {
        openedEnvelope = Envelope();
        Repair();
        current = Active();
        previous = original;
    }
    void Repair(int32_t start = 300, int32_t end = 310) {
        Select(start, end);
        Window().Command(IDC_REPAIR);
    }
    void Silence() {
        Select(300, 340);
        Window().Command(IDC_SILENCE);
    }
    // Opens path, giving up the repair when Open asks whether to save it first.
    void Open(const std::string& path) {
        windows.QueueFileDialogAnswer(path);
        OpenGivingUpChanges();
    }
    void OpenGivingUpChanges() {
        if (dlg.HasUnsavedChanges()) {
            windows.QueueMessageBoxAnswer("保存しない");
        }
        Window().Command(ID_FILE_OPEN);
    }
    void SaveAs(const std::string& path) {
        windows.QueueFileDialogAnswer(path);
        Window().Command(ID_FILE_SAVE_AS);
    }
    bool UndoEnabled() { return Window().IsMenuItemEnabled(ID_UNDO); }
    std::vector<int16_t> Envelope() const {
        const int16_t* first = &dlg.m_envelope[0][0];
        return std::vector<int16_t>(first, first + 4 * kColumns);
    }
    std::string ActivePath() const { return dlg.m_nActiveCopy == 0 ? CopyA() : CopyB(); }
    std::string OtherPath() const { return dlg.m_nActiveCopy == 0 ? CopyB() : CopyA(); }
    std::set<std::string> ProgramFolder() const {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    // The versions that the dialog should hold: the current one in the active copy, and the
    // previous one in the other copy while Undo is offered; none when Undo must be grayed.
    Bytes current;
    std::optional<Bytes> previous;
    // Both panels' envelope right after the Open.
    std::vector<int16_t> openedEnvelope;
};

// What a user or another program does to a working copy from outside between two commands.
struct OutsideChange {
    const char* name;
    const char* cause;
    std::function<void(const std::string&)> apply;
};

const OutsideChange kOutsideChanges[] = {
    {"removed", kNotFound, [](const std::string& path) { fs::remove(path); }},
    {"replaced by a folder", kDenied,
     [](const std::string& path) {
         fs::remove(path);
         fs::create_directory(path);
     }},
};

// The error boxes of those shown, past the question whether to save that an Open asks first.
std::vector<platform::RecordedMessageBox> ErrorBoxes(platform::HeadlessWindowSystem& windows) {
    std::vector<platform::RecordedMessageBox> errors;
    for (platform::RecordedMessageBox& box : windows.TakeMessageBoxes()) {
        if (box.buttons.empty()) {
            errors.push_back(std::move(box));
        }
    }
    return errors;
}

// What every fault leaves: one error box that names path with the words of its cause, the
// dialog still running without a wait cursor, the opened file as it was, and the versions.
void ExpectReported(Faults& f, const std::string& path, const char* cause,
                    const std::string& what) {
    const std::vector<platform::RecordedMessageBox> boxes = ErrorBoxes(f.windows);
    ASSERT_EQ(boxes.size(), 1u) << what;
    EXPECT_EQ(boxes[0].caption, "Tavrin") << what;
    EXPECT_NE(boxes[0].text.find(path + " "), std::string::npos) << what << ": " << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(cause), std::string::npos) << what << ": " << boxes[0].text;
    EXPECT_EQ(f.dlg.EndedWith(), 0) << what;
    EXPECT_EQ(f.Window().WaitCursorCount(), 0) << what;
    EXPECT_EQ(ReadFileBytes(f.source), f.original) << what;
}

// The active copy holds the current version, and Undo is offered only with the previous one.
void ExpectVersions(Faults& f, const std::string& what) {
    EXPECT_EQ(f.Active(), f.current) << what << ": the active copy holds the current version";
    EXPECT_EQ(f.UndoEnabled(), f.previous.has_value()) << what;
    if (f.previous && f.UndoEnabled()) {
        EXPECT_EQ(f.Other(), *f.previous) << what << ": Undo would bring back another version";
    }
}

// A new version that a full disk stops part way: the active copy keeps its version, and Undo,
// whose version the failed copy overwrote, is grayed. Once there is room the command works.
TEST(FullDiskTest, ANewVersionStoppedPartWayKeepsTheCurrentVersionAndGraysUndo) {
    const std::pair<const char*, std::function<void(Faults&)>> commands[] = {
        {"修復", [](Faults& f) { f.Repair(); }},
        {"音声修復", [](Faults& f) { f.Silence(); }},
    };
    for (const auto& [name, command] : commands) {
        Faults f;
        const std::string other = f.OtherPath();
        {
            FileSizeLimit limit(kRoomFor50000Bytes);
            command(f);
        }
        f.previous.reset();
        ExpectReported(f, other, kDiskFull, name);
        ExpectVersions(f, name);
        EXPECT_EQ(fs::file_size(other), kRoomFor50000Bytes) << name << ": the copy did fail";
        EXPECT_EQ(f.dlg.m_nSelStart, 300) << name << ": the selection stays for another try";

        command(f);
        EXPECT_TRUE(f.windows.TakeMessageBoxes().empty()) << name;
        EXPECT_EQ(f.Other(), f.current) << name << ": the next version starts from the kept one";
    }
}

TEST(FullDiskTest, ARepairOntoAFullTmpfsKeepsTheCurrentVersionAndGraysUndo) {
    TempFolder outside;
    // 40 pages: working copy A takes 25 of them after the Open, so B cannot hold a copy too.
    SmallTmpfs disk(outside.Path(), 160);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here (not root, or no right to mount)";
    }
    RigOptions options;
    options.folder = disk.Path();
    PatternedRecording p(kTakeBytes, options, outside.Path());
    p.Select(300, 310);
    p.Window().Command(IDC_REPAIR);
    const std::vector<platform::RecordedMessageBox> boxes = p.windows.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(p.CopyB() + " "), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(kDiskFull), std::string::npos) << boxes[0].text;
    EXPECT_EQ(p.dlg.m_nActiveCopy, 0);
    EXPECT_EQ(ReadFileBytes(p.CopyA()), p.original);
    EXPECT_FALSE(p.Window().IsMenuItemEnabled(ID_UNDO));
    EXPECT_EQ(p.dlg.EndedWith(), 0);
    EXPECT_EQ(ReadFileBytes(p.source), p.original);
}

// How an Open of a second file fails: the file that the error box names, the words of its cause,
// and the case's name for the messages.
struct FailedOpen {
    std::string named;
    const char* cause;
    std::string what;
};

// An Open of second that fails while open runs, on a full disk or a failing one: the file shown
// before stays shown and current, with its view, its versions and Undo; working copy A was never
// half written, and nothing is left in the program folder.
void ExpectAFailedImportToChangeNothing(Faults& f, const std::string& second,
                                        const FailedOpen& failure,
                                        const std::function<void()>& open) {
    const std::string& what = failure.what;
    f.dlg.m_nSelStart = 120;
    f.dlg.m_nSelEnd = 200;
    const std::string title = f.Window().Title();
    const std::vector<uint8_t> pixels = f.Pixels();
    const Bytes secondBytes = ReadFileBytes(second);
    const std::set<std::string> names = f.ProgramFolder();
    open();
    ExpectReported(f, failure.named, failure.cause, what);
    ExpectVersions(f, what);
    EXPECT_EQ(f.dlg.m_nActiveCopy, 1) << what;
    EXPECT_EQ(f.dlg.m_nSelStart, 120) << what << ": the view was not reset";
    EXPECT_EQ(f.dlg.m_nDataBytes, kTakeBytes) << what;
    EXPECT_EQ(f.Window().Title(), title) << what;
    EXPECT_EQ(f.Pixels(), pixels) << what;
    EXPECT_EQ(f.ProgramFolder(), names) << what << ": nothing left behind";
    EXPECT_EQ(ReadFileBytes(second), secondBytes) << what;
}

TEST(FullDiskTest, AnImportStoppedByAFileSizeLimitLeavesTheFileShownBeforeAsItWas) {
    Faults f;
    const std::string second = f.folder.File("second.wav");
    WriteFileBytes(second, WaveBytes(PatternBytes(150000, 7)));
    ExpectAFailedImportToChangeNothing(f, second, {f.CopyA(), kDiskFull, "import"}, [&] {
        FileSizeLimit limit(kRoomFor50000Bytes);
        f.Open(second);
    });
    // Once there is room the same Open goes through.
    f.Open(second);
    EXPECT_TRUE(ErrorBoxes(f.windows).empty());
    EXPECT_EQ(ReadFileBytes(f.CopyA()), ReadFileBytes(second));
    EXPECT_EQ(f.dlg.m_nActiveCopy, 0);
    EXPECT_FALSE(f.UndoEnabled());
}

TEST(FullDiskTest, AnImportOntoAFullTmpfsLeavesTheFileShownBeforeAsItWas) {
    TempFolder outside;
    // 80 pages: both working copies take 25 each, and the second file would need 74.
    SmallTmpfs disk(outside.Path(), 320);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here (not root, or no right to mount)";
    }
    RigOptions options;
    options.folder = disk.Path();
    Faults f(options, outside.Path());
    const std::string second = outside.File("second.wav");
    WriteFileBytes(second, WaveBytes(PatternBytes(300000, 7)));
    ExpectAFailedImportToChangeNothing(f, second, {f.CopyA(), kDiskFull, "import"},
                                       [&] { f.Open(second); });
}

// A repair whose window cannot be read or written once its new version is made: the version
// from before the repair is current again and shown, the copy that held it keeps every byte,
// and the selection stays for another try; Undo goes, since the other copy now holds a copy of
// the current version instead of the previous one. The next try goes through.
TEST(FailingDiskTest, ARepairWhoseWindowCannotBeReadOrWrittenMakesTheVersionBeforeItCurrentAgain) {
    struct Case {
        const char* name;
        FileStep step;
        platform::File::Mode mode;
    };
    const Case cases[] = {
        {"the window's read", FileStep::Read, platform::File::Mode::Read},
        {"the window's write", FileStep::Write, platform::File::Mode::Write},
    };
    // A repair of another stretch than the one repaired already, so that it changes bytes.
    Faults unfailed;
    unfailed.Repair(200, 210);
    const Bytes repaired = unfailed.Active();
    ASSERT_NE(repaired, unfailed.current);
    for (const Case& c : cases) {
        Faults f;
        const std::string wasActive = f.ActivePath();
        const std::string newCopy = f.OtherPath();
        const std::vector<uint8_t> shown = f.Pixels();
        {
            FileFault fault(newCopy, c.step, c.mode, 1);
            f.Repair(200, 210);
            EXPECT_TRUE(fault.Fired()) << c.name;
        }
        f.previous.reset();
        ExpectReported(f, newCopy, kHardIo, c.name);
        ExpectVersions(f, c.name);
        EXPECT_EQ(f.ActivePath(), wasActive) << c.name;
        EXPECT_EQ(ReadFileBytes(wasActive), f.current) << c.name;
        EXPECT_EQ(ReadFileBytes(newCopy), f.current)
            << c.name << ": the new version was made whole";
        EXPECT_EQ(f.Pixels(), shown) << c.name;
        EXPECT_EQ(f.dlg.m_nSelStart, 200) << c.name;

        f.Window().Command(IDC_REPAIR);
        EXPECT_TRUE(f.windows.TakeMessageBoxes().empty()) << c.name;
        EXPECT_EQ(f.ActivePath(), newCopy) << c.name;
        EXPECT_EQ(f.Active(), repaired) << c.name;
        EXPECT_TRUE(f.UndoEnabled()) << c.name;
        EXPECT_EQ(f.Other(), f.current) << c.name;
    }
}

// Every step of the file layer; open and read come first, for the sweeps that fail only those.
const std::pair<const char*, FileStep> kSteps[] = {
    {"open", FileStep::Open},           {"read", FileStep::Read},
    {"write", FileStep::Write},         {"sync", FileStep::Sync},
    {"reserve", FileStep::Reserve},     {"truncate", FileStep::Truncate},
    {"attribute", FileStep::Attribute}, {"link", FileStep::Link},
    {"rename", FileStep::Rename}};

size_t StepIndex(FileStep step) {
    size_t index = 0;
    while (kSteps[index].second != step) {
        ++index;
    }
    return index;
}

// How many steps of each kind act makes on each of paths, none of them failed.
std::vector<std::vector<int>> CountSteps(const std::vector<std::string>& paths,
                                         const std::function<void()>& act) {
    std::vector<std::unique_ptr<FileFault>> counters;
    for (const std::string& path : paths) {
        for (const auto& step : kSteps) {
            counters.push_back(std::make_unique<FileFault>(path, step.second, 0));
        }
    }
    act();
    std::vector<std::vector<int>> counts(paths.size());
    for (size_t i = 0; i < counters.size(); ++i) {
        counts[i / std::size(kSteps)].push_back(counters[i]->Seen());
    }
    // The one armed last goes first.
    while (!counters.empty()) {
        counters.pop_back();
    }
    return counts;
}

// Of count steps, the first four and the last two: between them a scan's column reads, each like
// the one before.
std::vector<int> FirstAndLastSteps(int count) {
    std::vector<int> steps;
    for (int nth = 1; nth <= count; ++nth) {
        if (nth <= 4 || nth >= count - 1) {
            steps.push_back(nth);
        }
    }
    return steps;
}

// Whichever open, read or write of either working copy fails during a repair or a silence, the
// error box names it, the active copy holds a whole version, the one from before the command
// or the command's own, and Undo is offered only while the other copy holds the version before
// that one.
TEST(FailingDiskTest, WhicheverStepOfACopyFailsInANewVersionTheVersionsStaySound) {
    const std::pair<const char*, std::function<void(Faults&)>> commands[] = {
        {"修復", [](Faults& f) { f.Repair(200, 210); }},
        {"音声修復", [](Faults& f) { f.Silence(); }},
    };
    for (const auto& [name, command] : commands) {
        Faults unfailed;
        const std::vector<std::vector<int>> counts = CountSteps(
            {unfailed.ActivePath(), unfailed.OtherPath()}, [&, &run = command] { run(unfailed); });
        const Bytes made = unfailed.Active();
        ASSERT_NE(made, unfailed.current) << name;
        // The new copy is opened and written: by the copy and the window, or by the patched copy.
        EXPECT_GE(counts[1][0], 1) << name;
        EXPECT_GE(counts[1][2], 1) << name;
        for (size_t copy = 0; copy < 2; ++copy) {
            for (size_t step = 0; step < std::size(kSteps); ++step) {
                for (int nth : FirstAndLastSteps(counts[copy][step])) {
                    Faults f;
                    const std::string activeBefore = f.ActivePath();
                    const std::string path = copy == 0 ? f.ActivePath() : f.OtherPath();
                    const std::string what = std::string(name) + ", " + kSteps[step].first + " " +
                                             std::to_string(nth) + " of the " +
                                             (copy == 0 ? "active" : "other") + " copy";
                    {
                        FileFault fault(path, kSteps[step].second, nth);
                        command(f);
                        ASSERT_TRUE(fault.Fired()) << what;
                    }
                    ExpectReported(f, path, kHardIo, what);
                    const bool versionBefore = f.ActivePath() == activeBefore;
                    EXPECT_EQ(f.Active(), versionBefore ? f.current : made)
                        << what << ": the active copy holds a whole version";
                    if (f.UndoEnabled()) {
                        EXPECT_EQ(f.Other(), versionBefore ? f.original : f.current)
                            << what << ": Undo would bring back another version";
                    }
                }
            }
        }
    }
}

// Whichever open or read of the chosen file fails during an Open, from the header test to the
// last block of its copy, the file shown before stays as it was.
TEST(FailingDiskTest, WhicheverStepOfTheChosenFileFailsTheFileShownBeforeStays) {
    const Bytes secondBytes = WaveBytes(PatternBytes(150000, 7));
    Faults unfailed;
    const std::string unfailedSecond = unfailed.folder.File("second.wav");
    WriteFileBytes(unfailedSecond, secondBytes);
    const std::vector<int> counts =
        CountSteps({unfailedSecond}, [&] { unfailed.Open(unfailedSecond); })[0];
    ASSERT_EQ(unfailed.Active(), secondBytes);
    // Opened by the header test and by the copy, read by both.
    EXPECT_EQ(counts[0], 2);
    EXPECT_GE(counts[1], 2);
    for (size_t step = 0; step < 2; ++step) {
        for (int nth = 1; nth <= counts[step]; ++nth) {
            Faults f;
            const std::string second = f.folder.File("second.wav");
            WriteFileBytes(second, secondBytes);
            const std::string what =
                std::string(kSteps[step].first) + " " + std::to_string(nth) + " of the file";
            ExpectAFailedImportToChangeNothing(f, second, {second, kHardIo, what}, [&] {
                FileFault fault(second, kSteps[step].second, nth);
                f.Open(second);
                EXPECT_TRUE(fault.Fired()) << what;
            });
        }
    }
}

// What a save is made onto, in a folder of its own.
struct SaveTarget {
    const char* name;
    // Makes the target out; nothing for a new file.
    std::function<void(const std::string& out)> make;
    bool inPlace;
    // How many syncs, reservations and truncations the save makes in the folder.
    std::vector<int> steps;
};

const Bytes kOldSave = PatternBytes(1000, 3);

const SaveTarget kSaveTargets[] = {
    {"a new file", [](const std::string&) {}, false, {2, 0, 0}},
    // With an attribute of its own where the file system keeps one, for the new file to be given.
    {"the user's own file",
     [](const std::string& out) {
         WriteFileBytes(out, kOldSave);
         ::setxattr(out.c_str(), "user.origin", "take 3", 6, 0);
     },
     false,
     {2, 0, 0}},
    {"a file with a second name",
     [](const std::string& out) {
         WriteFileBytes(out, kOldSave);
         fs::create_hard_link(out, out + " second name");
     },
     true,
     {1, 1, 1}},
};

std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Whichever step of a save fails, from the first open of the target to the sync of its folder,
// the error box names the target and the work stays unsaved; nothing is left beside it; the
// target holds its old bytes whole, or the new ones where only its folder's sync failed, or,
// written in place, whatever the copy reached once its room was reserved. A group or attribute
// that the new file cannot be given fails nothing: the target is written in place instead.
TEST(FailingDiskTest, WhicheverStepOfASaveFailsItIsReportedAndTheTargetStaysWhole) {
    for (const SaveTarget& target : kSaveTargets) {
        std::vector<int> counts;
        Bytes saved;
        {
            Faults unfailed;
            TempFolder saves;
            target.make(saves.File("out.wav"));
            counts = CountSteps({saves.Path()}, [&] { unfailed.SaveAs(saves.File("out.wav")); })[0];
            ASSERT_TRUE(unfailed.windows.TakeMessageBoxes().empty()) << target.name;
            saved = ReadFileBytes(saves.File("out.wav"));
            ASSERT_EQ(saved, unfailed.current) << target.name;
        }
        const std::vector<int> steps(counts.begin() + StepIndex(FileStep::Sync),
                                     counts.begin() + StepIndex(FileStep::Sync) + 3);
        // The file and, once it has its name, the folder are synced.
        EXPECT_EQ(steps, target.steps) << target.name << ": syncs, reservations and truncations";
        EXPECT_EQ(counts[StepIndex(FileStep::Link)] + counts[StepIndex(FileStep::Rename)] > 0,
                  !target.inPlace)
            << target.name << ": links and renames";
        for (size_t step = 0; step < std::size(kSteps); ++step) {
            for (int nth : FirstAndLastSteps(counts[step])) {
                const std::string what = std::string(target.name) + ", " + kSteps[step].first +
                                         " " + std::to_string(nth);
                Faults f;
                TempFolder saves;
                const std::string out = saves.File("out.wav");
                target.make(out);
                const std::set<std::string> names = NamesIn(saves.Path());
                const std::optional<Bytes> old =
                    fs::exists(out) ? std::optional<Bytes>(ReadFileBytes(out)) : std::nullopt;
                {
                    FileFault fault(saves.Path(), kSteps[step].second, nth);
                    f.SaveAs(out);
                    ASSERT_TRUE(fault.Fired()) << what;
                }
                std::set<std::string> after = names;
                after.insert("out.wav");
                if (kSteps[step].second == FileStep::Attribute) {
                    EXPECT_TRUE(f.windows.TakeMessageBoxes().empty()) << what;
                    EXPECT_EQ(ReadFileBytes(out), saved) << what;
                    EXPECT_EQ(NamesIn(saves.Path()), after) << what;
                    continue;
                }
                ExpectReported(f, out, kHardIo, what);
                EXPECT_TRUE(f.dlg.HasUnsavedChanges()) << what;
                const std::set<std::string> left = NamesIn(saves.Path());
                EXPECT_TRUE(left == names || left == after) << what << ": nothing left beside it";
                const std::optional<Bytes> held =
                    fs::exists(out) ? std::optional<Bytes>(ReadFileBytes(out)) : std::nullopt;
                const bool beforeAnyByte = kSteps[step].second == FileStep::Open ||
                                           kSteps[step].second == FileStep::Reserve;
                if (!target.inPlace || beforeAnyByte) {
                    const bool folderSync = kSteps[step].second == FileStep::Sync && nth == 2;
                    EXPECT_TRUE(held == old || (folderSync && held == saved))
                        << what << ": the target is whole";
                }
            }
        }
    }
}

// The active copy gone: every command that reads it says so and stops; the previous version,
// still whole in the other copy, stays one Undo away, and a save target stays as it was.
TEST(OutsideChangeTest, AnActiveCopyGoneStopsEachCommandAndUndoStillBringsBackThePreviousVersion) {
    struct Command {
        const char* name;
        std::function<void(Faults&)> act;
    };
    const Bytes oldSave = PatternBytes(1000, 3);
    const Command commands[] = {
        {"修復", [](Faults& f) { f.Repair(); }},
        {"音声修復", [](Faults& f) { f.Silence(); }},
        {"amplitude >", [](Faults& f) { f.Window().Command(IDC_AMP_UP); }},
        {"名前を付けて保存", [](Faults& f) { f.SaveAs(f.folder.File("new.wav")); }},
        {"上書き保存",
         [](Faults& f) {
             f.dlg.m_strSavePath = f.folder.File("saved.wav");
             f.Window().Command(ID_FILE_SAVE);
         }},
    };
    for (const OutsideChange& change : kOutsideChanges) {
        for (const Command& command : commands) {
            const std::string what = std::string(change.name) + ", " + command.name;
            Faults f;
            WriteFileBytes(f.folder.File("saved.wav"), oldSave);
            const std::string active = f.ActivePath();
            change.apply(active);
            const std::set<std::string> names = f.ProgramFolder();
            command.act(f);
            ExpectReported(f, active, change.cause, what);
            EXPECT_EQ(f.ActivePath(), active) << what;
            ASSERT_TRUE(f.UndoEnabled()) << what << ": the previous version is still there";
            EXPECT_EQ(f.Other(), f.original) << what;
            EXPECT_EQ(f.ProgramFolder(), names) << what << ": no save target made, nothing left";
            EXPECT_EQ(ReadFileBytes(f.folder.File("saved.wav")), oldSave) << what;

            f.Window().Command(ID_UNDO);
            EXPECT_TRUE(f.windows.TakeMessageBoxes().empty()) << what;
            EXPECT_EQ(f.dlg.m_nActiveCopy, 0) << what;
            EXPECT_EQ(f.Active(), f.original) << what;
            // The scale that ">" stepped before its scan failed goes back, for the same drawing.
            if (f.dlg.m_nAmpStep == 1) {
                f.Window().Command(IDC_AMP_DOWN);
            }
            EXPECT_EQ(f.Envelope(), f.openedEnvelope) << what;
        }
    }
}

// The other copy gone: Undo says so and keeps the current version current and shown; a new
// version makes the other copy again where it can, and where a folder stands says so.
TEST(OutsideChangeTest, AnOtherCopyGoneStopsUndoAndKeepsTheCurrentVersion) {
    for (const OutsideChange& change : kOutsideChanges) {
        Faults f;
        const std::string other = f.OtherPath();
        const std::vector<uint8_t> shown = f.Pixels();
        change.apply(other);
        f.Window().Command(ID_UNDO);
        f.previous.reset();
        ExpectReported(f, other, change.cause, change.name);
        ExpectVersions(f, change.name);
        EXPECT_EQ(f.Pixels(), shown) << change.name << ": the current version is drawn";
    }
    for (const OutsideChange& change : kOutsideChanges) {
        Faults f;
        change.apply(f.OtherPath());
        f.Repair();
        if (change.cause == kNotFound) {
            EXPECT_TRUE(f.windows.TakeMessageBoxes().empty()) << change.name;
            EXPECT_EQ(f.Other(), f.current) << change.name;
            EXPECT_TRUE(f.UndoEnabled()) << change.name;
        } else {
            const std::string other = f.OtherPath();
            f.previous.reset();
            ExpectReported(f, other, change.cause, change.name);
            ExpectVersions(f, change.name);
        }
    }
}

// An other copy that cannot be read for a moment, held by another opener or failing one open or
// read: Undo says so, keeps the current version current and shown, and stays, since Undo writes
// nothing and the other copy is whole; once it can be read, Undo brings the previous version
// back. An other copy that was also cut short holds no version: Undo goes.
TEST(OutsideChangeTest, AnUndoThatCannotReadTheOtherCopyForAMomentStaysAvailable) {
    struct Case {
        const char* name;
        const char* cause;
        bool whole;
        // Makes the other copy unreadable for as long as the result lives.
        std::function<std::shared_ptr<void>(const std::string&)> apply;
    };
    const Case cases[] = {
        {"held by another opener", kInUse, true,
         [](const std::string& path) {
             return std::make_shared<platform::File>(path, platform::File::Mode::Read);
         }},
        {"its open failing", kHardIo, true,
         [](const std::string& path) {
             return std::make_shared<FileFault>(path, FileStep::Open, 1);
         }},
        {"its first read failing", kHardIo, true,
         [](const std::string& path) {
             return std::make_shared<FileFault>(path, FileStep::Read, 1);
         }},
        // Read 400 lies halfway through the scan pair, which reads each column once.
        {"a later read failing", kHardIo, true,
         [](const std::string& path) {
             return std::make_shared<FileFault>(path, FileStep::Read, 400);
         }},
        {"cut short, then a read failing", kHardIo, false,
         [](const std::string& path) {
             fs::resize_file(path, fs::file_size(path) / 2);
             return std::make_shared<FileFault>(path, FileStep::Read, 1);
         }},
    };
    for (const Case& c : cases) {
        Faults f;
        const std::string other = f.OtherPath();
        const std::vector<uint8_t> shown = f.Pixels();
        {
            const std::shared_ptr<void> unreadable = c.apply(other);
            f.Window().Command(ID_UNDO);
        }
        ExpectReported(f, other, c.cause, c.name);
        EXPECT_EQ(f.dlg.m_nActiveCopy, 1) << c.name;
        EXPECT_EQ(f.Pixels(), shown) << c.name << ": the current version is drawn";
        if (!c.whole) {
            f.previous.reset();
            ExpectVersions(f, c.name);
            continue;
        }
        ExpectVersions(f, c.name);
        f.Window().Command(ID_UNDO);
        EXPECT_TRUE(f.windows.TakeMessageBoxes().empty()) << c.name;
        EXPECT_EQ(f.dlg.m_nActiveCopy, 0) << c.name;
        EXPECT_EQ(f.Active(), f.original) << c.name;
        EXPECT_EQ(f.Envelope(), f.openedEnvelope) << c.name;
        EXPECT_FALSE(f.UndoEnabled()) << c.name;
    }
}

// An Open that cannot read the chosen file, gone since it was chosen or held by another
// opener, says so and changes nothing: the file shown before stays shown, current and undoable.
TEST(OpenFaultTest, AChosenFileGoneOrHeldIsReportedAndTheFileShownBeforeStays) {
    struct Case {
        const char* name;
        const char* cause;
        std::function<std::optional<platform::File>(const std::string&)> apply;
    };
    const Case cases[] = {
        {"gone since it was chosen", kNotFound,
         [](const std::string& path) {
             fs::remove(path);
             return std::optional<platform::File>();
         }},
        {"held by another opener", kInUse,
         [](const std::string& path) {
             return std::optional<platform::File>(std::in_place, path, platform::File::Mode::Read);
         }},
    };
    for (const Case& c : cases) {
        Faults f;
        const std::string chosen = f.folder.File("chosen.wav");
        const Bytes chosenBytes = WaveBytes(PatternBytes(20000, 5));
        WriteFileBytes(chosen, chosenBytes);
        const std::string title = f.Window().Title();
        const std::vector<uint8_t> pixels = f.Pixels();
        f.windows.QueueFileDialogAnswer(chosen);
        std::optional<platform::File> holder = c.apply(chosen);
        f.OpenGivingUpChanges();
        ExpectReported(f, chosen, c.cause, c.name);
        ExpectVersions(f, c.name);
        EXPECT_EQ(f.Window().Title(), title) << c.name;
        EXPECT_EQ(f.Pixels(), pixels) << c.name;
        EXPECT_EQ(f.dlg.m_nDataBytes, kTakeBytes) << c.name;
        if (holder) {
            holder->Close();
            EXPECT_EQ(ReadFileBytes(chosen), chosenBytes) << c.name;
        }
    }
}

// Whichever open or read of working copy A fails during an Open of a second file, the error box
// names A, and either A still holds the version it held and the file shown before stays as it
// was, or A holds the new file and the dialog describes it: its title and audio, A active, Undo
// and Save grayed, nothing unsaved, and panels that show nothing rather than part of either file.
// The next command that reads A draws the new file.
TEST(OpenFaultTest, WhicheverStepOfCopyAFailsTheDialogDescribesTheFileThatAHolds) {
    const Bytes secondBytes = WaveBytes(PatternBytes(150000, 7));
    Faults unfailed;
    const std::string unfailedSecond = unfailed.folder.File("second.wav");
    WriteFileBytes(unfailedSecond, secondBytes);
    const std::vector<int> counts =
        CountSteps({unfailed.CopyA()}, [&] { unfailed.Open(unfailedSecond); })[0];
    ASSERT_EQ(unfailed.Active(), secondBytes);
    const std::vector<int16_t> secondEnvelope = unfailed.Envelope();
    int afterTheCopy = 0;
    for (size_t step = 0; step < 2; ++step) {
        for (int nth : FirstAndLastSteps(counts[step])) {
            Faults f;
            const std::string second = f.folder.File("second.wav");
            WriteFileBytes(second, secondBytes);
            const std::string what =
                std::string(kSteps[step].first) + " " + std::to_string(nth) + " of copy A";
            const Bytes copyABefore = ReadFileBytes(f.CopyA());
            const std::string title = f.Window().Title();
            {
                FileFault fault(f.CopyA(), kSteps[step].second, nth);
                f.Open(second);
                ASSERT_TRUE(fault.Fired()) << what;
            }
            // The media probe's open of A fails without a word, and nothing else goes wrong.
            const std::vector<platform::RecordedMessageBox> boxes = ErrorBoxes(f.windows);
            const bool reported = !boxes.empty();
            ASSERT_LE(boxes.size(), 1u) << what;
            if (reported) {
                EXPECT_NE(boxes[0].text.find(f.CopyA() + " "), std::string::npos) << boxes[0].text;
            }
            EXPECT_EQ(f.Window().WaitCursorCount(), 0) << what;
            if (ReadFileBytes(f.CopyA()) == copyABefore) {
                EXPECT_TRUE(reported) << what;
                ExpectVersions(f, what);
                EXPECT_EQ(f.dlg.m_nActiveCopy, 1) << what;
                EXPECT_EQ(f.Window().Title(), title) << what;
                continue;
            }
            ++afterTheCopy;
            EXPECT_EQ(ReadFileBytes(f.CopyA()), secondBytes) << what;
            EXPECT_EQ(f.dlg.m_nActiveCopy, 0) << what;
            EXPECT_FALSE(f.UndoEnabled()) << what;
            EXPECT_FALSE(f.Window().IsMenuItemEnabled(ID_FILE_SAVE)) << what;
            EXPECT_TRUE(f.Window().IsMenuItemEnabled(ID_FILE_SAVE_AS)) << what;
            EXPECT_FALSE(f.dlg.HasUnsavedChanges()) << what;
            EXPECT_EQ(f.Window().Title(), second + " - Tavrin") << what;
            EXPECT_EQ(f.dlg.m_nDataOffset, 44) << what;
            EXPECT_EQ(f.dlg.m_nDataBytes, 150000) << what;
            EXPECT_EQ(f.dlg.m_dDurationSec, 150000 * (1 / 176480.0)) << what;
            EXPECT_EQ(f.dlg.m_nSelStart, -1) << what;
            EXPECT_EQ(f.dlg.m_nZoomLevel, 0) << what;
            if (!reported) {
                EXPECT_EQ(f.Envelope(), secondEnvelope) << what;
                continue;
            }
            EXPECT_EQ(f.Envelope(), std::vector<int16_t>(4 * kColumns, 0)) << what;
            const std::vector<uint8_t> shown = f.Pixels();
            f.dlg.ClearPanels();
            EXPECT_EQ(f.Pixels(), shown) << what << ": the panels show nothing";

            f.Window().Command(IDC_AMP_UP);
            f.Window().Command(IDC_AMP_DOWN);
            EXPECT_TRUE(f.windows.TakeMessageBoxes().empty()) << what;
            EXPECT_EQ(f.Envelope(), secondEnvelope) << what;
        }
    }
    EXPECT_GT(afterTheCopy, 0) << "no step failed after A held the new file";
}

// A working copy that another opener holds is neither read nor emptied: a new version stops
// before it. Undo stays while only the active copy is held, and goes when the other copy is,
// since whoever holds it may be changing it.
TEST(HeldCopyTest, ANewVersionStopsBeforeACopyThatAnotherOpenerHolds) {
    for (bool activeHeld : {true, false}) {
        const char* what = activeHeld ? "active copy held" : "other copy held";
        Faults f;
        const std::string held = activeHeld ? f.ActivePath() : f.OtherPath();
        const Bytes heldBytes = ReadFileBytes(held);
        platform::File holder(held, platform::File::Mode::Read);
        f.Repair();
        if (!activeHeld) {
            f.previous.reset();
        }
        ExpectReported(f, held, kInUse, what);
        ExpectVersions(f, what);
        EXPECT_EQ(ReadFileBytes(held), heldBytes) << what;
        holder.Close();
        f.Repair();
        EXPECT_TRUE(f.windows.TakeMessageBoxes().empty()) << what;
        EXPECT_EQ(f.Other(), f.current) << what;
    }
}

// A program folder where the working copies cannot be made: the error box names working copy
// A, initialisation stops there with nothing to save or undo, and the dialog runs on until an
// ending ends it.
TEST(StartUpFaultTest, AProgramFolderWithoutRoomForTheCopiesStopsInitialisation) {
    struct Case {
        const char* name;
        const char* cause;
        // Makes the program folder in parent; false when it cannot be had here.
        std::function<bool(const std::string& folder)> make;
        // Root writes into any folder whatever its bits: the case is a user's without privileges.
        bool withoutPrivileges = false;
    };
    std::optional<SmallTmpfs> disk;
    const Case cases[] = {
        {"missing", kNotFound, [](const std::string&) { return true; }},
        {"on a read-only disk", kReadOnlyDisk,
         [&disk](const std::string& folder) {
             disk.emplace(fs::path(folder).parent_path().string() + "/", 64,
                          fs::path(folder).filename().string());
             return disk->MakeReadOnly();
         }},
        {"that its user may not write", kDenied,
         [](const std::string& folder) {
             return fs::create_directory(folder) && ::chmod(folder.c_str(), 0555) == 0;
         },
         true},
    };
    const auto check = [&disk](const Case& c) {
        TempFolder parent;
        const std::string folder = parent.File("program");
        if (!c.make(folder)) {
            std::cout << "skipped a folder " << c.name << ": none can be had here\n";
            disk.reset();
            return;
        }
        platform::HeadlessWindowSystem windows;
        platform::HeadlessSystemServices system(folder);
        platform::MciDevice device(platform::NullSink::Factory());
        CWaveRepairDlg dlg(windows, system, device);
        dlg.Create();
        auto& window = static_cast<platform::HeadlessWindow&>(dlg.GetWindow());
        const std::vector<platform::RecordedMessageBox> boxes = windows.TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].caption, "Tavrin") << c.name;
        const std::string copyA = folder + "/qvt21937.wav";
        EXPECT_NE(boxes[0].text.find(copyA + " "), std::string::npos) << boxes[0].text;
        EXPECT_NE(boxes[0].text.find(c.cause), std::string::npos) << boxes[0].text;
        EXPECT_FALSE(window.TimerStarted()) << c.name;
        EXPECT_FALSE(window.IsControlEnabled(IDC_PLAY)) << c.name;
        for (int32_t id : {ID_UNDO, ID_FILE_SAVE_AS, ID_FILE_SAVE}) {
            EXPECT_FALSE(window.IsMenuItemEnabled(id)) << c.name << ": nothing loaded, " << id;
        }
        EXPECT_EQ(dlg.EndedWith(), 0) << c.name;
        EXPECT_FALSE(fs::exists(copyA)) << c.name;
        if (fs::exists(folder)) {
            EXPECT_TRUE(fs::is_empty(folder)) << c.name;
        }
        // Copies that were never made are no error when the program ends.
        window.Command(ID_APP_EXIT);
        EXPECT_EQ(dlg.EndedWith(), platform::kIdOk) << c.name;
        EXPECT_TRUE(windows.TakeMessageBoxes().empty()) << c.name;
        disk.reset();
    };
    for (const Case& c : cases) {
        if (!c.withoutPrivileges) {
            check(c);
        } else if (!RunWithoutPrivileges([&] { check(c); })) {
            std::cout << "skipped a folder " << c.name << ": no such user can be had here\n";
        }
    }
}

}  // namespace
