// Dialog 102: the main window with its visible controls and the hidden ones at its right edge.

#include "res/resource_ids.h"
#include "res/resources.h"

using platform::ControlKind;
using platform::ControlTemplate;

namespace {

// The initializer sets only id, kind, caption and rectangle; every other field keeps the default
// of ControlTemplate. The tab stop is set afterwards, so every push button built here can be
// reached with the Tab key.
ControlTemplate Button(int32_t id, const char* caption, platform::DluRect rect) {
    ControlTemplate c{id, ControlKind::PushButton, caption, rect};
    c.tabStop = true;
    return c;
}

// Takes no caption, so an edit field starts out empty.
ControlTemplate Edit(int32_t id, platform::DluRect rect) {
    ControlTemplate c{id, ControlKind::Edit, "", rect};
    c.tabStop = true;
    return c;
}

// All labels share the id -1, so code cannot single one out by id; a label whose text or
// visibility must change at run time needs an id of its own.
ControlTemplate Label(const char* caption, platform::DluRect rect) {
    return ControlTemplate{-1, ControlKind::Label, caption, rect};
}

ControlTemplate Anchor(int32_t id, platform::DluRect rect) {
    return ControlTemplate{id, ControlKind::Picture, "", rect};
}

// Sets neither tab stop nor group start: those belong to the group as a whole, and Build sets them
// on its first button.
ControlTemplate Radio(int32_t id, const char* caption, platform::DluRect rect) {
    return ControlTemplate{id, ControlKind::RadioButton, caption, rect};
}

// Works on its own copy, so it can wrap the result of any builder above. The control stays in the
// template under its id and only starts out invisible.
ControlTemplate Hidden(ControlTemplate c) {
    c.visible = false;
    return c;
}

platform::DialogTemplate Build() {
    platform::DialogTemplate d;
    d.id = IDD_WAVEREPAIR_DIALOG;
    d.caption = "Tavrin";
    // In dialog units, as x, y, width and height. The hidden controls still fit inside: the
    // rightmost begin at 440 and are 8 wide, ending at 448 of 451.
    d.rect = {0, 0, 451, 235};
    d.fontName = "ＭＳ Ｐゴシック";
    d.fontPointSize = 9;
    d.menuId = IDR_MAINMENU;
    d.appWindow = true;

    // The group is one tab stop, as the dialog's keyboard gives it: its checked button.
    ControlTemplate both = Radio(IDC_CHANNEL_BOTH, "左右", {5, 155, 25, 10});
    both.groupStart = true;
    both.tabStop = true;
    ControlTemplate ampLabel = Label("振幅調整", {5, 200, 30, 10});
    // A group runs up to the next control that starts one, so this label closes the radio group;
    // it must directly follow the last radio button in the list below.
    ampLabel.groupStart = true;
    ControlTemplate exitButton = Hidden(Button(IDOK_EXIT, "終了", {430, 5, 8, 12}));
    exitButton.defaultButton = true;

    // The list copies the three locals, so their flags must be set before this point. Order
    // matters too: the left and right radio buttons belong to the group only while they stand
    // between both and ampLabel.
    d.controls = {
        Button(IDC_PLAY, "再生", {5, 10, 40, 15}),
        Anchor(IDC_PANEL_UPPER, {70, 5, 13, 14}),
        Anchor(IDC_PANEL_LOWER, {70, 110, 13, 14}),
        Button(IDC_ZOOM_IN, "拡大", {5, 70, 40, 15}),
        Edit(IDC_PLAY_TIME, {300, 215, 30, 10}),
        Label("演奏時間（秒）", {255, 215, 45, 10}),
        Button(IDC_REWIND, "<", {5, 30, 40, 15}),
        Edit(IDC_ZOOM_COUNT, {35, 110, 15, 10}),
        Label("拡大回数", {5, 110, 30, 10}),
        Button(IDC_ZOOM_BACK, "拡大戻す", {5, 90, 40, 15}),
        Button(IDC_AMP_DOWN, "<", {5, 210, 15, 15}),
        Button(IDC_AMP_UP, ">", {35, 210, 15, 15}),
        Edit(IDC_AMP_STEP, {20, 210, 15, 10}),
        Edit(IDC_PLAY_POS, {215, 215, 30, 10}),
        Label("演奏位置（秒）", {170, 215, 45, 10}),
        Edit(IDC_DENSITY, {380, 215, 30, 10}),
        Label("表示密度", {350, 215, 30, 10}),
        Edit(IDC_CURSOR_TIME, {130, 215, 30, 10}),
        Label("カーソルの位置（秒）", {70, 215, 60, 10}),
        Button(IDC_REPAIR, "修復", {5, 135, 40, 15}),
        both,
        Radio(IDC_CHANNEL_LEFT, "左", {5, 165, 20, 10}),
        Radio(IDC_CHANNEL_RIGHT, "右", {5, 175, 20, 10}),
        ampLabel,
        exitButton,
        Hidden(Button(IDC_FILE_SELECT, "ファイル指定", {430, 20, 8, 12})),
        Hidden(Button(IDC_STOP, "STOP", {430, 35, 8, 12})),
        Hidden(Button(IDC_ADDRESS_PLUS, "addless+", {430, 50, 8, 12})),
        Hidden(Button(IDC_SILENCE, "音声修復", {430, 65, 8, 12})),
        Hidden(Button(IDC_PAGE_BACK10, "<<", {435, 80, 8, 12})),
        Hidden(Button(IDC_PAGE_BACK, "<", {435, 95, 8, 12})),
        Hidden(Button(IDC_PAGE_FORWARD, ">", {435, 110, 8, 12})),
        Hidden(Button(IDC_PAGE_FORWARD10, ">>", {435, 125, 8, 12})),
        Hidden(Edit(IDC_DATA_BYTES, {440, 5, 8, 10})),
        Hidden(Edit(IDC_PAGE, {440, 17, 8, 10})),
        Hidden(Edit(IDC_PAGE_OFFSET, {440, 29, 8, 10})),
        Hidden(Edit(IDC_SPARE_TEXT, {440, 41, 8, 10})),
        Hidden(Edit(IDC_MOUSE_X, {440, 53, 8, 10})),
        Hidden(Edit(IDC_MOUSE_Y, {440, 65, 8, 10})),
        Hidden(Edit(IDC_COLUMN_STEP, {440, 77, 8, 10})),
        Hidden(Edit(IDC_SPARE_D, {440, 89, 8, 10})),
        Hidden(Edit(IDC_SPARE_REAL, {440, 101, 8, 10})),
        Hidden(Edit(IDC_SPARE_A, {440, 113, 8, 10})),
        Hidden(Edit(IDC_SPARE_B, {440, 125, 8, 10})),
        Hidden(Edit(IDC_SPARE_C, {440, 137, 8, 10})),
    };
    return d;
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
const platform::DialogTemplate& MainDialogTemplate() {
    static const platform::DialogTemplate dialog = Build();
    return dialog;
}
