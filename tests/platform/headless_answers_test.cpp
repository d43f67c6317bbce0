// The scripted answers of the headless window system: message boxes with buttons of their own,
// and file dialog answers meant for one mode of dialog.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless/headless_window_system.h"

namespace {

using platform::ButtonRole;

// Overrides with empty bodies, so that a window can be created with an events object to hand over.
// The tests call the window directly and look at what it returns and what was recorded, never at
// messages.
class NoEvents : public platform::WindowEvents {
  public:
    void OnCommandMessage(int32_t) override {}
    void OnPaintMessage() override {}
    void OnTimerMessage(int32_t) override {}
    void OnMouseMessage(platform::MouseMessage) override {}
    void OnCloseMessage() override {}
    void OnKeyMessage(platform::Key) override {}
};

// Members are initialised in the order they are declared, and the initialiser of window uses the
// three above it, so window must stay last. It is then also destroyed first, while the system and
// the events still exist.
struct Answers {
    platform::DialogTemplate dialog{};
    NoEvents events;
    platform::HeadlessWindowSystem windows;
    std::unique_ptr<platform::Window> window =
        windows.CreateDialogWindow(dialog, nullptr, events, nullptr);
};

// Answers are reported as an index into buttons, counted from 0. The default is 2, so a defaulted
// answer cannot be mistaken for the queued ones in the first test, which give 1 and 0.
platform::MessageBoxQuestion ThreeButtons() {
    platform::MessageBoxQuestion question;
    question.text = "どうしますか";
    question.caption = "Tavrin";
    question.buttons = {{"はい", ButtonRole::Accept},
                        {"いいえ", ButtonRole::Destructive},
                        {"やめる", ButtonRole::Reject}};
    question.defaultButton = 2;
    question.escapeButton = 2;
    return question;
}

TEST(HeadlessAnswersTest, AQuestionTakesTheQueuedAnswerOrKeyOrItsDefaultAndIsRecorded) {
    Answers a;
    // Queued answers are used up in the order they were queued: the first question gets index 1,
    // the second 0, and the third finds the queue empty.
    a.windows.QueueMessageBoxAnswer("いいえ");
    a.windows.QueueMessageBoxAnswer("はい");
    EXPECT_EQ(a.window->AskMessageBox(ThreeButtons()), 1u);
    EXPECT_EQ(a.window->AskMessageBox(ThreeButtons()), 0u);
    EXPECT_EQ(a.window->AskMessageBox(ThreeButtons()), 2u) << "none queued: the default";
    // A box asked through MessageBox draws on the same queue by its button's label, but returns an
    // id and not an index.
    a.windows.QueueMessageBoxAnswer("OK");
    EXPECT_EQ(a.window->MessageBox("終わりました", "Tavrin", platform::kMbOk), platform::kIdOk);

    const std::vector<platform::RecordedMessageBox> boxes = a.windows.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    const std::vector<std::string> texts = {"はい", "いいえ", "やめる"};
    EXPECT_EQ(boxes[0].text, "どうしますか");
    EXPECT_EQ(boxes[0].buttons, texts);
    EXPECT_EQ(boxes[0].answered, "いいえ");
    EXPECT_EQ(boxes[1].answered, "はい");
    EXPECT_EQ(boxes[2].answered, "やめる");
    // Only a question with buttons of its own has its labels recorded; the plain OK box leaves the
    // list empty.
    EXPECT_TRUE(boxes[3].buttons.empty());

    // A key answers as a box takes it: Enter with the default button, Escape with the escape
    // button, OK in a box that has only OK.
    platform::MessageBoxQuestion apart = ThreeButtons();
    // Default and escape now differ, so that each key gives its own index. With both at 2 a mix-up
    // of Enter and Escape would not show.
    apart.defaultButton = 0;
    apart.escapeButton = 1;
    a.windows.QueueMessageBoxKey(platform::Key::Escape);
    a.windows.QueueMessageBoxKey(platform::Key::Enter);
    a.windows.QueueMessageBoxKey(platform::Key::Escape);
    EXPECT_EQ(a.window->AskMessageBox(apart), 1u);
    EXPECT_EQ(a.window->AskMessageBox(apart), 0u);
    EXPECT_EQ(a.window->MessageBox("終わりました", "Tavrin", platform::kMbOk), platform::kIdOk);
    // Three and not seven: the earlier take emptied the record.
    EXPECT_EQ(a.windows.TakeMessageBoxes().size(), 3u);

    // An answer that names none of the box's buttons is the script's fault, not a default.
    a.windows.QueueMessageBoxAnswer("保存");
    EXPECT_THROW(a.window->AskMessageBox(ThreeButtons()), std::invalid_argument);
    // This label fits ThreeButtons but not a box with only OK, so an answer is matched against the
    // box that takes it.
    a.windows.QueueMessageBoxAnswer("はい");
    EXPECT_THROW(a.window->MessageBox("終わりました", "Tavrin", platform::kMbOk),
                 std::invalid_argument);
}

TEST(HeadlessAnswersTest, AFileDialogAnswerForOneModeIsPassedByADialogOfTheOther) {
    Answers a;
    platform::FileDialogRequest open;
    open.openMode = true;
    platform::FileDialogRequest save;
    save.openMode = false;
    // The save dialog below gets no answer from this one, yet does not use it up: it stays queued
    // until the open dialog further down takes it.
    a.windows.QueueFileDialogAnswerFor(true, "/music/take.wav");
    EXPECT_EQ(a.window->RunFileDialog(save), std::nullopt);
    a.windows.QueueFileDialogAnswerFor(false, "/music/saved.wav");
    // Queued without a mode, this one suits either. The two save dialogs take saved.wav and then
    // either.wav, both times passing over take.wav, which was queued before them.
    a.windows.QueueFileDialogAnswer("/music/either.wav");
    EXPECT_EQ(a.window->RunFileDialog(save), "/music/saved.wav");
    EXPECT_EQ(a.window->RunFileDialog(save), "/music/either.wav");
    EXPECT_EQ(a.window->RunFileDialog(open), "/music/take.wav");
    a.windows.QueueFileDialogAnswerFor(true, "/music/left.wav");
    a.windows.DropFileDialogAnswers();
    EXPECT_EQ(a.window->RunFileDialog(open), std::nullopt);
}

}  // namespace
