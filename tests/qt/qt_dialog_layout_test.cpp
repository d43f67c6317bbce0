// Dialog 102 as Qt builds it: the window, each control's widget, rectangle and caption, the
// hidden controls, the client area and the panel anchors, the Japanese font.

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <cstddef>
#include <string>

#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_text.h"
#include "qt_dialog_rig.h"
#include "res/resource_ids.h"

namespace {

using platform::ControlKind;

// Builds the dialog through QtDialogRig and compares the real widgets with fixed expectations,
// without sending input. The first test walks the template's controls in order and pairs the
// visible ones with the rows of kVisibleControls; CaptionOf() and ExpectKind() then read each
// widget according to its row's kind. The others check the hidden controls, the client area under
// the menu bar, the frame and icon, and the font. A visible control added, removed or moved in the
// template needs the same change in the table, at the same position.
struct ExpectedControl {
    // -1 is shared by the labels, so it cannot serve to look one up.
    int32_t id;
    ControlKind kind;
    const char* caption;
    QRect pixels;  // x, y, width, height in client pixels
};

// The visible controls in template order, at 7 x 12 base units.
const ExpectedControl kVisibleControls[] = {
    {IDC_PLAY, ControlKind::PushButton, "再生", {9, 15, 70, 23}},
    {IDC_PANEL_UPPER, ControlKind::Picture, "", {123, 8, 22, 21}},
    {IDC_PANEL_LOWER, ControlKind::Picture, "", {123, 165, 22, 21}},
    {IDC_ZOOM_IN, ControlKind::PushButton, "拡大", {9, 105, 70, 23}},
    {IDC_PLAY_TIME, ControlKind::Edit, "", {525, 323, 53, 15}},
    {-1, ControlKind::Label, "演奏時間（秒）", {446, 323, 79, 15}},
    {IDC_REWIND, ControlKind::PushButton, "<", {9, 45, 70, 23}},
    {IDC_ZOOM_COUNT, ControlKind::Edit, "", {61, 165, 27, 15}},
    {-1, ControlKind::Label, "拡大回数", {9, 165, 52, 15}},
    {IDC_ZOOM_BACK, ControlKind::PushButton, "拡大戻す", {9, 135, 70, 23}},
    {IDC_AMP_DOWN, ControlKind::PushButton, "<", {9, 315, 26, 23}},
    {IDC_AMP_UP, ControlKind::PushButton, ">", {61, 315, 27, 23}},
    {IDC_AMP_STEP, ControlKind::Edit, "", {35, 315, 26, 15}},
    {IDC_PLAY_POS, ControlKind::Edit, "", {376, 323, 53, 15}},
    {-1, ControlKind::Label, "演奏位置（秒）", {298, 323, 78, 15}},
    {IDC_DENSITY, ControlKind::Edit, "", {665, 323, 53, 15}},
    {-1, ControlKind::Label, "表示密度", {613, 323, 52, 15}},
    {IDC_CURSOR_TIME, ControlKind::Edit, "", {228, 323, 52, 15}},
    {-1, ControlKind::Label, "カーソルの位置（秒）", {123, 323, 105, 15}},
    {IDC_REPAIR, ControlKind::PushButton, "修復", {9, 203, 70, 22}},
    {IDC_CHANNEL_BOTH, ControlKind::RadioButton, "左右", {9, 233, 44, 15}},
    {IDC_CHANNEL_LEFT, ControlKind::RadioButton, "左", {9, 248, 35, 15}},
    {IDC_CHANNEL_RIGHT, ControlKind::RadioButton, "右", {9, 263, 35, 15}},
    {-1, ControlKind::Label, "振幅調整", {9, 300, 52, 15}},
};

std::string CaptionOf(const QWidget& widget, ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton:
        case ControlKind::RadioButton:
            return platform::FromQString(static_cast<const QAbstractButton&>(widget).text());
        case ControlKind::Edit:
            return platform::FromQString(static_cast<const QLineEdit&>(widget).text());
        case ControlKind::Label:
            return platform::FromQString(static_cast<const QLabel&>(widget).text());
        case ControlKind::Picture:
            break;
    }
    return std::string();
}

// The widget is of the kind's class and behaves as the template's style asks.
void ExpectKind(const QWidget& widget, ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton: {
            const auto* button = qobject_cast<const QPushButton*>(&widget);
            // A fatal check leaves just this function; the caller goes on with the next control.
            ASSERT_NE(button, nullptr);
            // Qt turns autoDefault on for push buttons in a dialog, and Enter in an edit would
            // then click one of them. The input test expects OK from an edit instead.
            EXPECT_FALSE(button->autoDefault());
            EXPECT_FALSE(button->isDefault());
            break;
        }
        case ControlKind::Edit: {
            const auto* edit = qobject_cast<const QLineEdit*>(&widget);
            ASSERT_NE(edit, nullptr);
            EXPECT_TRUE(edit->isReadOnly());
            EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
            EXPECT_TRUE(edit->hasFrame());
            break;
        }
        case ControlKind::Label:
            ASSERT_NE(qobject_cast<const QLabel*>(&widget), nullptr);
            // The mouse passes through to the dialog beneath, which is how the input test gets its
            // mouse messages over a label.
            EXPECT_TRUE(widget.testAttribute(Qt::WA_TransparentForMouseEvents));
            break;
        case ControlKind::Picture:
            EXPECT_TRUE(widget.testAttribute(Qt::WA_TransparentForMouseEvents));
            break;
        case ControlKind::RadioButton: {
            const auto* radio = qobject_cast<const QRadioButton*>(&widget);
            ASSERT_NE(radio, nullptr);
            // Qt would otherwise treat the radio buttons under one parent as one exclusive group,
            // and a checked one could not be cleared from the program, as the input test does.
            EXPECT_FALSE(radio->autoExclusive());
            break;
        }
    }
}

TEST(QtMainDialogLayout, VisibleControlsAreNativeWidgetsAtTheirPixelRectangles) {
    QtDialogRig rig;
    const auto& controls = MainDialogTemplate().controls;
    // Counts table rows, while index counts all the template's controls, hidden ones included, so
    // the two drift apart at the first hidden control.
    size_t row = 0;
    for (size_t index = 0; index < controls.size(); ++index) {
        if (!controls[index].visible) {
            continue;
        }
        // Stops before reading past the table when the template has more visible controls than its
        // 24 rows; the check after the loop catches fewer.
        ASSERT_LT(row, std::size(kVisibleControls));
        const ExpectedControl& expected = kVisibleControls[row++];
        // The id tells rows with equal captions apart: "<" stands on both IDC_REWIND and
        // IDC_AMP_DOWN.
        SCOPED_TRACE(expected.caption + std::string(" id ") + std::to_string(expected.id));
        const QWidget& widget = rig.Window().ControlWidgetAt(index);
        EXPECT_EQ(controls[index].id, expected.id);
        // geometry() is relative to the parent, so the table's rectangles hold only if that is the
        // client area: measured from the dialog, each y would be larger by the menu bar's height.
        EXPECT_EQ(widget.parentWidget(), &rig.Window().ClientWidget());
        EXPECT_EQ(widget.geometry(), expected.pixels);
        EXPECT_TRUE(widget.isVisible());
        EXPECT_EQ(CaptionOf(widget, expected.kind), expected.caption);
        ExpectKind(widget, expected.kind);
    }
    EXPECT_EQ(row, std::size(kVisibleControls));
}

TEST(QtMainDialogLayout, HiddenControlsExistButAreNeverShown) {
    QtDialogRig rig;
    int hidden = 0;
    for (const platform::ControlTemplate& control : MainDialogTemplate().controls) {
        if (control.visible) {
            continue;
        }
        SCOPED_TRACE(control.id);
        ++hidden;
        EXPECT_FALSE(rig.Control(control.id).isVisible());
        EXPECT_FALSE(rig.Window().IsControlVisible(control.id));
        EXPECT_EQ(rig.Window().ControlText(control.id), control.caption);
    }
    // Keeps the loop from passing with nothing checked, and with the 24 visible rows accounts for
    // 45 controls.
    EXPECT_EQ(hidden, 21);
    EXPECT_TRUE(rig.Window().IsControlVisible(IDC_PLAY));
}

TEST(QtMainDialogLayout, ClientAreaHasTheTemplateSizeBelowTheMenuAndAnchorsThePanels) {
    QtDialogRig rig;
    const QWidget& client = rig.Window().ClientWidget();
    EXPECT_EQ(client.size(), QSize(789, 353));
    EXPECT_EQ(rig.Window().ClientSurface().Width(), 789);
    EXPECT_EQ(rig.Window().ClientSurface().Height(), 353);
    ASSERT_NE(rig.Window().MenuBar(), nullptr);
    EXPECT_EQ(client.mapTo(&rig.Dialog(), QPoint(0, 0)),
              QPoint(0, rig.Window().MenuBar()->height()));
    // The bar's height depends on font and style, so it is asked for and not fixed: 20 pixels
    // would make the dialog 373 high.
    EXPECT_EQ(rig.Dialog().size(), QSize(789, rig.Window().MenuBar()->height() + 353));
    EXPECT_EQ(rig.Dialog().minimumSize(), rig.Dialog().maximumSize());

    const platform::Rect upper = rig.Window().ControlRect(IDC_PANEL_UPPER);
    const platform::Rect lower = rig.Window().ControlRect(IDC_PANEL_LOWER);
    EXPECT_EQ(QPoint(upper.left, upper.top), QPoint(123, 8));
    EXPECT_EQ(QPoint(lower.left, lower.top), QPoint(123, 165));
}

TEST(QtMainDialogLayout, WindowHasTheCaptionTheFrameAndTheProgramIcon) {
    QtDialogRig rig;
    rig.Window().SetIcon(ProgramIcon(), true);
    // The second call must not undo the first: both sizes are looked for below.
    rig.Window().SetIcon(ProgramIcon(), false);

    EXPECT_EQ(rig.Window().Title(), "Tavrin");
    EXPECT_EQ(rig.Dialog().windowTitle(), QStringLiteral("Tavrin"));
    const Qt::WindowFlags flags = rig.Dialog().windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    const QList<QSize> sizes = rig.Dialog().windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    // The small image is the icon's own 16 x 16 picture, not the large one scaled.
    const QImage small = rig.Dialog().windowIcon().pixmap(QSize(16, 16)).toImage();
    EXPECT_EQ(qAlpha(small.pixel(0, 0)), 0);
    // pixels holds the rows one after another, 16 to a row, so x 4, y 12 is entry 12 * 16 + 4 =
    // 196.
    EXPECT_EQ(small.pixel(4, 12), ProgramIcon().small.pixels[12 * 16 + 4]);
}

TEST(QtMainDialogLayout, JapaneseCaptionsUseAJapaneseGothicTwelvePixelsHigh) {
    if (platform::JapaneseGothicFamily().isEmpty()) {
        GTEST_SKIP() << "no font that shows Japanese is installed (Debian package "
                        "fonts-ipafont-gothic, for instance)";
    }
    QtDialogRig rig;
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    for (int32_t id : {IDC_PLAY, IDC_CHANNEL_BOTH}) {
        const QWidget& widget = rig.Control(id);
        // QFontInfo describes the font that was really matched; widget.font() would only repeat
        // what was asked for.
        const QFontInfo info(widget.font());
        EXPECT_EQ(info.pixelSize(), 12) << id;
        EXPECT_TRUE(japanese.contains(info.family())) << info.family().toStdString();
        const QFontMetrics metrics(widget.font());
        // The characters of the two captions: a family listed as Japanese must have a glyph for
        // each of them too.
        for (QChar c : QStringLiteral("再生左右")) {
            EXPECT_TRUE(metrics.inFont(c));
        }
    }
}

}  // namespace
