// Unsaved work is never let go without a word: each ending and Open first asks whether to save
// a version that a repair, a silence or an Undo changed since the last Open or save, and goes on
// only when the changes were saved or given up.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system.h"
#include "res/resource_ids.h"
#include "support/patterned_recording.h"

namespace {

namespace fs = std::filesystem;
using platform::RecordedMessageBox;

constexpr int32_t kTakeBytes = 100000;
const std::vector<std::string> kButtons = {"保存", "保存しない", "キャンセル"};

std::string Question(const std::string& path) {
    return "ファイル " + path + " への変更を保存しますか？";
}

struct UnsavedWork : PatternedRecording {
    UnsavedWork() : PatternedRecording(kTakeBytes), second(folder.File("second.wav")) {
        WriteFileBytes(second, secondBytes);
    }
    void Repair() {
        Select(300, 310);
        Window().Command(IDC_REPAIR);
    }
    void Silence() {
        Select(300, 340);
        Window().Command(IDC_SILENCE);
    }
    void SaveAs(const std::string& path) {
        windows.QueueFileDialogAnswerFor(false, path);
        Window().Command(ID_FILE_SAVE_AS);
    }
    void CancelSaveAs() {
        windows.QueueFileDialogAnswerFor(false, std::nullopt);
        Window().Command(ID_FILE_SAVE_AS);
    }
    void Open(const std::string& path) {
        windows.QueueFileDialogAnswerFor(true, path);
        Window().Command(ID_FILE_OPEN);
    }

    const Bytes secondBytes = WaveBytes(PatternBytes(60000, 7));
    const std::string second;
};

struct Trigger {
    const char* name;
    std::function<void(UnsavedWork&)> act;
    int32_t ended;       // the dialog's result once it goes on; 0 for Open, which does not end it
    bool copiesDeleted;  // once it goes on
};

const Trigger kTriggers[] = {
    {"終了", [](UnsavedWork& u) { u.Window().Command(ID_APP_EXIT); }, platform::kIdOk, true},
    {"close box", [](UnsavedWork& u) { u.Window().Close(); }, platform::kIdCancel, true},
    {"Enter", [](UnsavedWork& u) { u.Window().PressKey(platform::Key::Enter); }, platform::kIdOk,
     false},
    {"Escape", [](UnsavedWork& u) { u.Window().PressKey(platform::Key::Escape); },
     platform::kIdCancel, false},
    {"開く", [](UnsavedWork& u) { u.Open(u.second); }, 0, false},
};

// With 上書き保存 available, each trigger asks about the repair: 保存 writes it over the saved
// file and goes on, 保存しない goes on without it, キャンセル (also the answer of Enter, of Escape
// and of a box left to its default) changes nothing at all.
TEST(UnsavedWorkTest, EachEndingAndOpenAsksAndDoesWhatTheAnswerSays) {
    struct Answer {
        const char* name;
        const char* button;  // null: a key answers, or none queued and the box takes its default
        std::optional<platform::Key> key;
        const char* answered;
        bool saves;
        bool goesOn;
    };
    const Answer answers[] = {
        {"保存", "保存", std::nullopt, "保存", true, true},
        {"保存しない", "保存しない", std::nullopt, "保存しない", false, true},
        {"キャンセル", "キャンセル", std::nullopt, "キャンセル", false, false},
        {"Enter", nullptr, platform::Key::Enter, "キャンセル", false, false},
        {"Escape", nullptr, platform::Key::Escape, "キャンセル", false, false},
        {"default", nullptr, std::nullopt, "キャンセル", false, false},
    };
    for (const Trigger& trigger : kTriggers) {
        for (const Answer& answer : answers) {
            const std::string what = std::string(trigger.name) + ", " + answer.name;
            UnsavedWork u;
            const std::string saved = u.folder.File("saved.wav");
            u.SaveAs(saved);
            u.Repair();
            const Bytes repaired = u.Active();
            ASSERT_NE(repaired, u.original);
            const std::string title = u.Window().Title();
            u.windows.TakeMessageBoxes();
            u.media.Take();
            if (answer.button) {
                u.windows.QueueMessageBoxAnswer(answer.button);
            } else if (answer.key) {
                u.windows.QueueMessageBoxKey(*answer.key);
            }
            const size_t fileDialogs = u.windows.FileDialogs().size();

            trigger.act(u);

            const std::vector<RecordedMessageBox> boxes = u.windows.TakeMessageBoxes();
            ASSERT_EQ(boxes.size(), 1u) << what;
            EXPECT_EQ(boxes[0].caption, "Tavrin") << what;
            EXPECT_EQ(boxes[0].text, Question(saved)) << what;
            EXPECT_EQ(boxes[0].style, platform::kMbIconExclamation) << what;
            EXPECT_EQ(boxes[0].buttons, kButtons) << what;
            EXPECT_EQ(boxes[0].answered, answer.answered) << what;
            EXPECT_EQ(ReadFileBytes(saved), answer.saves ? repaired : u.original) << what;
            EXPECT_EQ(ReadFileBytes(u.source), u.original) << what;
            const bool opens = trigger.ended == 0 && answer.goesOn;
            EXPECT_EQ(u.windows.FileDialogs().size(), fileDialogs + (opens ? 1 : 0)) << what;
            if (!answer.goesOn) {
                EXPECT_EQ(u.dlg.EndedWith(), 0) << what;
                EXPECT_TRUE(u.media.Take().empty()) << what << ": playback was not touched";
                EXPECT_EQ(u.Active(), repaired) << what;
                EXPECT_TRUE(u.Window().IsMenuItemEnabled(ID_UNDO)) << what;
                EXPECT_EQ(u.Window().Title(), title) << what;
                EXPECT_TRUE(u.dlg.HasUnsavedChanges()) << what;
                continue;
            }
            EXPECT_EQ(u.dlg.EndedWith(), trigger.ended) << what;
            EXPECT_EQ(!fs::exists(u.CopyA()), trigger.copiesDeleted) << what;
            EXPECT_EQ(!fs::exists(u.CopyB()), trigger.copiesDeleted) << what;
            if (opens) {
                EXPECT_EQ(u.Window().Title(), u.second + " - Tavrin") << what;
                EXPECT_EQ(u.Active(), u.secondBytes) << what;
                EXPECT_FALSE(u.dlg.HasUnsavedChanges()) << what;
            }
        }
    }
}

// Without 上書き保存, 保存 is 名前を付けて保存: the ending or Open goes on once that saved, and
// not when its dialog was cancelled or the save failed. The question names the opened file.
TEST(UnsavedWorkTest, SaveWithoutASavePathIsSaveAsAndGoesOnOnlyOnceItSaved) {
    struct SaveAsCase {
        const char* name;
        std::optional<std::string> target;  // in the program folder; none: the dialog cancelled
        bool saves;
    };
    const SaveAsCase cases[] = {
        {"saved", "saved.wav", true},
        {"dialog cancelled", std::nullopt, false},
        {"onto a folder", "folder.wav", false},
    };
    for (const Trigger& trigger : kTriggers) {
        for (const SaveAsCase& c : cases) {
            const std::string what = std::string(trigger.name) + ", " + c.name;
            UnsavedWork u;
            fs::create_directory(u.folder.File("folder.wav"));
            u.Repair();
            const Bytes repaired = u.Active();
            u.windows.QueueMessageBoxAnswer("保存");
            u.windows.QueueFileDialogAnswerFor(
                false, c.target ? std::optional(u.folder.File(*c.target)) : std::nullopt);

            trigger.act(u);

            const std::vector<RecordedMessageBox> boxes = u.windows.TakeMessageBoxes();
            ASSERT_EQ(boxes.size(), c.target && !c.saves ? 2u : 1u) << what;
            EXPECT_EQ(boxes[0].text, Question(u.source)) << what;
            EXPECT_EQ(boxes[0].answered, "保存") << what;
            ASSERT_GE(u.windows.FileDialogs().size(), 2u) << what;
            EXPECT_FALSE(u.windows.FileDialogs()[1].openMode) << what << ": the save dialog";
            if (c.saves) {
                EXPECT_EQ(ReadFileBytes(u.folder.File(*c.target)), repaired) << what;
                EXPECT_EQ(u.dlg.EndedWith(), trigger.ended) << what;
                if (trigger.ended == 0) {
                    EXPECT_EQ(u.Active(), u.secondBytes) << what;
                }
                continue;
            }
            if (c.target) {
                EXPECT_TRUE(boxes[1].buttons.empty()) << what << ": the save's error box";
            }
            EXPECT_EQ(u.windows.FileDialogs().size(), 2u) << what << ": no open dialog";
            EXPECT_EQ(u.dlg.EndedWith(), 0) << what;
            EXPECT_TRUE(fs::exists(u.CopyA()) && fs::exists(u.CopyB())) << what;
            EXPECT_EQ(u.Active(), repaired) << what;
            EXPECT_TRUE(u.dlg.HasUnsavedChanges()) << what;
        }
    }
}

// What counts as unsaved: a repair, a silence or an Undo since the file was opened or last
// saved. Nothing else asks, and with nothing unsaved 終了 ends at once as it always did.
TEST(UnsavedWorkTest, ARepairASilenceOrAnUndoSinceTheLastOpenOrSaveIsUnsaved) {
    struct History {
        const char* name;
        std::function<void(UnsavedWork&)> steps;
        bool unsaved;
    };
    const History histories[] = {
        {"opened", [](UnsavedWork&) {}, false},
        {"repaired", [](UnsavedWork& u) { u.Repair(); }, true},
        {"silenced", [](UnsavedWork& u) { u.Silence(); }, true},
        {"repaired, undone",
         [](UnsavedWork& u) {
             u.Repair();
             u.Window().Command(ID_UNDO);
         },
         true},
        {"a repair refused as too large",
         [](UnsavedWork& u) {
             u.Select(100, 400);
             u.Window().Command(IDC_REPAIR);
         },
         false},
        {"repaired, saved as",
         [](UnsavedWork& u) {
             u.Repair();
             u.SaveAs(u.folder.File("saved.wav"));
         },
         false},
        {"repaired, save as cancelled",
         [](UnsavedWork& u) {
             u.Repair();
             u.CancelSaveAs();
         },
         true},
        {"saved as, silenced, saved",
         [](UnsavedWork& u) {
             u.SaveAs(u.folder.File("saved.wav"));
             u.Silence();
             u.Window().Command(ID_FILE_SAVE);
         },
         false},
        {"repaired, saved as, undone",
         [](UnsavedWork& u) {
             u.Repair();
             u.SaveAs(u.folder.File("saved.wav"));
             u.Window().Command(ID_UNDO);
         },
         true},
        {"repaired, another file opened without saving",
         [](UnsavedWork& u) {
             u.Repair();
             u.windows.QueueMessageBoxAnswer("保存しない");
             u.Open(u.second);
         },
         false},
    };
    for (const History& h : histories) {
        UnsavedWork u;
        h.steps(u);
        u.windows.TakeMessageBoxes();
        EXPECT_EQ(u.dlg.HasUnsavedChanges(), h.unsaved) << h.name;
        u.Window().Command(ID_APP_EXIT);
        const std::vector<RecordedMessageBox> boxes = u.windows.TakeMessageBoxes();
        EXPECT_EQ(boxes.size(), h.unsaved ? 1u : 0u) << h.name;
        EXPECT_EQ(u.dlg.EndedWith(), h.unsaved ? 0 : platform::kIdOk) << h.name;
    }
}

// The question names the file that the changes belong to, and 保存 never writes where the user
// did not save this file: a refused Open leaves the opened file named, and after another file was
// opened the save path of the one before is no target for 上書き保存.
TEST(UnsavedWorkTest, TheQuestionNamesTheFileOfTheChangesAndSaveWritesNoOtherFile) {
    UnsavedWork u;
    const std::string saved = u.folder.File("saved.wav");
    u.SaveAs(saved);
    const std::string refused = u.folder.File("mono.wav");
    WriteFileBytes(refused, Bytes(100, 0));
    u.Open(u.second);
    u.Repair();
    u.windows.QueueMessageBoxAnswer("保存しない");
    u.Open(refused);
    u.windows.TakeMessageBoxes();
    ASSERT_EQ(u.dlg.m_strSourcePath, refused);

    u.windows.QueueMessageBoxAnswer("保存");
    u.Window().Command(ID_APP_EXIT);
    const std::vector<RecordedMessageBox> boxes = u.windows.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Question(u.second));
    EXPECT_FALSE(u.windows.FileDialogs().back().openMode) << "名前を付けて保存, cancelled";
    EXPECT_EQ(ReadFileBytes(saved), u.original) << "the first file's save target is untouched";
    EXPECT_EQ(u.dlg.EndedWith(), 0);
}

}  // namespace
