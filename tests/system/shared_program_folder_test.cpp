// A program folder that other users may write: a link, a second name or another user's file put
// in a working copy's place is never written through, and the start says that others may write
// the folder.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "res/resource_ids.h"
#include "support/dialog_rig.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"

namespace {

namespace fs = std::filesystem;

const char* const kDenied = "へのアクセスが拒否されました";
const char* const kSharedFolderWarning = "次のフォルダーには、ほかのユーザーも書き込めます。";

// The user's own recording, which another user in the program folder would have Tavrin
// overwrite, or play.
struct Victim {
    Victim() {
        WriteFileBytes(path, bytes);
        ::chmod(path.c_str(), 0600);
    }
    TempFolder home;
    const std::string path = home.File("private.wav");
    const Bytes bytes = WaveBytes(PatternBytes(20000, 7));
};

// How the other user puts the victim at a working copy's name.
struct Kind {
    const char* name;
    std::function<void(const std::string& victim, const std::string& copy)> plant;
};

const Kind kKinds[] = {
    {"a symbolic link",
     [](const std::string& victim, const std::string& copy) {
         fs::remove(copy);
         fs::create_symlink(victim, copy);
     }},
    {"a hard link",
     [](const std::string& victim, const std::string& copy) {
         fs::remove(copy);
         fs::create_hard_link(victim, copy);
     }},
};

struct Shared : DialogRig {
    Shared() {
        WriteFileBytes(first, firstBytes);
        WriteFileBytes(second, secondBytes);
    }
    void Open(const std::string& path) { OpenThroughMenu(*this, path); }
    void Repair() {
        dlg.m_nSelStart = 300;
        dlg.m_nSelEnd = 310;
        Window().Command(IDC_REPAIR);
    }
    TempFolder sources;
    const std::string first = sources.File("first.wav");
    const std::string second = sources.File("second.wav");
    const Bytes firstBytes = WaveBytes(PatternBytes(100000, 3));
    const Bytes secondBytes = WaveBytes(PatternBytes(60000, 4));
};

// What the command that meets the link does.
enum class Outcome {
    Replaced,   // makes a file of ours in its place
    Refused,    // says so in a box that names the copy
    NotPlayed,  // the media device does not open it
};

// A moment at which the link is planted, the copy it is planted at, and the command that meets
// it.
struct Moment {
    const char* name;
    std::function<void(Shared&)> reach;
    bool atCopyA;
    std::function<void(Shared&)> act;
    Outcome outcome;
};

const Moment kMoments[] = {
    {"before start", [](Shared&) {}, true, [](Shared& s) { s.Start(); }, Outcome::Replaced},
    {"before a repair",
     [](Shared& s) {
         s.Start();
         s.Open(s.first);
     },
     false, [](Shared& s) { s.Repair(); }, Outcome::Replaced},
    {"before Undo",
     [](Shared& s) {
         s.Start();
         s.Open(s.first);
         s.Repair();
     },
     true, [](Shared& s) { s.Window().Command(ID_UNDO); }, Outcome::Refused},
    {"before an Open",
     [](Shared& s) {
         s.Start();
         s.Open(s.first);
     },
     true, [](Shared& s) { s.Open(s.second); }, Outcome::Replaced},
    {"at the active copy, before a repair",
     [](Shared& s) {
         s.Start();
         s.Open(s.first);
     },
     true, [](Shared& s) { s.Repair(); }, Outcome::Refused},
    {"at the active copy, before a Save As",
     [](Shared& s) {
         s.Start();
         s.Open(s.first);
     },
     true,
     [](Shared& s) {
         s.windows.QueueFileDialogAnswer(s.sources.File("saved.wav"));
         s.Window().Command(ID_FILE_SAVE_AS);
     },
     Outcome::Refused},
    {"at the active copy, before playing",
     [](Shared& s) {
         s.Start();
         s.Open(s.first);
         s.media.Take();
     },
     true, [](Shared& s) { s.Window().Command(IDC_PLAY); }, Outcome::NotPlayed},
};

TEST(SharedProgramFolderTest, ALinkPlantedAtAWorkingCopyLeavesTheFileItNamesUnchanged) {
    for (const Moment& moment : kMoments) {
        for (const Kind& kind : kKinds) {
            const std::string what = std::string(kind.name) + " " + moment.name;
            Victim victim;
            Shared s;
            moment.reach(s);
            if (!s.windows.TakeMessageBoxes().empty()) {
                ADD_FAILURE() << what << ": a box before the link was planted";
            }
            const std::string copy = moment.atCopyA ? s.CopyA() : s.CopyB();
            if (!fs::exists(copy)) {
                WriteFileBytes(copy, Bytes(4, 0));
            }
            kind.plant(victim.path, copy);
            moment.act(s);

            EXPECT_EQ(ReadFileBytes(victim.path), victim.bytes) << what;
            EXPECT_FALSE(fs::exists(s.sources.File("saved.wav"))) << what;
            const std::vector<platform::RecordedMessageBox> boxes = s.windows.TakeMessageBoxes();
            if (moment.outcome == Outcome::Refused) {
                ASSERT_EQ(boxes.size(), 1u) << what;
                EXPECT_NE(boxes[0].text.find(copy + " "), std::string::npos)
                    << what << ": " << boxes[0].text;
                EXPECT_NE(boxes[0].text.find(kDenied), std::string::npos) << boxes[0].text;
                continue;
            }
            EXPECT_TRUE(boxes.empty()) << what;
            if (moment.outcome == Outcome::NotPlayed) {
                int opens = 0;
                for (const platform::SentCommand& sent : s.media.Take()) {
                    if (sent.command.rfind("open ", 0) == 0) {
                        ++opens;
                        EXPECT_NE(sent.result, 0) << what << ": the device opened it";
                    }
                }
                EXPECT_EQ(opens, 1) << what;
                continue;
            }
            const std::optional<platform::FileStatus> status = platform::StatusOfName(copy);
            ASSERT_TRUE(status.has_value()) << what;
            EXPECT_TRUE(platform::IsOwnPlainFile(*status))
                << what << ": a file of ours in its place";
        }
    }
}

// What the commands that meet the link leave in the copy: the version they were to write.
TEST(SharedProgramFolderTest, TheFileMadeInALinksPlaceHoldsWhatTheCommandWrites) {
    Victim victim;
    {
        Shared s;
        kKinds[0].plant(victim.path, s.CopyA());
        kKinds[1].plant(victim.path, s.CopyB());
        s.Start();
        EXPECT_EQ(ReadFileBytes(s.CopyA()), Bytes(4, 0));
        EXPECT_EQ(ReadFileBytes(s.CopyB()), Bytes(4, 0));
        EXPECT_TRUE(s.Window().TimerStarted()) << "the start goes on";

        s.Open(s.first);
        kKinds[0].plant(victim.path, s.CopyB());
        s.Repair();
        EXPECT_EQ(s.dlg.m_nActiveCopy, 1);
        const Bytes repaired = ReadFileBytes(s.CopyB());
        EXPECT_EQ(repaired.size(), s.firstBytes.size());
        EXPECT_NE(repaired, s.firstBytes);
        EXPECT_TRUE(s.Window().IsMenuItemEnabled(ID_UNDO));

        kKinds[0].plant(victim.path, s.CopyA());
        // The repair is given up when Open asks about it.
        s.windows.QueueMessageBoxAnswer("保存しない");
        s.Open(s.second);
        EXPECT_EQ(ReadFileBytes(s.CopyA()), s.secondBytes);
        EXPECT_EQ(s.dlg.m_nDataBytes, 60000);
        const auto boxes = s.windows.TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << "the question alone";
        EXPECT_EQ(boxes[0].answered, "保存しない");
    }
    EXPECT_EQ(ReadFileBytes(victim.path), victim.bytes);
}

// Refused at Undo: the current version stays current and shown, and Undo goes with the version.
TEST(SharedProgramFolderTest, ALinkAtTheOtherCopyStopsUndoAndKeepsTheCurrentVersion) {
    Victim victim;
    Shared s;
    s.Start();
    s.Open(s.first);
    s.Repair();
    const Bytes current = ReadFileBytes(s.CopyB());
    kKinds[0].plant(victim.path, s.CopyA());
    s.Window().Command(ID_UNDO);
    EXPECT_EQ(s.windows.TakeMessageBoxes().size(), 1u);
    EXPECT_EQ(s.dlg.m_nActiveCopy, 1);
    EXPECT_EQ(ReadFileBytes(s.CopyB()), current);
    EXPECT_FALSE(s.Window().IsMenuItemEnabled(ID_UNDO));
    // The next repair makes a file of ours where the link stood.
    s.Repair();
    EXPECT_TRUE(s.windows.TakeMessageBoxes().empty());
    EXPECT_TRUE(platform::IsOwnPlainFile(*platform::StatusOfName(s.CopyA())));
    EXPECT_EQ(ReadFileBytes(victim.path), victim.bytes);
}

TEST(SharedProgramFolderTest, TheStartSaysSoWhenOthersMayWriteTheFolderAndGoesOn) {
    const std::pair<uint32_t, bool> cases[] = {
        {0700, false}, {0755, false}, {0775, true}, {0777, true}, {01777, false},
    };
    for (const auto& [bits, warned] : cases) {
        Shared s;
        ASSERT_EQ(::chmod(s.folder.Path().c_str(), bits), 0);
        s.Start();
        const std::vector<platform::RecordedMessageBox> boxes = s.windows.TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), warned ? 1u : 0u) << std::oct << bits;
        if (warned) {
            EXPECT_EQ(boxes[0].caption, "Tavrin");
            EXPECT_EQ(boxes[0].text.rfind(kSharedFolderWarning, 0), 0u) << boxes[0].text;
            EXPECT_NE(boxes[0].text.find("\n" + s.folder.Path() + "\n"), std::string::npos)
                << boxes[0].text;
            EXPECT_EQ(boxes[0].style, platform::kMbOk | platform::kMbIconExclamation);
        }
        EXPECT_TRUE(s.Window().TimerStarted()) << std::oct << bits;
        EXPECT_EQ(ReadFileBytes(s.CopyA()), Bytes(4, 0)) << std::oct << bits;
        s.Open(s.first);
        EXPECT_EQ(ReadFileBytes(s.CopyA()), s.firstBytes) << std::oct << bits;
        ::chmod(s.folder.Path().c_str(), 0700);
    }
}

}  // namespace
