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

constexpr int32_t kDragDefaultY = 80;
constexpr uint32_t kTickPeriodMs = 100;

// After the dialog has ended, an acting command only says so.
bool SaysEnded(DriveSession& session, std::ostream& out) {
    if (session.Ended()) {
        out << "ended\n";
    }
    return session.Ended();
}

void Unavailable(std::ostream& out, int32_t id) {
    out << "unavailable " << id << '\n';
}

bool MenuItemAvailable(DriveSession& session, int32_t id) {
    HeadlessWindow& window = session.Window();
    const std::vector<int32_t> ids =
        window.Menu() ? window.Menu()->CommandIds() : std::vector<int32_t>{};
    return std::find(ids.begin(), ids.end(), id) != ids.end() && window.IsMenuItemEnabled(id);
}

// A menu command whose file dialog answers the line's path, or is cancelled without one.
Command FileDialogCommand(int32_t menuId) {
    return [menuId](DriveSession& session, const ScenarioLine& line, std::ostream& out) {
        if (SaysEnded(session, out)) {
            return;
        }
        if (!MenuItemAvailable(session, menuId)) {
            Unavailable(out, menuId);
            return;
        }
        std::optional<std::string> answer;
        if (!line.rest.empty()) {
            answer = line.rest;
        }
        session.Windows().QueueFileDialogAnswer(answer);
        session.Window().Command(menuId);
    };
}

void Menu(DriveSession& session, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(1, 1);
    const int32_t id = line.Int(0);
    if (SaysEnded(session, out)) {
        return;
    }
    if (!MenuItemAvailable(session, id)) {
        Unavailable(out, id);
        return;
    }
    session.Window().Command(id);
}

// Only a push button that is shown and enabled can be pressed.
void Button(DriveSession& session, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(1, 1);
    const int32_t id = line.Int(0);
    if (SaysEnded(session, out)) {
        return;
    }
    HeadlessWindow& window = session.Window();
    const platform::ControlTemplate* control = window.Template().FindControl(id);
    if (!control || control->kind != platform::ControlKind::PushButton ||
        !window.IsControlVisible(id) || !window.IsControlEnabled(id)) {
        Unavailable(out, id);
        return;
    }
    window.Command(id);
}

void Radio(DriveSession& session, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(1, 1);
    const int32_t id = line.Int(0);
    if (id != IDC_CHANNEL_BOTH && id != IDC_CHANNEL_LEFT && id != IDC_CHANNEL_RIGHT) {
        throw ScenarioError(std::to_string(id) + " is not a radio button");
    }
    if (SaysEnded(session, out)) {
        return;
    }
    HeadlessWindow& window = session.Window();
    if (!window.IsControlVisible(id) || !window.IsControlEnabled(id)) {
        Unavailable(out, id);
        return;
    }
    window.ClickRadio(id);
}

void SendCommand(DriveSession& session, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(1, 1);
    const int32_t id = line.Int(0);
    if (SaysEnded(session, out)) {
        return;
    }
    session.Window().Command(id);
}

void Move(DriveSession& session, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(2, 2);
    const platform::Point to{line.Int(0), line.Int(1)};
    if (SaysEnded(session, out)) {
        return;
    }
    session.Window().MovePointer(to);
}

void Down(DriveSession& session, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(0, 0);
    if (SaysEnded(session, out)) {
        return;
    }
    session.Window().LeftButtonDown();
}

void Up(DriveSession& session, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(0, 0);
    if (SaysEnded(session, out)) {
        return;
    }
    session.Window().LeftButtonUp();
}

// A gesture of several messages stops at the message after which the dialog has ended.
void Gesture(DriveSession& session,
             const std::vector<std::function<void(HeadlessWindow&)>>& steps) {
    for (const auto& step : steps) {
        if (session.Ended()) {
            return;
        }
        step(session.Window());
    }
}

void Click(DriveSession& session, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(2, 2);
    const platform::Point at{line.Int(0), line.Int(1)};
    if (SaysEnded(session, out)) {
        return;
    }
    Gesture(session, {[at](HeadlessWindow& w) { w.MovePointer(at); },
                      [](HeadlessWindow& w) { w.LeftButtonDown(); },
                      [](HeadlessWindow& w) { w.LeftButtonUp(); }});
}

void Drag(DriveSession& session, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(2, 3);
    const int32_t y = line.args.size() == 3 ? line.Int(2) : kDragDefaultY;
    const platform::Point from{line.Int(0), y};
    const platform::Point to{line.Int(1), y};
    if (SaysEnded(session, out)) {
        return;
    }
    Gesture(session, {[from](HeadlessWindow& w) { w.MovePointer(from); },
                      [](HeadlessWindow& w) { w.LeftButtonDown(); },
                      [to](HeadlessWindow& w) { w.MovePointer(to); },
                      [](HeadlessWindow& w) { w.LeftButtonUp(); }});
}

void Key(DriveSession& session, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(1, 1);
    platform::Key key = platform::Key::Enter;
    if (line.args[0] == "escape") {
        key = platform::Key::Escape;
    } else if (line.args[0] != "enter") {
        throw ScenarioError("key takes enter or escape, not " + line.args[0]);
    }
    if (SaysEnded(session, out)) {
        return;
    }
    session.Window().PressKey(key);
}

void Tick(DriveSession& session, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(0, 1);
    const int32_t count =
        line.args.empty() ? 1 : line.IntIn(0, 0, std::numeric_limits<int32_t>::max());
    if (SaysEnded(session, out)) {
        return;
    }
    for (int32_t i = 0; i < count && !session.Ended(); ++i) {
        session.System().Advance(kTickPeriodMs);
        session.Window().Tick();
    }
}

void Wait(DriveSession& session, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(1, 1);
    const int32_t ms = line.IntIn(0, 0, std::numeric_limits<int32_t>::max());
    if (SaysEnded(session, out)) {
        return;
    }
    session.System().Advance(static_cast<uint32_t>(ms));
}

void Expose(DriveSession& session, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(0, 0);
    if (SaysEnded(session, out)) {
        return;
    }
    session.Window().Expose();
}

void Close(DriveSession& session, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(0, 0);
    if (SaysEnded(session, out)) {
        return;
    }
    session.Window().Close();
}

}  // namespace

void AddActingCommands(CommandTable& table) {
    table["open"] = FileDialogCommand(ID_FILE_OPEN);
    table["saveas"] = FileDialogCommand(ID_FILE_SAVE_AS);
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
}
