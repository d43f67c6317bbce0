// The commands that look at the dialog's state, its window and its working copies.

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tools/drive/command_table.h"
#include "tools/drive/member_table.h"
#include "tools/drive/sha256.h"
#include "tools/drive/text_escape.h"

namespace {

// Each handler turns one part of the rig's state into plain text lines on out, and
// AddLookingCommands enters the handlers in the command table under the words a scenario uses.
// They share no state of their own: the dialog, its window, the recorded boxes and the media
// commands are all reached through the rig passed in. A line that asks wrongly ends in a
// ScenarioError, while a working copy that exists but fails during reading ends in a plain
// runtime_error. Texts taken from the dialog go through Quoted, so that a line break inside one
// cannot split an output line.
void Print(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    if (line.args.empty()) {
        throw ScenarioError("print takes at least one member name");
    }
    for (const std::string& name : line.args) {
        try {
            out << name << '=' << MemberValue(rig.dlg, name) << '\n';
        } catch (const ScenarioError& error) {
            // One line may name several members, so the reason is prefixed with the name that
            // failed. Members before it have already been written to out.
            throw ScenarioError(name + ": " + error.what());
        }
    }
}

void Controls(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    // Checked before the first write, so a line with stray words stops with nothing printed.
    line.ExpectArgs(0, 0);
    platform::HeadlessWindow& window = rig.Window();
    for (const platform::ControlTemplate& control : window.Template().controls) {
        // By Windows convention -1 is the id of static controls that nobody addresses. Several may
        // share it, so the lookups by id below could not tell them apart.
        if (control.id == -1) {
            continue;
        }
        out << "control " << control.id << " enabled=" << window.IsControlEnabled(control.id)
            << " visible=" << window.IsControlVisible(control.id)
            << " text=" << Quoted(window.ControlText(control.id));
        if (control.kind == platform::ControlKind::RadioButton) {
            out << " checked=" << window.IsRadioChecked(control.id);
        }
        out << '\n';
    }
}

void Menus(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(0, 0);
    platform::HeadlessWindow& window = rig.Window();
    // A window without a menu prints nothing and is no error.
    if (!window.Menu()) {
        return;
    }
    for (int32_t id : window.Menu()->CommandIds()) {
        out << "menu " << id << " enabled=" << window.IsMenuItemEnabled(id) << '\n';
    }
}

void Title(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(0, 0);
    out << "title=" << Quoted(rig.Window().Title()) << '\n';
}

void Messages(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(0, 0);
    for (const platform::RecordedMessageBox& box : rig.windows.TakeMessageBoxes()) {
        out << "message caption=" << Quoted(box.caption) << " text=" << Quoted(box.text);
        if (!box.buttons.empty()) {
            std::string buttons;
            for (const std::string& button : box.buttons) {
                // The separator goes before each label once buttons holds text: OK and Cancel
                // become OK|Cancel, quoted afterwards as one text.
                buttons += (buttons.empty() ? "" : "|") + button;
            }
            out << " buttons=" << Quoted(buttons) << " answered=" << Quoted(box.answered);
        }
        out << '\n';
    }
}

void Mci(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(0, 0);
    for (const platform::SentCommand& sent : rig.media.Take()) {
        out << "mci " << Quoted(sent.command) << " -> " << sent.result << '\n';
    }
}

// Each file dialog shown since the last look: its mode, the folder it started in and the name it
// proposed.
void Dialogs(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(0, 0);
    for (const platform::FileDialogRequest& request : rig.windows.TakeNewFileDialogs()) {
        // A request without a starting folder prints folder="", the same as one whose folder is
        // empty.
        out << "dialog " << (request.openMode ? "open" : "save")
            << " folder=" << Quoted(request.initialFolder.value_or(""))
            << " name=" << Quoted(request.initialFileName) << '\n';
    }
}

// Both values come from a single pass over the file, so they describe the same bytes.
struct FileFingerprint {
    uint64_t size = 0;
    std::string sha256;
};

// Nothing when the file cannot be opened.
std::optional<FileFingerprint> Fingerprint(const std::string& path) {
    // Binary mode keeps line ends untranslated, so size and digest cover the bytes as stored.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    FileFingerprint print;
    Sha256 hash;
    std::vector<char> block(1 << 16);
    // A short last block makes read fail although bytes arrived, so gcount decides whether to go
    // on. A file of 100000 bytes gives 65536, then 34464 with read failing, then 0, which ends the
    // loop.
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        const auto got = static_cast<size_t>(in.gcount());
        hash.Update(reinterpret_cast<const uint8_t*>(block.data()), got);
        print.size += got;
    }
    // The loop also ends on an input error. Without this test the digest of a partly read file
    // would pass for the whole.
    if (in.bad()) {
        throw std::runtime_error("cannot read " + path);
    }
    print.sha256 = hash.HexDigest();
    return print;
}

// The working copies are looked for in the program folder itself, not through the dialog's
// path table, so that a wrong table shows.
void Copies(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(0, 0);
    const std::pair<const char*, std::string> copies[] = {{"A", rig.CopyA()}, {"B", rig.CopyB()}};
    for (const auto& [letter, path] : copies) {
        // A copy that cannot be opened is a result to print, not a failure of the run.
        const std::optional<FileFingerprint> print = Fingerprint(path);
        out << "copy " << letter;
        if (print) {
            out << " size=" << print->size << " sha256=" << print->sha256 << '\n';
        } else {
            out << " missing\n";
        }
    }
    out << "active=" << (rig.dlg.m_nActiveCopy == 0 ? "A" : "B") << '\n';
}

void Ended(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(0, 0);
    const int32_t result = rig.dlg.EndedWith();
    out << "ended=";
    // The two standard results show by name, any other value as its number.
    if (result == platform::kIdOk) {
        out << "OK";
    } else if (result == platform::kIdCancel) {
        out << "CANCEL";
    } else {
        out << result;
    }
    out << '\n';
}

void Echo(MainDialogRig&, const ScenarioLine& line, std::ostream& out) {
    // Uses rest instead of args, so the text is written as one piece and unquoted. There is no
    // argument check: echo alone gives an empty line.
    out << line.rest << '\n';
}

}  // namespace

// The handlers are local to this source file, so this table is the way to reach them. Assigning to
// a word replaces what it held, so another group of commands must not use the same words.
void AddLookingCommands(CommandTable& table) {
    table["print"] = Print;
    table["controls"] = Controls;
    table["menus"] = Menus;
    table["title"] = Title;
    table["messages"] = Messages;
    table["dialogs"] = Dialogs;
    table["mci"] = Mci;
    table["copies"] = Copies;
    table["ended"] = Ended;
    table["echo"] = Echo;
}
