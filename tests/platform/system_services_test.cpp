/*
 * Exercises the file name helpers and SystemServices against the real system: files on disk,
 * /proc, the clock and the process environment. The ShellOpen test puts its own xdg-open in front
 * through PATH, so the recorder must exist before the call and until its record is read. The path
 * goes from ShellOpen to that script, then to a file, then back to the test.
 */
#include "platform/system_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "support/temp_folder.h"
#include "support/whole_file.h"

namespace platform {
namespace {

TEST(FileNameParts, FolderKeepsTheSeparatorFileNameTheExtensionAndBaseNameDropsIt) {
    struct Case {
        const char* fileName;
        const char* folder;
        const char* name;
        const char* baseName;
    };
    // Only the last dot after the last slash starts an extension: "/a.b/c.d.wav" gives "c.d", and
    // "/a.b/noext" keeps its whole name. A dot that leads the name starts none, while a trailing
    // dot is dropped.
    const Case cases[] = {
        {"/opt/tavrin/tavrin", "/opt/tavrin/", "tavrin", "tavrin"},
        {"/opt/tavrin/tavrin.exe", "/opt/tavrin/", "tavrin.exe", "tavrin"},
        {"/a.b/c.d.wav", "/a.b/", "c.d.wav", "c.d"},
        {"/a.b/noext", "/a.b/", "noext", "noext"},
        {"/home/u/.hidden", "/home/u/", ".hidden", ".hidden"},
        {"/home/u/name.", "/home/u/", "name.", "name"},
        {"plain.wav", "", "plain.wav", "plain"},
        {"/", "/", "", ""},
        {"/dir/", "/dir/", "", ""},
        {"", "", "", ""},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(FolderOf(k.fileName), k.folder) << k.fileName;
        EXPECT_EQ(FileNameOf(k.fileName), k.name) << k.fileName;
        EXPECT_EQ(BaseNameOf(k.fileName), k.baseName) << k.fileName;
    }
}

TEST(ShortPathName, IsThePathItselfWhenItExistsAndFitsTheBuffer) {
    TempFolder folder;
    // The name length that brings the full path to 199 characters, which with a terminating null
    // fills 200 bytes exactly.
    const size_t room = 199 - folder.Path().size();
    const std::string fits = folder.File(std::string(room - 4, 'a') + ".wav");
    const std::string tooLong = folder.File(std::string(room - 3, 'a') + ".wav");
    ASSERT_EQ(fits.size(), 199u);
    ASSERT_EQ(tooLong.size(), 200u);
    std::ofstream(fits).put('x');
    std::ofstream(tooLong).put('x');

    const SystemServices system;
    EXPECT_EQ(system.ShortPathName(fits, 200), std::optional<std::string>(fits));
    EXPECT_EQ(system.ShortPathName(tooLong, 200), std::nullopt);
    EXPECT_EQ(system.ShortPathName(tooLong, 201), std::optional<std::string>(tooLong));
    EXPECT_EQ(system.ShortPathName(folder.File("missing.wav"), 200), std::nullopt);
}

TEST(ModuleFileName, NamesTheRunningProgram) {
    const std::string name = SystemServices().ModuleFileName();
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(name[0], '/');
    // Compares file identity, not spelling, so a path that reaches the program through a link
    // passes too.
    EXPECT_TRUE(std::filesystem::equivalent(name, "/proc/self/exe"));
}

TEST(TickCount, CountsMillisecondsForward) {
    const SystemServices system;
    const uint32_t before = system.TickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const uint32_t after = system.TickCount();
    // The difference of two 32-bit counts, as callers take it, so a wrap in between is fine.
    EXPECT_GE(static_cast<uint32_t>(after - before), 20u);
    // A count that ran backwards by 1 would give 0xFFFFFFFF, which passes the check above but not
    // this one.
    EXPECT_LT(static_cast<uint32_t>(after - before), 0x80000000u);
}

// Puts a stand-in xdg-open first on PATH that records its arguments, one a line.
class ShellOpenRecorder {
  public:
    ShellOpenRecorder() : savedPath_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        const std::string script = folder_.File("xdg-open");
        // The script fills args.tmp and renames it last, so Record() appears only once it is
        // complete. The unnamed stream closes at the end of the statement, before the script can
        // be run.
        std::ofstream(script) << "#!/bin/sh\n"
                              << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                              << folder_.File("args.tmp") << "'\n"
                              << "mv '" << folder_.File("args.tmp") << "' '" << Record() << "'\n";
        chmod(script.c_str(), 0755);
        // The old PATH stays behind the new folder because the script itself needs mv from it.
        setenv("PATH", (folder_.Path() + ":" + savedPath_).c_str(), 1);
    }
    ~ShellOpenRecorder() { setenv("PATH", savedPath_.c_str(), 1); }

    std::string Record() const { return folder_.File("args"); }
    std::string Folder() const { return folder_.Path(); }

    // The recorded arguments, once the stand-in has run (waiting for it at most 10 s).
    std::optional<std::string> Arguments() const {
        for (int i = 0; i < 1000 && !std::filesystem::exists(Record()); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!std::filesystem::exists(Record())) {
            return std::nullopt;
        }
        return FileText(Record());
    }

  private:
    TempFolder folder_;
    std::string savedPath_;
};

TEST(ShellOpen, PassesThePathAsOneArgumentWithoutAShell) {
    ShellOpenRecorder recorder;
    // A shell would end the command at the semicolon and run touch, leaving a file named hacked in
    // its working directory.
    const std::string path = recorder.Folder() + "help file; touch $(echo hacked) `x`.chm";
    SystemServices().ShellOpen(path);
    EXPECT_EQ(recorder.Arguments(), std::optional<std::string>(path + "\n"));
    EXPECT_FALSE(std::filesystem::exists(recorder.Folder() + "hacked"));
    EXPECT_FALSE(std::filesystem::exists("hacked"));
}

}  // namespace
}  // namespace platform
