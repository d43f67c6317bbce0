// The dialog framework: routing, keys, endings and the error box for escaped file errors.

#include "platform/dialog_base.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "platform/headless/headless_system_services.h"
#include "platform/headless/headless_window_system.h"

namespace {

using platform::ControlKind;
using platform::ControlTemplate;

// Three controls cover the cases the tests need: 10 is a push button that can take the focus, 11
// an edit that starts with no text of its own, and 12 a button that is a tab stop but not visible.
platform::DialogTemplate TestTemplate() {
    platform::DialogTemplate d;
    d.id = 500;
    d.caption = "test";
    d.rect = {0, 0, 100, 50};
    ControlTemplate play{10, ControlKind::PushButton, "play", {5, 5, 20, 10}};
    play.tabStop = true;
    ControlTemplate edit{11, ControlKind::Edit, "", {30, 5, 20, 10}};
    edit.tabStop = true;
    ControlTemplate hidden{12, ControlKind::PushButton, "hidden", {60, 5, 20, 10}};
    hidden.visible = false;
    hidden.tabStop = true;
    d.controls = {play, edit, hidden};
    return d;
}

// Each handler leaves its trace in calls, so a test can compare the whole sequence of what ran,
// and a handler that ran twice or wrongly shows as an extra entry.
class TestDialog : public platform::DialogBase {
  public:
    TestDialog(platform::WindowSystem& windows, platform::SystemServices& system,
               const platform::DialogTemplate& dialog)
        : DialogBase(windows, system, dialog) {
        Route(platform::MessageKind::Command, 10, [this] { calls.push_back("play"); });
        // A second row for a command that already has one. It must not run, so "second row" never
        // appears in an expected list.
        Route(platform::MessageKind::Command, 10, [this] { calls.push_back("second row"); });
        // The wait cursor is begun and deliberately not ended before the throw, so that a test can
        // see the framework bring the count back to zero.
        Route(platform::MessageKind::Command, 12, [this] {
            GetWindow().BeginWaitCursor();
            throw platform::FileError(platform::FileErrorCause::NotFound, "/music/gone.wav");
        });
        // No control in the template has the id 13; the command is delivered by its number alone.
        Route(platform::MessageKind::Command, 13, [] { throw std::logic_error("a fault"); });
        Route(platform::MessageKind::Timer, [this] { calls.push_back("timer"); });
    }
    int32_t value = 7;
    std::vector<std::string> calls;

  protected:
    // The one exchange serves both ways: on creation it puts 7 into control 11 as "7", and on OK
    // it reads "42" back into value as 42.
    void DoDataExchange(platform::DataExchange& dx) override { DDX_Text(dx, 11, value); }
    // Records first and then calls the base, which reads the controls back and ends the dialog.
    // Without the base call the dialog would stay open.
    void OnOK() override {
        calls.push_back("ok");
        DialogBase::OnOK();
    }
};

// The order of the members matters: dlg is built from references to the three above it, so they
// must be constructed before it and destroyed after it.
struct Rig {
    platform::DialogTemplate dialog = TestTemplate();
    platform::HeadlessWindowSystem windows;
    platform::HeadlessSystemServices system{"/opt/tavrin"};
    TestDialog dlg{windows, system, dialog};
    platform::HeadlessWindow& Start() {
        dlg.Create();
        return static_cast<platform::HeadlessWindow&>(dlg.GetWindow());
    }
};

TEST(DialogBaseTest, InitialisationShowsMembersAndFocusesTheFirstControlThatCanTakeIt) {
    Rig rig;
    platform::HeadlessWindow& window = rig.Start();
    EXPECT_EQ(window.ControlText(11), "7");
    EXPECT_EQ(window.FocusedControl(), 10);
}

TEST(DialogBaseTest, FirstMatchingRowHandlesACommand) {
    Rig rig;
    platform::HeadlessWindow& window = rig.Start();
    window.Command(10);
    // No timer has been started yet, so this tick adds nothing; only the one after StartTimer adds
    // "timer".
    window.Tick();
    window.StartTimer(1, 100);
    window.Tick();
    EXPECT_EQ(rig.dlg.calls, (std::vector<std::string>{"play", "timer"}));
}

TEST(DialogBaseTest, KeysAndCloseEndTheDialogAsTheFrameworkDoes) {
    struct Case {
        const char* name;
        std::optional<int32_t> focus;
        std::function<void(platform::HeadlessWindow&)> act;
        int32_t ended;
        std::vector<std::string> calls;
    };
    using platform::Key;
    // An ended value of 0 means that the dialog is still open, 1 is OK and 2 is Cancel. Cancel
    // leaves calls empty because only the handlers and OnOK record.
    const Case cases[] = {
        {"enter on a push button presses it",
         10,
         [](auto& w) { w.PressKey(Key::Enter); },
         0,
         {"play"}},
        {"enter on an edit is OK", 11, [](auto& w) { w.PressKey(Key::Enter); }, 1, {"ok"}},
        {"enter without focus is OK",
         std::nullopt,
         [](auto& w) { w.PressKey(Key::Enter); },
         1,
         {"ok"}},
        {"escape is Cancel", 10, [](auto& w) { w.PressKey(Key::Escape); }, 2, {}},
        {"close is Cancel", 10, [](auto& w) { w.Close(); }, 2, {}},
    };
    for (const Case& c : cases) {
        Rig rig;
        platform::HeadlessWindow& window = rig.Start();
        if (c.focus) {
            window.SetFocus(*c.focus);
        } else {
            // Creation has already given the focus to control 10, so the case without focus has to
            // take it away again.
            window.ClearFocus();
        }
        c.act(window);
        EXPECT_EQ(rig.dlg.EndedWith(), c.ended) << c.name;
        // A window that has not ended has no modal result; value_or turns that into the same 0
        // that EndedWith gives.
        EXPECT_EQ(window.ModalResult().value_or(0), c.ended) << c.name;
        EXPECT_EQ(rig.dlg.calls, c.calls) << c.name;
    }
}

TEST(DialogBaseTest, OkReadsControlsBackBeforeEnding) {
    Rig rig;
    platform::HeadlessWindow& window = rig.Start();
    window.SetControlText(11, "42");
    window.Command(platform::kIdOk);
    EXPECT_EQ(rig.dlg.value, 42);
    EXPECT_EQ(rig.dlg.EndedWith(), platform::kIdOk);
}

TEST(DialogBaseTest, AnEscapedFileErrorIsShownAndTheDialogGoesOn) {
    Rig rig;
    platform::HeadlessWindow& window = rig.Start();
    window.Command(12);
    const std::vector<platform::RecordedMessageBox> boxes = rig.windows.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Tavrin");
    EXPECT_NE(boxes[0].text.find("/music/gone.wav"), std::string::npos);
    EXPECT_EQ(window.WaitCursorCount(), 0);
    EXPECT_EQ(rig.dlg.EndedWith(), 0);
    // A further command proves that the dialog still routes after the error box. The failed
    // handler recorded nothing, so "play" stands alone.
    window.Command(10);
    EXPECT_EQ(rig.dlg.calls, (std::vector<std::string>{"play"}));
}

TEST(DialogBaseTest, AnyOtherExceptionLeavesTheDeliveryWithoutABox) {
    Rig rig;
    platform::HeadlessWindow& window = rig.Start();
    EXPECT_THROW(window.Command(13), std::logic_error);
    EXPECT_TRUE(rig.windows.TakeMessageBoxes().empty());
    EXPECT_EQ(rig.dlg.EndedWith(), 0);
}

TEST(DialogBaseTest, DoModalReturnsTheAnswerOfItsRun) {
    Rig rig;
    // The answer is queued before DoModal, which has nobody at the headless window to end its run.
    rig.windows.QueueModalAnswer(platform::kIdCancel);
    EXPECT_EQ(rig.dlg.DoModal(), platform::kIdCancel);
    EXPECT_FALSE(rig.dlg.HasWindow());
    EXPECT_EQ(rig.windows.ModalRuns(), (std::vector<std::string>{"test"}));
}

}  // namespace
