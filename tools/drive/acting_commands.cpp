// The commands that act on the dialog as the user and the window system would.

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "res/resource_ids.h"
#include "tools/drive/command_table.h"

namespace {

using platform::HeadlessWindow;

// The y of both ends of a drag whose line gives only the two x values: "drag 10 50" runs from (10,
// 80) to (50, 80).
constexpr int32_t kDragDefaultY = 80;

// An EndedWith() of 0 is taken to mean that the dialog still runs; any other value is the result
// it ended with.
bool HasEnded(const MainDialogRig& rig) {
    return rig.dlg.EndedWith() != 0;
}

// After the dialog has ended, an acting command only says so.
bool SaysEnded(MainDialogRig& rig, std::ostream& out) {
    // The commands that check their arguments do so before they call this, so a malformed line is
    // still refused after the dialog has ended.
    if (HasEnded(rig)) {
        out << "ended\n";
    }
    return HasEnded(rig);
}

// This is ordinary output and not an error, so the scenario goes on with its next line.
void Unavailable(std::ostream& out, int32_t id) {
    out << "unavailable " << id << '\n';
}

// An id counts only when the menu lists it and the window has it enabled. A window without a menu
// gives an empty list, so nothing is available there.
bool MenuItemAvailable(MainDialogRig& rig, int32_t id) {
    HeadlessWindow& window = rig.Window();
    const std::vector<int32_t> ids =
        window.Menu() ? window.Menu()->CommandIds() : std::vector<int32_t>{};
    return std::find(ids.begin(), ids.end(), id) != ids.end() && window.IsMenuItemEnabled(id);
}

// A menu command whose file dialog answers the line's path, or is cancelled without one. The
// answer is for the command's own dialog (openMode: an open dialog) alone: a save dialog that
// the question before an Open brings up passes it by, and an answer that no dialog took, as
// when that question was cancelled, answers no later dialog.
ScenarioCommand FileDialogCommand(int32_t menuId, bool openMode) {
    // Both values are captured by copy because the returned command stays in the table long after
    // this call has returned.
    return [menuId, openMode](MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
        if (SaysEnded(rig, out)) {
            return;
        }
        if (!MenuItemAvailable(rig, menuId)) {
            Unavailable(out, menuId);
            return;
        }
        // Left empty, this stands for a cancelled dialog. It is queued all the same, so that the
        // dialog finds an answer either way.
        std::optional<std::string> answer;
        if (!line.rest.empty()) {
            answer = line.rest;
        }
        // The answer must be waiting before the command is sent, since the dialog asks for it
        // while Command runs. The drop right after relies on the command being done with its
        // dialog when Command returns.
        rig.windows.QueueFileDialogAnswerFor(openMode, answer);
        rig.Window().Command(menuId);
        rig.windows.DropFileDialogAnswers();
    };
}

// Sends the id only if the menu offers it, as a user could pick it; SendCommand is the way to send
// an id without that test.
void Menu(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(1, 1);
    const int32_t id = line.Int(0);
    if (SaysEnded(rig, out)) {
        return;
    }
    if (!MenuItemAvailable(rig, id)) {
        Unavailable(out, id);
        return;
    }
    rig.Window().Command(id);
}

// Only a push button that is shown and enabled can be pressed.
void Button(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(1, 1);
    const int32_t id = line.Int(0);
    if (SaysEnded(rig, out)) {
        return;
    }
    HeadlessWindow& window = rig.Window();
    const platform::ControlTemplate* control = window.Template().FindControl(id);
    // The null test has to come first, because the kind is read through the pointer. An id the
    // template lacks, a control of another kind and a hidden or disabled button all print the same
    // "unavailable" line.
    if (!control || control->kind != platform::ControlKind::PushButton ||
        !window.IsControlVisible(id) || !window.IsControlEnabled(id)) {
        Unavailable(out, id);
        return;
    }
    // The press reaches the dialog as a command carrying the button's id, by the same call that
    // Menu uses.
    window.Command(id);
}

void Radio(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(1, 1);
    const int32_t id = line.Int(0);
    // An id other than the three channel buttons is a mistake in the line and stops the run,
    // whereas a channel button that is hidden or disabled only prints "unavailable".
    if (id != IDC_CHANNEL_BOTH && id != IDC_CHANNEL_LEFT && id != IDC_CHANNEL_RIGHT) {
        throw ScenarioError(std::to_string(id) + " is not a radio button");
    }
    if (SaysEnded(rig, out)) {
        return;
    }
    HeadlessWindow& window = rig.Window();
    if (!window.IsControlVisible(id) || !window.IsControlEnabled(id)) {
        Unavailable(out, id);
        return;
    }
    window.ClickRadio(id);
}

// Sends the id with no look at the menu or the controls, so a scenario can also send commands that
// are disabled or that no menu item or button carries.
void SendCommand(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(1, 1);
    const int32_t id = line.Int(0);
    if (SaysEnded(rig, out)) {
        return;
    }
    rig.Window().Command(id);
}

// Button messages carry no position of their own, so this is also how a scenario chooses where a
// later down or up happens.
void Move(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(2, 2);
    const platform::Point to{line.Int(0), line.Int(1)};
    if (SaysEnded(rig, out)) {
        return;
    }
    rig.Window().MovePointer(to);
}

// Presses without releasing, so that ticks, waits or further moves can come between the press and
// an up line; Drag leaves no room for them.
void Down(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(0, 0);
    if (SaysEnded(rig, out)) {
        return;
    }
    rig.Window().LeftButtonDown();
}

void Up(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(0, 0);
    if (SaysEnded(rig, out)) {
        return;
    }
    rig.Window().LeftButtonUp();
}

// A gesture of several messages stops at the message after which the dialog has ended.
void Gesture(MainDialogRig& rig, const std::vector<std::function<void(HeadlessWindow&)>>& steps) {
    for (const auto& step : steps) {
        if (HasEnded(rig)) {
            return;
        }
        step(rig.Window());
    }
}

// The move comes first to place the press: "click 30 40" moves to (30, 40), presses and releases.
// If the press ends the dialog, the release is not sent.
void Click(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(2, 2);
    const platform::Point at{line.Int(0), line.Int(1)};
    if (SaysEnded(rig, out)) {
        return;
    }
    Gesture(rig, {[at](HeadlessWindow& w) { w.MovePointer(at); },
                  [](HeadlessWindow& w) { w.LeftButtonDown(); },
                  [](HeadlessWindow& w) { w.LeftButtonUp(); }});
}

// Both ends share one y, so the drag is horizontal: "drag 10 200 95" moves to (10, 95), presses,
// moves to (200, 95) in a single step and releases.
void Drag(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(2, 3);
    const int32_t y = line.args.size() == 3 ? line.Int(2) : kDragDefaultY;
    const platform::Point from{line.Int(0), y};
    const platform::Point to{line.Int(1), y};
    if (SaysEnded(rig, out)) {
        return;
    }
    Gesture(rig, {[from](HeadlessWindow& w) { w.MovePointer(from); },
                  [](HeadlessWindow& w) { w.LeftButtonDown(); },
                  [to](HeadlessWindow& w) { w.MovePointer(to); },
                  [](HeadlessWindow& w) { w.LeftButtonUp(); }});
}

void Key(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(1, 1);
    // Enter is the starting value, so only "escape" has to change it. The words are compared
    // exactly, and "Enter" with a capital is refused.
    platform::Key key = platform::Key::Enter;
    if (line.args[0] == "escape") {
        key = platform::Key::Escape;
    } else if (line.args[0] != "enter") {
        throw ScenarioError("key takes enter or escape, not " + line.args[0]);
    }
    if (SaysEnded(rig, out)) {
        return;
    }
    rig.Window().PressKey(key);
}

void Tick(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(0, 1);
    const int32_t count =
        line.args.empty() ? 1 : line.IntIn(0, 0, std::numeric_limits<int32_t>::max());
    if (SaysEnded(rig, out)) {
        return;
    }
    // A count of 0 does nothing. If the second of three ticks ends the dialog, the third neither
    // moves the clock nor reaches the window.
    for (int32_t i = 0; i < count && !HasEnded(rig); ++i) {
        // The clock moves before the tick is delivered, so the dialog's timer handling finds a
        // full period gone by.
        rig.system.Advance(kTimerPeriodMs);
        rig.Window().Tick();
    }
}

// Moves the clock without a timer message. After "wait 500", the next tick finds the clock 500 ms
// plus one timer period further on.
void Wait(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(1, 1);
    const int32_t ms = line.IntIn(0, 0, std::numeric_limits<int32_t>::max());
    if (SaysEnded(rig, out)) {
        return;
    }
    // The lower bound of 0 given to IntIn means the cast cannot turn a negative number into a huge
    // wait.
    rig.system.Advance(static_cast<uint32_t>(ms));
}

void Expose(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(0, 0);
    if (SaysEnded(rig, out)) {
        return;
    }
    rig.Window().Expose();
}

// Asks the window to close and prints nothing about the outcome; whether the dialog did end shows
// in the lines that follow.
void Close(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(0, 0);
    if (SaysEnded(rig, out)) {
        return;
    }
    rig.Window().Close();
}

// Answers the next message box with its button of that text; the box shows under messages.
void Answer(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    if (line.rest.empty()) {
        throw ScenarioError("answer takes the text of a button");
    }
    if (SaysEnded(rig, out)) {
        return;
    }
    // The answer line has to stand before the line that brings up the box, because the box is
    // answered while that later command runs.
    rig.windows.QueueMessageBoxAnswer(line.rest);
}

}  // namespace

// The two file commands come from one builder and differ only in menu id and dialog kind; the
// others are plain functions.
void AddActingCommands(CommandTable& table) {
    table["open"] = FileDialogCommand(ID_FILE_OPEN, true);
    table["saveas"] = FileDialogCommand(ID_FILE_SAVE_AS, false);
    table["menu"] = Menu;
    table["button"] = Button;
    table["radio"] = Radio;
    table["command"] = SendCommand;
    table["move"] = Move;
    table["down"] = Down;
    table["up"] = Up;
    table["click"] = Click;
    table["drag"] = Drag;
    table["key"] = Key;
    table["tick"] = Tick;
    table["wait"] = Wait;
    table["expose"] = Expose;
    table["close"] = Close;
    table["answer"] = Answer;
}
