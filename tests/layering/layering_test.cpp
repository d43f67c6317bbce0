// The layers hold: the system and the platform interfaces know no backend, the platform knows
// no system, and Qt and ALSA are included only where their backends, tests and tools live. The
// click finder knows only itself and the standard library without its I/O, and nothing of the
// dialog knows it or the tools. The core, which the dialog and the tools share, knows only itself
// and the platform's file layer, its reading of WAV chunks included; tavrin-clicks knows only
// itself, the click finder, the core and that file layer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder name ends in a slash because it is matched as a plain prefix of a path relative to
// the source folder: "app/" takes "app/main_window.cpp" but would not take a folder whose name
// merely begins with app. Files under "rig/", "tests/", "tools/" and "detect/" match none of
// these, so the rules for the system leave them alone.
const char* const kSystemFolders[] = {"app/",      "document/", "view/", "zoom/",
                                      "playback/", "repair/",   "res/"};
// These folders lie inside "platform/", so a backend file counts as a platform file too, and the
// rules for the platform bind it as well as the ones between backends.
const char* const kBackendFolders[] = {"platform/qt/", "platform/alsa/", "platform/headless/"};
// Unlike the folder lists, these are whole paths compared for equality. Another platform header
// stays closed to the core and to tavrin-clicks until it is entered here, as
// "platform/dialog_base.h" is.
const char* const kPlatformFileLayer[] = {"platform/file.h",
                                          "platform/file_error.h",
                                          "platform/file_size_signal.h",
                                          "platform/file_system.h",
                                          "platform/new_file.h",
                                          "platform/riff_chunk_walk.h",
                                          "platform/system_services.h",
                                          "platform/wav_chunks.h"};

// The files of the core library, relative to the source folder.
using CoreFiles = std::set<std::string>;

// A text shorter than the prefix is compared as far as it goes and comes out unequal, so no length
// check is needed first.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool StartsWithAny(const std::string& text, const std::vector<std::string>& prefixes) {
    for (const std::string& prefix : prefixes) {
        if (StartsWith(text, prefix)) {
            return true;
        }
    }
    return false;
}

// The backend folder that path lies in, or nothing.
std::optional<std::string> BackendOf(const std::string& path) {
    // The folder itself is returned rather than a yes or no, so that Forbidden can tell two files
    // of one backend from files of two different ones.
    for (const char* folder : kBackendFolders) {
        if (StartsWith(path, folder)) {
            return std::string(folder);
        }
    }
    return std::nullopt;
}

bool InSystem(const std::string& path) {
    // app/main is the program's entry point, which wires the real backends to the system.
    if (StartsWith(path, "app/main/")) {
        return false;
    }
    for (const char* folder : kSystemFolders) {
        if (StartsWith(path, folder)) {
            return true;
        }
    }
    return false;
}

// Takes both <QMenu> and <QtWidgets/QMenu>, while <queue> fails on its small q. The length is
// checked before the second character is read, and the cast is needed because isalpha is undefined
// for negative char values.
bool IsQtHeader(const std::string& header, bool angled) {
    return angled && header.size() > 1 && header[0] == 'Q' &&
           std::isalpha(static_cast<unsigned char>(header[1]));
}

bool IsAlsaHeader(const std::string& header, bool angled) {
    return angled && (StartsWith(header, "alsa/") || header == "asoundlib.h");
}

// Standard and system headers through which a program reads, writes or talks to the system.
bool IsInputOutputHeader(const std::string& header, bool angled) {
    // These names must match whole, so <cmath> passes while <cstdio> is caught; everything under
    // "sys/" is caught by its prefix at the end. Quoted headers are answered with false, since
    // Forbidden holds the click finder's quoted includes to "detect/" by a rule of its own.
    const char* const kHeaders[] = {"cstdio",  "stdio.h", "iostream", "fstream",    "istream",
                                    "ostream", "fcntl.h", "unistd.h", "filesystem", "thread"};
    if (!angled) {
        return false;
    }
    for (const char* name : kHeaders) {
        if (header == name) {
            return true;
        }
    }
    return StartsWith(header, "sys/");
}

bool InPlatformFileLayer(const std::string& header) {
    return std::find(std::begin(kPlatformFileLayer), std::end(kPlatformFileLayer), header) !=
           std::end(kPlatformFileLayer);
}

// Why file (relative to the source folder) may not include header, or nothing when it may.
std::optional<std::string> Forbidden(const std::string& file, const std::string& header,
                                     bool angled, const CoreFiles& core) {
    // The rules are tried in order and the first one broken gives the reason. Those for angled
    // headers come first, then those for quoted paths. Only the strings are looked at, so neither
    // file has to exist.
    const bool inPlatform = StartsWith(file, "platform/");
    const std::optional<std::string> backend = BackendOf(file);
    // The entry point is not among the exceptions: "app/main/main.cpp" may include
    // "platform/qt/qt_application.h", but <QApplication> is refused there.
    if (IsQtHeader(header, angled) &&
        !StartsWithAny(file, {"platform/qt/", "tests/qt/", "tools/screenshot/"})) {
        return "Qt outside its backend, its tests and the screenshot tool";
    }
    if (IsAlsaHeader(header, angled) && !StartsWithAny(file, {"platform/alsa/", "tests/alsa/"})) {
        return "ALSA outside its backend and its tests";
    }
    const bool inDetector = StartsWith(file, "detect/");
    // Must stand before the return for angled headers below, which would otherwise let <cstdio>
    // through.
    if (inDetector && IsInputOutputHeader(header, angled)) {
        return "the click finder does no I/O";
    }
    // An angled header that is not refused by now is allowed. From here on the header is a quoted
    // path, which the rules read as relative to the source folder, just like file.
    if (angled) {
        return std::nullopt;
    }
    // The header has to be written with its folder: "detect/channel_merge.h" passes, but the bare
    // "channel_merge.h" would be refused even from a file beside it.
    if (inDetector && !StartsWith(header, "detect/")) {
        return "the click finder knows only itself";
    }
    if ((InSystem(file) || inPlatform) && StartsWithAny(header, {"detect/", "tools/"})) {
        return "the system and the platform know neither the click finder nor the tools";
    }
    // Core files sit in the system's folders, so membership goes by the list and not by the
    // folder. With the list of the test below, "repair/crossfade.cpp" may include
    // "zoom/view_arithmetic.h", which is listed, but not "repair/selection_offsets.h" from its own
    // folder.
    if (core.count(file) && !core.count(header) && !InPlatformFileLayer(header)) {
        return "the core knows only itself and the platform's file layer";
    }
    // The other tools are not bound by this rule. For tavrin-clicks a header must come from one of
    // four places: its own folder, "detect/", the core's list or the file layer. So
    // "platform/file.h" passes and "platform/headless/media_log.h" does not.
    if (StartsWith(file, "tools/clicks/") && !StartsWithAny(header, {"tools/clicks/", "detect/"}) &&
        !core.count(header) && !InPlatformFileLayer(header)) {
        return "tavrin-clicks knows only itself, the click finder, the core and the platform's "
               "file layer";
    }
    if (inPlatform && InSystem(header)) {
        return "the platform knows nothing of the system";
    }
    const std::optional<std::string> headerBackend = BackendOf(header);
    // InSystem is false for "app/main/", which is what lets the entry point include the Qt and
    // ALSA backends.
    if (headerBackend && InSystem(file)) {
        return "the system knows the platform's interfaces only, not its backends";
    }
    // Two optionals are compared here. Equal folders pass; "platform/qt/" against "platform/alsa/"
    // differs; and a file with no backend, such as "platform/window_system.h", holds nothing,
    // which differs from any folder. Whether backend holds a value then picks the message.
    if (headerBackend && inPlatform && headerBackend != backend) {
        return backend ? "a backend knows no other backend"
                       : "the platform's interfaces know no backend";
    }
    // Files outside the system and the platform, such as those of the rig, get here with a
    // backend's header and are allowed it.
    return std::nullopt;
}

// The core's list is a small fixed one, so the expected answers do not depend on what the build
// puts into the core. A change to a rule in Forbidden needs rows here for both an include it
// allows and one it refuses.
TEST(LayeringRules, TellAllowedIncludesFromForbiddenOnes) {
    const CoreFiles core = {"repair/crossfade.cpp",   "repair/crossfade.h",
                            "zoom/view_arithmetic.h", "document/replace_with_copy.cpp",
                            "document/block_copy.h",  "document/open_refusals.h"};
    struct Case {
        const char* file;
        const char* header;
        bool angled;
        bool allowed;
    };
    const Case cases[] = {
        {"platform/file.cpp", "platform/file_error.h", false, true},
        {"platform/file.cpp", "queue", true, true},
        {"platform/dialog_base.cpp", "app/wave_repair_dlg.h", false, false},
        {"platform/surface.h", "res/resource_ids.h", false, false},
        {"platform/headless/media_log.cpp", "playback/mci_commands.h", false, false},
        {"platform/qt/qt_menu.cpp", "view/panel_geometry.h", false, false},
        {"platform/surface.h", "QImage", true, false},
        {"platform/mci_device.cpp", "alsa/asoundlib.h", true, false},
        {"platform/window_system.h", "platform/headless/headless_window_system.h", false, false},
        {"platform/qt/qt_menu.cpp", "QMenu", true, true},
        {"platform/qt/qt_menu.cpp", "QtWidgets/QMenu", true, true},
        {"platform/qt/qt_menu.cpp", "platform/window_system.h", false, true},
        {"platform/qt/qt_menu.cpp", "platform/qt/qt_text.h", false, true},
        {"platform/qt/qt_menu.cpp", "platform/alsa/alsa_sink.h", false, false},
        {"platform/alsa/alsa_sink.cpp", "alsa/asoundlib.h", true, true},
        {"platform/alsa/alsa_sink.cpp", "QObject", true, false},
        {"platform/headless/media_log.h", "platform/qt/qt_text.h", false, false},
        {"view/panel_drawing.cpp", "QPainter", true, false},
        {"playback/media_control.cpp", "alsa/pcm.h", true, false},
        {"repair/crossfade_repair.cpp", "platform/alsa/alsa_sink.h", false, false},
        {"document/import.cpp", "platform/headless/media_log.h", false, false},
        {"app/dialog_init.cpp", "platform/qt/qt_window_system.h", false, false},
        {"res/main_dialog.cpp", "platform/headless/headless_window_system.h", false, false},
        {"zoom/view_window.cpp", "platform/file.h", false, true},
        {"document/import.cpp", "app/wave_repair_dlg.h", false, true},
        {"app/main_window.cpp", "playback/mci_commands.h", false, true},
        {"app/main/main.cpp", "platform/qt/qt_application.h", false, true},
        {"app/main/main.cpp", "platform/alsa/alsa_sink.h", false, true},
        {"app/main/main.cpp", "QApplication", true, false},
        {"rig/main_dialog_rig.h", "platform/headless/media_log.h", false, true},
        {"tests/qt/qt_dialog_rig.h", "QDialog", true, true},
        {"tests/alsa/alsa_sink_test.cpp", "alsa/asoundlib.h", true, true},
        {"tests/system/import_test.cpp", "QFile", true, false},
        {"tools/screenshot/screenshot.cpp", "QApplication", true, true},
        {"tools/drive/main.cpp", "QString", true, false},
        {"detect/click_finder.cpp", "detect/channel_merge.h", false, true},
        {"detect/click_finder.cpp", "cmath", true, true},
        {"detect/click_finder.cpp", "cstdio", true, false},
        {"detect/channel_click_finder.cpp", "iostream", true, false},
        {"detect/click_finder.h", "sys/stat.h", true, false},
        {"detect/click_finder.h", "platform/file.h", false, false},
        {"detect/click_finder.h", "repair/crossfade.h", false, false},
        {"detect/click_finder.h", "app/wave_repair_dlg.h", false, false},
        {"detect/click_finder.h", "QObject", true, false},
        {"repair/crossfade.cpp", "detect/click_finder.h", false, false},
        {"platform/file.cpp", "tools/clicks/scan.h", false, false},
        {"tools/clicks/main.cpp", "detect/click_finder.h", false, true},
        {"tools/clicks/main.cpp", "repair/crossfade.h", false, true},
        {"tools/clicks/main.cpp", "platform/file.h", false, true},
        {"tools/clicks/main.cpp", "cstdio", true, true},
        {"tools/clicks/main.cpp", "platform/headless/media_log.h", false, false},
        {"tools/clicks/main.cpp", "QFile", true, false},
        {"tools/clicks/main.cpp", "document/open_refusals.h", false, true},
        {"tools/clicks/main.cpp", "app/wave_repair_dlg.h", false, false},
        {"tools/clicks/mending.cpp", "repair/selection_offsets.h", false, false},
        {"tools/clicks/scan.cpp", "view/column_envelope.h", false, false},
        {"tools/clicks/main.cpp", "platform/dialog_base.h", false, false},
        {"tools/clicks/main.cpp", "tools/clicks/scan.h", false, true},
        {"tools/clicks/main.cpp", "rig/main_dialog_rig.h", false, false},
        {"repair/crossfade.cpp", "zoom/view_arithmetic.h", false, true},
        {"repair/crossfade.cpp", "cstdint", true, true},
        {"repair/crossfade.cpp", "app/wave_repair_dlg.h", false, false},
        {"repair/crossfade.cpp", "app/column_count.h", false, false},
        {"repair/crossfade.cpp", "repair/selection_offsets.h", false, false},
        {"repair/crossfade.h", "platform/dialog_base.h", false, false},
        {"repair/crossfade.h", "QByteArray", true, false},
        {"document/replace_with_copy.cpp", "document/block_copy.h", false, true},
        {"document/replace_with_copy.cpp", "platform/file_system.h", false, true},
        {"document/replace_with_copy.cpp", "platform/system_services.h", false, true},
        {"document/replace_with_copy.cpp", "platform/window_system.h", false, false},
        {"document/replace_with_copy.cpp", "document/working_copies.h", false, false},
        {"document/replace_with_copy.cpp", "detect/click.h", false, false},
        {"document/saving.cpp", "app/wave_repair_dlg.h", false, true},
        {"repair/crossfade_repair.cpp", "repair/selection_offsets.h", false, true},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and each failure
    // prints its row as an include, with the brackets or quotes it stands for.
    for (const Case& c : cases) {
        EXPECT_EQ(!Forbidden(c.file, c.header, c.angled, core).has_value(), c.allowed)
            << c.file << " includes " << (c.angled ? "<" : "\"") << c.header
            << (c.angled ? ">" : "\"");
    }
}

// Build trees (they hold a CMakeCache.txt) and hidden folders are not sources.
bool IsOutsideTheSources(const fs::directory_entry& entry) {
    // Only folders can be outside; a file is left to IsSource. The walk hands over what lies below
    // the top folder but not the top folder itself, so a CMakeCache.txt directly in the top folder
    // does not hide the tree.
    const std::string name = entry.path().filename().string();
    return entry.is_directory() &&
           (StartsWith(name, ".") || fs::exists(entry.path() / "CMakeCache.txt"));
}

bool IsSource(const fs::path& path) {
    // The comparison is exact, so a file with another ending, such as ".cc" or ".hpp", is not
    // scanned until that ending is added.
    const std::string extension = path.extension().string();
    return extension == ".h" || extension == ".cpp";
}

// The lines of a list that the build wrote, empty ones left out.
std::vector<std::string> ReadList(const char* path) {
    std::vector<std::string> lines;
    // A list that can't be opened gives no lines and no error. Both callers therefore expect
    // certain entries to be present, which fails when nothing was read.
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The files that the core library is built from, as the build lists them (relative to the source
// folder or whole paths), made relative to top.
CoreFiles ReadCoreFiles(const fs::path& top) {
    CoreFiles core;
    for (const std::string& file : ReadList(TAVRIN_CORE_FILES)) {
        // Joining a whole path to top yields that path unchanged, so both forms end up alike: with
        // top "/w/src", "repair/crossfade.cpp" and "/w/src/repair/crossfade.cpp" both become
        // "repair/crossfade.cpp". Forward slashes make the entries equal to the names that the
        // walk builds and to headers as written in includes.
        core.insert((top / file).lexically_normal().lexically_relative(top).generic_string());
    }
    return core;
}

TEST(Layering, EveryIncludeOfTheSourceTreeKeepsToTheRules) {
    // Normalized because ReadCoreFiles takes its paths relative to top by their text alone,
    // without asking the file system.
    const fs::path top = fs::path(TAVRIN_SOURCE_DIR).lexically_normal();
    const CoreFiles core = ReadCoreFiles(top);
    // The first group is the opening bracket or quote, the second the path: "#  include <QMenu>"
    // gives "<" and "QMenu". Only white space may precede the #, so an include behind comment
    // slashes is not counted.
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> scanned;
    std::vector<std::string> broken;
    // The iterator is kept by name, which a range-based loop would not offer, because skipping a
    // folder is a call on the iterator itself.
    for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator();
         ++it) {
        if (IsOutsideTheSources(*it)) {
            // Takes effect at the next increment, which the continue leads to; without it the walk
            // would step down into the folder it has just rejected.
            it.disable_recursion_pending();
            continue;
        }
        // An ordinary folder is passed over here too, but the walk still goes into it, since its
        // recursion was not switched off.
        if (!it->is_regular_file() || !IsSource(it->path())) {
            continue;
        }
        const std::string file = fs::relative(it->path(), top).generic_string();
        scanned.push_back(file);
        std::ifstream in(it->path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            // Tested before the search for an include, which skips other lines, because the
            // dialog's name is barred from any line of a core file, comments included. One line
            // can thus be reported twice, once for the name and once for its include.
            if (core.count(file) && line.find("CWaveRepairDlg") != std::string::npos) {
                broken.push_back(file + ":" + std::to_string(number) + ": " + line +
                                 " (the core knows nothing of the dialog)");
            }
            if (!std::regex_search(line, match, include)) {
                continue;
            }
            const bool angled = match[1] == "<";
            // The reason goes into the report behind file, line number and text, so an offender
            // can be found without running the rules by hand.
            if (const std::optional<std::string> why = Forbidden(file, match[2], angled, core)) {
                broken.push_back(file + ":" + std::to_string(number) + ": " + line + " (" + *why +
                                 ")");
            }
        }
    }
    // The tree was found: the main dialog's header, a Qt backend file and the click finder were
    // among the files.
    EXPECT_NE(std::find(scanned.begin(), scanned.end(), "app/wave_repair_dlg.h"), scanned.end());
    // Without these checks, a walk over the wrong folder would find no broken include and pass.
    EXPECT_NE(std::find(scanned.begin(), scanned.end(), "detect/click_finder.h"), scanned.end());
    EXPECT_NE(std::find(scanned.begin(), scanned.end(), "platform/qt/qt_menu.cpp"), scanned.end());
    // The core's list was read, and each of its files was among them.
    EXPECT_TRUE(core.count("repair/crossfade.cpp"));
    EXPECT_TRUE(core.count("document/open_refusals.h"));
    // A listed path that the walk did not meet under the same spelling would never match in
    // core.count(file), and the core's rules would quietly not apply to that file.
    for (const std::string& file : core) {
        EXPECT_NE(std::find(scanned.begin(), scanned.end(), file), scanned.end()) << file;
    }
    // All broken includes are gathered into one text, so a single failure shows the whole list.
    std::string report;
    for (const std::string& entry : broken) {
        report += entry + "\n";
    }
    EXPECT_TRUE(broken.empty()) << report;
}

// tavrin-clicks links the core and the click finder, and no library of the dialog, its window
// systems or its sound output, directly or through another library.
TEST(BuildGraph, TavrinClicksLinksTheCoreAndNoDialog) {
    const std::vector<std::string> linked = ReadList(TAVRIN_CLICKS_LIBRARIES);
    const auto links = [&linked](const std::string& library) {
        // Whole lines are compared, so the build has to write one bare library name per line.
        return std::find(linked.begin(), linked.end(), library) != linked.end();
    };
    // These two also show that the list was read: with an empty one, the checks below for absent
    // libraries would all pass.
    EXPECT_TRUE(links("tavrin_core"));
    EXPECT_TRUE(links("tavrin_detect"));
    // A new library that belongs to the dialog, a window system or sound output has to be added
    // here by name, as nothing else in this test would notice it.
    for (const char* library :
         {"tavrin_system", "tavrin_rig", "tavrin_headless", "tavrin_qt", "tavrin_alsa"}) {
        EXPECT_FALSE(links(library)) << library;
    }
}

}  // namespace
