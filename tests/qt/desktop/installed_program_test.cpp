// cmake --install into a user's folder of its own: the program, its link, the desktop entry, the
// icons and the help file are laid down, tavrin-clicks beside the program with its link, and the
// manual pages of both where man finds them; and the installed program runs as a taskbar window
// of a fixed size, modal for nothing, whose Help asks the desktop's opener for the installed help
// file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QString>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "res/resources.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/whole_file.h"
#include "x_session.h"

namespace {

namespace fs = std::filesystem;

// A generous bound for the program to come up and to answer.
constexpr int kSettleMs = 20000;

// Runs argv to its end, with environment entries that replace or join this process's; what it
// writes to its standard output and error is caught together, as a terminal shows it.
Finished RunProgram(const std::vector<std::string>& argv,
                    std::vector<std::string> environment = {}) {
    return RunToEnd(Command{argv, std::move(environment)}.ErrorsTo(Stream::Output));
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Waits, within kSettleMs, until done() holds.
template <typename F>
bool Eventually(F done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSettleMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Installs this build into prefix; path, when given, is the install's whole PATH.
Finished Install(const fs::path& prefix, const std::string& path = "") {
    std::vector<std::string> environment;
    if (!path.empty()) {
        environment.push_back("PATH=" + path);
    }
    return RunProgram(
        {TAVRIN_CMAKE_COMMAND, "--install", TAVRIN_BUILD_FOLDER, "--prefix", prefix.string()},
        environment);
}

// The keys of the desktop entry's [Desktop Entry] group.
std::map<std::string, std::string> DesktopEntry(const fs::path& path) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(FileText(path));
    std::string line;
    bool inGroup = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '[') {
            inGroup = line == "[Desktop Entry]";
        } else if (inGroup && line.find('=') != std::string::npos) {
            keys[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        }
    }
    return keys;
}

// The first argument of an Exec value: the string escapes of the format undone first, then the
// argument's double quotes and the backslashes within them.
std::string FirstArgument(const std::string& exec) {
    std::string value;
    for (size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] == '\\' && i + 1 < exec.size()) {
            const char next = exec[++i];
            value += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            value += exec[i];
        }
    }
    std::string argument;
    if (value.empty() || value[0] != '"') {
        return value.substr(0, value.find(' '));
    }
    for (size_t i = 1; i < value.size() && value[i] != '"'; ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            ++i;
        }
        argument += value[i];
    }
    return argument;
}

struct Installed {
    TempFolder home;
    // A user's folder with a space in its name, as a home may have.
    fs::path prefix = fs::path(home.Path()) / "Ann Smith" / ".local";
    fs::path folder = prefix / "opt" / "tavrin";
    fs::path program = folder / "tavrin";
};

// tavrin-clicks lies beside the program, linked from PREFIX/bin, and tells its version; the
// manual pages of both are where man looks for a user whose PATH has PREFIX/bin, and groff
// renders them without a warning.
void ExpectTheFinderAndTheManualPages(const Installed& installed) {
    const fs::path finder = installed.folder / "tavrin-clicks";
    EXPECT_EQ(::access(finder.c_str(), X_OK), 0);
    const fs::path link = installed.prefix / "bin" / "tavrin-clicks";
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::canonical(link), fs::canonical(finder));
    const Finished version = RunProgram({link.string(), "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tavrin-clicks " TAVRIN_PROJECT_VERSION "\n");

    const std::string path = (installed.prefix / "bin").string() + ":/usr/bin:/bin";
    for (const std::string name : {"tavrin", "tavrin-clicks"}) {
        SCOPED_TRACE(name);
        const fs::path page = installed.prefix / "share" / "man" / "man1" / (name + ".1");
        EXPECT_TRUE(Contains(FileText(page), "\"Tavrin " TAVRIN_PROJECT_VERSION "\""));
        if (OnPath("man")) {
            const Finished found =
                RunProgram({"man", "-w", name}, {"PATH=" + path, "MANPATH=", "MANOPT="});
            EXPECT_EQ(found.status, 0) << found.out;
            EXPECT_EQ(found.out, page.string() + "\n");
        } else {
            std::cout << "man (Debian package man-db) is not installed: the pages are not looked "
                         "for\n";
        }
        if (OnPath("groff")) {
            const Finished rendered = RunProgram({"groff", "-ww", "-man", "-z", page.string()});
            EXPECT_EQ(rendered.status, 0);
            EXPECT_EQ(rendered.out, "") << "no warnings";
        } else {
            std::cout << "groff (Debian package groff-base) is not installed: the pages are not "
                         "rendered\n";
        }
    }
}

TEST(InstalledProgram, LaysDownTheProgramsTheirLinksTheDesktopEntryTheIconsTheHelpAndTheManual) {
    struct Case {
        const char* what;
        bool machinePath;  // the install's PATH is this machine's, else an empty folder
    };
    const Case cases[] = {{"with nothing on the PATH", false}, {"with the machine's PATH", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Installed installed;
        const TempFolder emptyPath;
        const Finished install =
            Install(installed.prefix, c.machinePath ? std::string() : emptyPath.Path());
        ASSERT_EQ(install.status, 0) << install.out;

        EXPECT_EQ(::access(installed.program.c_str(), X_OK), 0);
        const fs::path link = installed.prefix / "bin" / "tavrin";
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::canonical(link), fs::canonical(installed.program));
        ExpectTheFinderAndTheManualPages(installed);

        // The entry starts the installed program, with the one file that the file manager opens
        // with it (%f, nothing from the menu), under its icon's name, for the WAV types.
        const fs::path entry = installed.prefix / "share" / "applications" / "tavrin.desktop";
        std::map<std::string, std::string> keys = DesktopEntry(entry);
        EXPECT_EQ(keys["Type"], "Application");
        EXPECT_EQ(keys["Name"], "Tavrin");
        EXPECT_FALSE(keys["Name[ja]"].empty());
        EXPECT_EQ(FirstArgument(keys["Exec"]), installed.program.string()) << keys["Exec"];
        EXPECT_EQ(keys["Exec"].substr(keys["Exec"].size() - 3), " %f") << keys["Exec"];
        EXPECT_EQ(keys["MimeType"], "audio/x-wav;audio/wav;audio/vnd.wave;audio/wave;");
        EXPECT_EQ(keys["Icon"], "tavrin");
        EXPECT_EQ(keys["StartupWMClass"], "tavrin");
        if (OnPath("desktop-file-validate")) {
            const Finished validate = RunProgram({"desktop-file-validate", entry.string()});
            EXPECT_EQ(validate.status, 0) << validate.out;
            EXPECT_EQ(validate.out, "");
        } else {
            std::cout << "desktop-file-validate (Debian package desktop-file-utils) is not "
                         "installed: the desktop entry is not validated\n";
        }

        // The desktop's cache of the entries' types, which file managers read for Open With, and
        // that of the icons, brought up to date where their tools are on the install's PATH.
        const fs::path types = entry.parent_path() / "mimeinfo.cache";
        const fs::path icons =
            installed.prefix / "share" / "icons" / "hicolor" / "icon-theme.cache";
        if (!c.machinePath) {
            EXPECT_FALSE(fs::exists(types));
            EXPECT_FALSE(fs::exists(icons));
            EXPECT_TRUE(Contains(install.out,
                                 "update-desktop-database (desktop-file-utils) is not "
                                 "installed"))
                << install.out;
        }
        if (c.machinePath && OnPath("update-desktop-database")) {
            const std::string cache = FileText(types);
            for (const char* type : {"audio/x-wav", "audio/wav", "audio/vnd.wave", "audio/wave"}) {
                EXPECT_TRUE(Contains(cache, std::string(type) + "=tavrin.desktop;")) << cache;
            }
            if (OnPath("gio")) {
                const TempFolder nothing;
                const Finished offered = RunProgram(
                    {"gio", "mime", "audio/x-wav"},
                    {"XDG_DATA_HOME=" + (installed.prefix / "share").string(),
                     "XDG_DATA_DIRS=" + nothing.Path(), "XDG_CONFIG_HOME=" + nothing.Path()});
                EXPECT_TRUE(Contains(offered.out, "Registered applications:\n\ttavrin.desktop"))
                    << offered.out;
            }
        }
        if (c.machinePath && OnPath("gtk-update-icon-cache")) {
            EXPECT_TRUE(fs::exists(icons));
        }

        // Icon 128's two images, enlarged by whole pixels: 48 from the small one.
        struct Rendering {
            int size;
            bool large;
        };
        const platform::IconResource& icon = ProgramIcon();
        for (const Rendering r :
             {Rendering{16, false}, Rendering{32, true}, Rendering{48, false}, Rendering{64, true},
              Rendering{128, true}, Rendering{256, true}}) {
            SCOPED_TRACE(r.size);
            const std::string name = std::to_string(r.size);
            const fs::path png = installed.prefix / "share" / "icons" / "hicolor" /
                                 (name + "x" + name) / "apps" / "tavrin.png";
            const QImage shown =
                QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(shown.width(), r.size);
            ASSERT_EQ(shown.height(), r.size);
            const platform::IconImage& image = r.large ? icon.large : icon.small;
            int wrong = 0;
            for (int y = 0; y < r.size; ++y) {
                for (int x = 0; x < r.size; ++x) {
                    const uint32_t expected =
                        image.pixels[(y * image.height / r.size) * image.width +
                                     x * image.width / r.size];
                    wrong += shown.pixel(x, y) != expected;
                }
            }
            EXPECT_EQ(wrong, 0);
        }

        // The help, compiled from every page of docs/help, titled in the code page it declares.
        const fs::path help = installed.folder / "tavrin.chm";
        if (c.machinePath && !OnPath("chmcmd")) {
            std::cout << "chmcmd (Debian package fp-utils) is not installed: the help file is not "
                         "checked\n";
            continue;
        }
        if (!c.machinePath) {
            EXPECT_FALSE(fs::exists(help));
            EXPECT_TRUE(Contains(install.out, "Not installing the help file tavrin.chm"))
                << install.out;
            continue;
        }
        const std::string chm = FileText(help);
        EXPECT_EQ(chm.substr(0, 4), "ITSF");
        for (const fs::directory_entry& page :
             fs::directory_iterator(TAVRIN_SOURCE_FOLDER "/docs/help")) {
            if (page.path().extension() == ".html") {
                EXPECT_TRUE(Contains(chm, "/" + page.path().filename().string()))
                    << page.path().filename();
            }
        }
        EXPECT_TRUE(Contains(chm, "/break.gif")) << "the image that marks where lines may break";
        EXPECT_TRUE(Contains(chm, "Tavrin \x83\x77\x83\x8B\x83\x76"));  // "ヘルプ" in Windows-31J
    }
}

// The client windows that the window manager lists, as taskbars read them.
std::vector<std::string> ClientList() {
    const std::string out = RunProgram({"xprop", "-root", "_NET_CLIENT_LIST"}).out;
    std::vector<std::string> windows;
    for (size_t at = out.find("0x"); at != std::string::npos; at = out.find("0x", at + 2)) {
        windows.push_back(out.substr(at, out.find_first_of(", \n", at) - at));
    }
    return windows;
}

std::string Property(const std::string& window, const std::string& name) {
    return RunProgram({"xprop", "-id", window, name}).out;
}

// The numbers of a property that xprop prints as "= 1, 2, 3" or "= 0x3, 0x26".
std::vector<long> Numbers(const std::string& printed) {
    std::vector<long> numbers;
    std::istringstream values(printed.substr(printed.find('=') + 1));
    std::string value;
    while (std::getline(values, value, ',')) {
        numbers.push_back(std::stol(value, nullptr, 0));
    }
    return numbers;
}

// The "W by H" of the program's minimum or maximum size in xprop's WM_NORMAL_HINTS, or "" when
// the hints do not say.
std::string SizeHint(const std::string& hints, const std::string& which) {
    const std::string key = "program specified " + which + " size: ";
    const size_t at = hints.find(key);
    if (at == std::string::npos) {
        return "";
    }
    const size_t from = at + key.size();
    return hints.substr(from, hints.find('\n', from) - from);
}

// xwininfo's "Absolute upper-left X/Y" of the window.
std::vector<long> ClientCorner(const std::string& window) {
    const std::string out = RunProgram({"xwininfo", "-id", window}).out;
    std::vector<long> corner;
    for (const char* key : {"Absolute upper-left X:", "Absolute upper-left Y:"}) {
        corner.push_back(std::stol(out.substr(out.find(key) + std::string(key).size())));
    }
    return corner;
}

TEST(InstalledProgram, RunsAsATaskbarWindowWhoseHelpGoesToTheDesktopsOpener) {
    if (!Session().Ready() || !Session().HasWindowManager()) {
        GTEST_SKIP() << (Session().Ready() ? "needs a window manager" : Session().Why());
    }
    Installed installed;
    const Finished install = Install(installed.prefix);
    ASSERT_EQ(install.status, 0) << install.out;

    // The desktop's opener stands in for xdg-open on the PATH and writes down what it is asked.
    const fs::path opener = fs::path(installed.home.Path()) / "fake opener";
    const fs::path asked = fs::path(installed.home.Path()) / "asked";
    fs::create_directories(opener);
    std::ofstream(opener / "xdg-open")
        << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" << asked.string() << "\"\n";
    fs::permissions(opener / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    Running program(Command{{(installed.prefix / "bin" / "tavrin").string()},
                            {"PATH=" + opener.string() + ":" + (path ? path : "")}}
                        .OutputTo(Stream::Null)
                        .ErrorsTo(Stream::Null));
    ASSERT_TRUE(program.Started());
    const pid_t pid = program.Pid();

    std::string window;
    const bool listed = Eventually([&] {
        for (const std::string& w : ClientList()) {
            if (Contains(Property(w, "_NET_WM_PID"), "= " + std::to_string(pid))) {
                window = w;
            }
        }
        return !window.empty();
    });
    EXPECT_TRUE(listed) << "the installed program's window is not on the client list";
    if (!listed) {
        return;
    }
    // A top-level window of its own, of a type that taskbars list, with its icon.
    EXPECT_TRUE(Contains(Property(window, "WM_TRANSIENT_FOR"), "not found"));
    EXPECT_TRUE(Contains(Property(window, "_NET_WM_WINDOW_TYPE"), "= _NET_WM_WINDOW_TYPE_NORMAL\n"))
        << Property(window, "_NET_WM_WINDOW_TYPE");
    EXPECT_FALSE(Contains(Property(window, "_NET_WM_STATE"), "SKIP_TASKBAR"));
    const std::string icon = Property(window, "_NET_WM_ICON");
    EXPECT_TRUE(Contains(icon, "Icon (32 x 32)"));
    EXPECT_TRUE(Contains(icon, "Icon (16 x 16)"));
    EXPECT_TRUE(Contains(Property(window, "WM_CLASS"), "\"tavrin\""));
    // The window manager is asked for a title bar, a close box and neither a minimize nor a
    // maximize box: flags, functions, decorations.
    const std::vector<long> motif = Numbers(Property(window, "_MOTIF_WM_HINTS"));
    ASSERT_GE(motif.size(), 3u);
    EXPECT_TRUE(motif[0] & 0x2);
    EXPECT_EQ(motif[2] & (0x1 | 0x20 | 0x40), 0);
    EXPECT_TRUE(motif[2] & 0x8);
    if (motif[0] & 0x1) {
        EXPECT_EQ(motif[1] & (0x1 | 0x8 | 0x10), 0);
    }
    // A main window is modal for nothing, and its size is fixed, minimum and maximum alike, so
    // that the window manager offers no maximize.
    EXPECT_FALSE(Contains(Property(window, "_NET_WM_STATE"), "_NET_WM_STATE_MODAL"))
        << Property(window, "_NET_WM_STATE");
    const std::string hints = Property(window, "WM_NORMAL_HINTS");
    const std::string minimum = SizeHint(hints, "minimum");
    EXPECT_FALSE(minimum.empty()) << hints;
    EXPECT_EQ(SizeHint(hints, "maximum"), minimum) << hints;
    const std::string actions = Property(window, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_TRUE(Contains(actions, "_NET_WM_ACTION_CLOSE")) << actions;
    EXPECT_FALSE(Contains(actions, "MAXIMIZE")) << actions;
    EXPECT_FALSE(Contains(actions, "_NET_WM_ACTION_RESIZE")) << actions;
    // The frame stands at the screen's corner, so that the title bar shows.
    const std::vector<long> frame = Numbers(Property(window, "_NET_FRAME_EXTENTS"));
    ASSERT_EQ(frame.size(), 4u);
    EXPECT_EQ(ClientCorner(window), (std::vector<long>{frame[0], frame[2]}));

    // The working copies lie beside the program, where it was installed.
    for (const char* copy : {"qvt21937.wav", "qvt78914.wav"}) {
        EXPECT_TRUE(Eventually([&] { return fs::exists(installed.folder / copy); })) << copy;
    }
    // Help > Help with the keyboard, once the window has the focus.
    EXPECT_TRUE(Eventually([&] {
        return Contains(RunProgram({"xdotool", "getwindowfocus"}).out,
                        std::to_string(std::stol(window, nullptr, 16)));
    }));
    EXPECT_EQ(RunProgram({"xdotool", "key", "alt+h", "h"}).status, 0);
    EXPECT_TRUE(Eventually([&] { return !FileText(asked).empty(); }));
    EXPECT_EQ(FileText(asked), (installed.folder / "tavrin.chm").string() + "\n");

    // The close box: the program ends and takes its working copies with it.
    EXPECT_EQ(RunProgram({"wmctrl", "-i", "-c", window}).status, 0);
    EXPECT_EQ(program.Wait(kSettleMs), std::optional<int>(0));
    program.End();
    EXPECT_FALSE(fs::exists(installed.folder / "qvt21937.wav"));
    EXPECT_FALSE(fs::exists(installed.folder / "qvt78914.wav"));
}

}  // namespace
