// Scenarios played on a freshly started dialog, each compared with its whole output.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "played.h"

namespace {

// The working copies as initialisation leaves them: four zero bytes each.
const std::string kFreshCopies =
    "copy A size=4 sha256=df3f619804a92fdb4057192dc43dd748ea778adc52bc498ce80524c014b81119\n"
    "copy B size=4 sha256=df3f619804a92fdb4057192dc43dd748ea778adc52bc498ce80524c014b81119\n"
    "active=A\n";
// What copies prints once both working files are gone. The active line is printed all the same,
// and says A because the scenarios that expect this text never repair anything.
const std::string kNoCopies = "copy A missing\ncopy B missing\nactive=A\n";
// Nothing is open, so the device knows no alias mcitest.
const std::string kStopAndClose =
    "mci \"stop mcitest\" -> 263\n"
    "mci \"close mcitest\" -> 263\n";

// One scenario and the exact output it must give. The name becomes part of the test's name, so it
// has to be unique in its suite and made of letters and digits.
struct ScenarioCase {
    const char* name;
    std::string scenario;
    std::string expected;  // "{dir}" stands for the program folder
};

// Puts folder in place of each {dir}. The expected texts write {dir}qvt21937.wav with no slash
// between, so folder must end with one: "/tmp/p/" gives "/tmp/p/qvt21937.wav".
std::string WithFolder(std::string text, const std::string& folder) {
    for (size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at)) {
        text.replace(at, 5, folder);
        // Continues behind the inserted text. Searching from the same place again would never end
        // if the folder's own path held {dir}.
        at += folder.size();
    }
    return text;
}

// googletest finds this overload through the namespace of ScenarioCase and uses it to show the
// parameter; without it the struct would be shown as raw bytes.
void PrintTo(const ScenarioCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds nothing but the parameter type. Each run of the test builds its own rig, so nothing passes
// from one scenario to the next.
class ScenarioTest : public testing::TestWithParam<ScenarioCase> {};

// Plays one scenario on a new dialog and compares the status, the whole of the output and the
// error text, which must be empty. The checks are EXPECTs, so a wrong status still shows how the
// output differs.
TEST_P(ScenarioTest, PrintsWhatTheScenarioAsks) {
    MainDialogRig rig;
    rig.Start();
    const Played played = Play(rig, GetParam().scenario);
    EXPECT_EQ(played.status, kEveryLineRan) << played.err;
    // The folder is known only once the rig exists, which is why the cases carry a placeholder
    // that is filled in here.
    EXPECT_EQ(played.out, WithFolder(GetParam().expected, rig.folder.Path()));
    EXPECT_EQ(played.err, "");
}

// Some outputs need a second look. A saveas on the fresh dialog reports 57604, the menu item it
// goes through, so that number appears twice. After Escape, the five lines from tick to key enter
// each print a bare "ended", while copies still answers. Exit asks for mci twice but expects the
// two device lines once, as the first mci uses them up. In the comments case the inner double
// space of "two  words" is kept, the blanks before # are dropped, a bare echo prints an empty
// line, and the carriage return goes. The closing lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Drive, ScenarioTest,
    testing::Values(
        ScenarioCase{"StartUpState",
                     "controls\nmenus\ntitle\n"
                     "print m_nChannel m_nDensity m_dPlayX m_szPaths[1]\ncopies\nmessages\nmci\n",
                     "control 4 enabled=0 visible=1 text=\"再生\"\n"
                     "control 1001 enabled=1 visible=1 text=\"\"\n"
                     "control 1002 enabled=1 visible=1 text=\"\"\n"
                     "control 1012 enabled=0 visible=1 text=\"拡大\"\n"
                     "control 1015 enabled=1 visible=1 text=\"0\"\n"
                     "control 1019 enabled=0 visible=1 text=\"<\"\n"
                     "control 1020 enabled=1 visible=1 text=\"0\"\n"
                     "control 1021 enabled=0 visible=1 text=\"拡大戻す\"\n"
                     "control 1022 enabled=0 visible=1 text=\"<\"\n"
                     "control 1023 enabled=0 visible=1 text=\">\"\n"
                     "control 1024 enabled=1 visible=1 text=\"0\"\n"
                     "control 1025 enabled=1 visible=1 text=\"0\"\n"
                     "control 1026 enabled=1 visible=1 text=\"-1\"\n"
                     "control 1028 enabled=1 visible=1 text=\"0\"\n"
                     "control 1030 enabled=1 visible=1 text=\"修復\"\n"
                     "control 1034 enabled=1 visible=1 text=\"左右\" checked=1\n"
                     "control 1035 enabled=1 visible=1 text=\"左\" checked=0\n"
                     "control 1036 enabled=1 visible=1 text=\"右\" checked=0\n"
                     "control 1 enabled=1 visible=0 text=\"終了\"\n"
                     "control 1000 enabled=1 visible=0 text=\"ファイル指定\"\n"
                     "control 5 enabled=1 visible=0 text=\"STOP\"\n"
                     "control 1027 enabled=1 visible=0 text=\"addless+\"\n"
                     "control 1029 enabled=1 visible=0 text=\"音声修復\"\n"
                     "control 1007 enabled=0 visible=0 text=\"<<\"\n"
                     "control 1008 enabled=0 visible=0 text=\"<\"\n"
                     "control 1009 enabled=0 visible=0 text=\">\"\n"
                     "control 1010 enabled=0 visible=0 text=\">>\"\n"
                     "control 1003 enabled=1 visible=0 text=\"0\"\n"
                     "control 1004 enabled=1 visible=0 text=\"0\"\n"
                     "control 1006 enabled=1 visible=0 text=\"0\"\n"
                     "control 1011 enabled=1 visible=0 text=\"\"\n"
                     "control 1013 enabled=1 visible=0 text=\"0\"\n"
                     "control 1014 enabled=1 visible=0 text=\"0\"\n"
                     "control 1016 enabled=1 visible=0 text=\"0\"\n"
                     "control 1017 enabled=1 visible=0 text=\"0\"\n"
                     "control 1018 enabled=1 visible=0 text=\"0\"\n"
                     "control 1031 enabled=1 visible=0 text=\"0\"\n"
                     "control 1032 enabled=1 visible=0 text=\"0\"\n"
                     "control 1033 enabled=1 visible=0 text=\"0\"\n"
                     "menu 57601 enabled=1\n"
                     "menu 57604 enabled=0\n"
                     "menu 57603 enabled=0\n"
                     "menu 57665 enabled=1\n"
                     "menu 32771 enabled=0\n"
                     "menu 57664 enabled=1\n"
                     "menu 32777 enabled=1\n"
                     "title=\"Tavrin\"\n"
                     "m_nChannel=0\n"
                     "m_nDensity=-1\n"
                     "m_dPlayX=-0.10000000000000001\n"
                     "m_szPaths[1]=\"{dir}qvt21937.wav\"\n" +
                         kFreshCopies},
        // Hidden, disabled, not a push button, not in the menu, grayed: a user cannot reach them.
        ScenarioCase{"UnavailableActions",
                     "button 4\nmenu 57604\nsaveas /nowhere/x.wav\nmenu 57603\nbutton 1029\n"
                     "button 1015\nbutton 9999\nmenu 57670\nmenu 32771\nended\n",
                     "unavailable 4\nunavailable 57604\nunavailable 57604\nunavailable 57603\n"
                     "unavailable 1029\nunavailable 1015\nunavailable 9999\nunavailable 57670\n"
                     "unavailable 32771\nended=0\n"},
        ScenarioCase{"VersionDialogAndHelpLeaveTheDialogRunning",
                     "menu 57664\nmenu 32777\nbutton 1030\ncommand 1029\nended\nmessages\n",
                     "ended=0\n"},
        ScenarioCase{"EscapeEndsWithCancelAndKeepsTheCopies",
                     "key escape\nended\ntick\nmenu 57601\nclick 200 80\nopen /x.wav\nkey enter\n"
                     "copies\nmci\n",
                     "ended=CANCEL\nended\nended\nended\nended\nended\n" + kFreshCopies},
        ScenarioCase{"ExitDeletesBothCopiesAndEndsWithOk", "menu 57665\nended\ncopies\nmci\nmci\n",
                     "ended=OK\n" + kNoCopies + kStopAndClose},
        ScenarioCase{"CloseDeletesBothCopiesAndEndsWithCancel", "close\nended\ncopies\nmci\n",
                     "ended=CANCEL\n" + kNoCopies + kStopAndClose},
        ScenarioCase{"EnterEndsWithOkAndKeepsTheCopies", "key enter\nended\ncopies\nmci\n",
                     "ended=OK\n" + kFreshCopies},
        ScenarioCase{"CommentsAndBlankLinesAreSkipped",
                     "# start\n\n   \necho two  words  # said\necho\n\techo tabbed\r\n",
                     "two  words\n\ntabbed\n"}),
    [](const testing::TestParamInfo<ScenarioCase>& info) { return std::string(info.param.name); });

// A CD-quality WAV file of 100,000 audio bytes that differ from byte to byte.
void WriteTake(const std::string& path) {
    // At 4 bytes a frame this makes 25,000 whole stereo frames.
    constexpr uint32_t kDataBytes = 100000;
    // The four dots keep the place of the RIFF length, which is known only when the rest has been
    // added.
    std::string bytes = "RIFF....WAVEfmt ";
    // Appends the low width bytes of value, least significant first, as WAV files store numbers:
    // put(44100, 4) adds AC44 hex as 44 AC 00 00.
    const auto put = [&bytes](uint32_t value, int width) {
        for (int i = 0; i < width; ++i) {
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    // The format chunk: its length of 16 bytes, then PCM, two channels, the sample rate, the bytes
    // per second (44,100 * 4 = 176,400), the bytes per frame and the bits per sample. Order and
    // widths are fixed by the WAV format.
    put(16, 4);
    put(1, 2);
    put(2, 2);
    put(44100, 4);
    put(176400, 4);
    put(4, 2);
    put(16, 2);
    bytes += "data";
    put(kDataBytes, 4);
    for (uint32_t i = 0; i < kDataBytes; ++i) {
        // The term i / 256 moves the pattern on by one every 256 bytes, as i * 7 alone would
        // repeat: byte 0 is 0, and byte 256 is (1792 + 1) & 0xFF = 1.
        bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
    }
    // The RIFF length leaves out the first 8 bytes: 44 header bytes and 100,000 of audio give
    // 100,044 - 8 = 100,036.
    const uint32_t riff = static_cast<uint32_t>(bytes.size()) - 8;
    for (int i = 0; i < 4; ++i) {
        // Overwrites the four dots, at offsets 4 to 7, in the same byte order as put.
        bytes[4 + i] = static_cast<char>((riff >> (8 * i)) & 0xFF);
    }
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // can be opened right after the call.
    std::ofstream(path, std::ios::binary) << bytes;
}

// After a repair each ending and Open asks; answer picks the button of the next box, which
// messages shows with its buttons, and without it the box takes its default, キャンセル. The path
// of an Open whose question was cancelled answers no later dialog.
TEST(DriveAnswerTest, AnswersTheNextMessageBoxWithTheButtonOfThatText) {
    MainDialogRig rig;
    rig.Start();
    const std::string take = rig.folder.File("take.wav");
    WriteTake(take);
    // The line that messages prints for the question about unsaved changes, up to the button that
    // answered it. The tests append that button's text.
    const std::string question = "message caption=\"Tavrin\" text=\"ファイル " + take +
                                 " への変更を保存しますか？\" "
                                 "buttons=\"保存|保存しない|キャンセル\" answered=";
    // The repair makes the unsaved change, and the first messages finds no box yet. The second
    // open is cancelled at its question. The plain open gets past the question with 保存しない but has
    // no path of its own, so m_nActiveCopy must still read 1 after it. Exit and Escape both meet
    // the default キャンセル and leave the dialog running; close, given an answer, ends it.
    const Played played = Play(rig, "open " + take +
                                        "\ndrag 420 430\ntick\nbutton 1030\nmessages\n"
                                        "open " +
                                        take +
                                        "\nanswer 保存しない\nopen\nprint m_nActiveCopy\nmessages\n"
                                        "menu 57665\nkey escape\nmessages\nended\n"
                                        "answer 保存しない\nclose\nmessages\nended\ncopies\n");
    EXPECT_EQ(played.status, kEveryLineRan) << played.err;
    const std::string cancelled = question + "\"キャンセル\"\n";
    const std::string givenUp = question + "\"保存しない\"\n";
    // Each messages prints just the boxes raised since the one before: one cancelled and one given
    // up for the two opens, two cancelled for exit and Escape, one given up for close. The copies
    // are deleted at the end, yet the active one is B, the side the repair switched to.
    EXPECT_EQ(played.out, "m_nActiveCopy=1\n" + cancelled + givenUp + cancelled + cancelled +
                              "ended=0\n" + givenUp +
                              "ended=CANCEL\ncopy A missing\ncopy B missing\nactive=B\n");
    EXPECT_EQ(played.err, "");
}

// The path of open is for the open dialog alone: when its question's 保存 brings up the save
// dialog, that dialog is cancelled rather than saving over the file that was to be opened.
TEST(DriveAnswerTest, AnOpensPathAnswersItsOpenDialogNotTheSaveDialogBeforeIt) {
    MainDialogRig rig;
    rig.Start();
    const std::string take = rig.folder.File("take.wav");
    const std::string second = rig.folder.File("second.wav");
    WriteTake(take);
    WriteTake(second);
    // The repair leaves an unsaved change, so the second open asks first. The queued 保存 answers
    // that question and brings up a save dialog for which no path was given. That dialog is
    // cancelled, the open goes no further, and the source path must still be the first file.
    const Played played = Play(rig, "open " + take +
                                        "\ndrag 420 430\ntick\nbutton 1030\n"
                                        "answer 保存\nopen " +
                                        second + "\nprint m_strSourcePath\n");
    EXPECT_EQ(played.status, kEveryLineRan) << played.err;
    EXPECT_EQ(played.out, "m_strSourcePath=\"" + take + "\"\n");
    std::ifstream first(take, std::ios::binary);
    std::ifstream kept(second, std::ios::binary);
    // WriteTake gave both files the same bytes, so take.wav serves as the reference. The form with
    // four iterators also compares the lengths; with three, a shorter second.wav would be read
    // past its end.
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                           std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()))
        << "second.wav is as it was written";
}

// An answer that names no button of the box that comes stops the run, at the line that raised it.
TEST(DriveAnswerTest, AnAnswerNamingNoButtonOfTheNextBoxStopsTheRun) {
    MainDialogRig rig;
    rig.Start();
    const Played played = Play(rig, "answer 保存\necho a\nopen /no/such.wav\necho b\n");
    // A status of its own: the line was well formed and failed while running, unlike the lines of
    // BadLineTest.
    EXPECT_EQ(played.status, kSomethingWentWrong);
    EXPECT_EQ(played.out, "a\n");
    EXPECT_EQ(played.err, "line 3: the message box has no button 保存\n");
}

// Pins down the simulated clock, which makes timed scenarios repeatable.
TEST(DriveClockTest, StartsAtAMillionAndMovesOnlyWhenTold) {
    MainDialogRig rig;
    rig.Start();
    EXPECT_EQ(rig.system.TickCount(), 1000000u);
    // Three ticks of 100 and a wait of 50 account for the whole step of 350 checked below, so
    // expose and move must leave the clock alone.
    ASSERT_EQ(Play(rig, "expose\nmove 200 80\ntick 3\nwait 50\n").status, kEveryLineRan);
    EXPECT_EQ(rig.system.TickCount(), 1000350u);
}

// A scenario with one line that cannot be understood, and what the run must have printed before
// reaching it.
struct BadLineCase {
    const char* name;
    std::string scenario;
    std::string expectedOut;  // what the lines before the bad one said
    int line;
};

void PrintTo(const BadLineCase& c, std::ostream* os) {
    *os << c.name;
}

// A class of its own, as a parameterised suite has a single parameter type.
class BadLineTest : public testing::TestWithParam<BadLineCase> {};

// The output of the earlier lines must be kept and nothing after the bad line may run. Of the
// error text just the beginning is compared, so its wording can change without touching the cases.
TEST_P(BadLineTest, StopsWithStatusTwoAndTheLineNumber) {
    MainDialogRig rig;
    rig.Start();
    const Played played = Play(rig, GetParam().scenario);
    EXPECT_EQ(played.status, kLineNotUnderstood);
    EXPECT_EQ(played.out, GetParam().expectedOut);
    EXPECT_EQ(played.err.rfind("line " + std::to_string(GetParam().line) + ": ", 0), 0u)
        << played.err;
}

INSTANTIATE_TEST_SUITE_P(
    Drive, BadLineTest,
    testing::Values(BadLineCase{"UnknownCommand", "echo a\nfrobnicate\necho b\n", "a\n", 2},
                    BadLineCase{"UnknownMember", "# c\n\nprint m_nChannel m_nNoSuch\n", "", 3},
                    BadLineCase{"IndexOutOfRange", "print m_envelope[4][0]\n", "", 1},
                    BadLineCase{"IndexOfAScalar", "print m_nChannel[0]\n", "", 1},
                    BadLineCase{"UnknownField", "print m_zoomStack[1].x\n", "", 1},
                    BadLineCase{"PixelPastTheRight", "pixel upper 625 0\n", "", 1},
                    BadLineCase{"PixelPastTheBottom", "echo a\npixel lower 0 150\n", "a\n", 2},
                    BadLineCase{"NoSuchPanel", "column middle 0\n", "", 1},
                    BadLineCase{"ColumnBeforeTheLeft", "column upper -1\n", "", 1},
                    BadLineCase{"TickCountNotANumber", "tick x\n", "", 1},
                    BadLineCase{"NoSuchKey", "key space\n", "", 1},
                    BadLineCase{"AnswerWithoutAButton", "answer\n", "", 1},
                    BadLineCase{"NotARadioButton", "radio 1001\n", "", 1},
                    BadLineCase{"MoveWithoutY", "move 1\n", "", 1},
                    BadLineCase{"LookingWithArguments", "controls all\n", "", 1},
                    BadLineCase{"BadLineAfterTheEnd", "key escape\ntick\nmove 1 2 3\n", "ended\n",
                                3}),
    [](const testing::TestParamInfo<BadLineCase>& info) { return std::string(info.param.name); });

}  // namespace
