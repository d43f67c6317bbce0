// `print` reaches every kind of member: scalars, array elements, whole arrays, fields, strings.

#include <gtest/gtest.h>

#include <algorithm>

#include "played.h"

namespace {

// The values are set after Start, straight into the dialog's members, and a scenario prints them.
// The expected text is compared whole, so a print of several names must give a line per name, in
// the order asked.
TEST(MemberPrintTest, ShowsEachKindOfMemberAsWritten) {
    MainDialogRig rig;
    rig.Start();
    CWaveRepairDlg& dlg = rig.dlg;
    dlg.m_envelope[2][100] = -123;
    dlg.m_envelope[1][0] = 7;
    // 0.1 has no exact binary form and comes out with 17 significant digits, enough to restore the
    // same double; 2.5 is exact and stays short.
    dlg.m_dLevelScale[0] = 0.1;
    dlg.m_dLevelScale[3] = 2.5;
    dlg.m_zoomStack[1] = ZoomState{4, 8, 12, 0.25, 4096};
    dlg.m_ptMouse = platform::Point{300, -2};
    // The text holds a backslash and quotes, which the print must escape with a backslash.
    dlg.m_strSourcePath = "C:\\a \"b\".wav";
    // The largest 32-bit unsigned value; taken as signed it would print as -1.
    dlg.m_dwLastTick = 4294967295u;
    dlg.m_bInitialDirSet = true;
    // The smallest int, written as a subtraction because 2147483648 itself does not fit in an int.
    dlg.m_nSelEnd = -2147483647 - 1;

    const Played played =
        Play(rig,
             "print m_envelope[2][100] m_envelope[1][0] m_envelope[2][99]\n"
             "print m_dLevelScale[0] m_dLevelScale\n"
             "print m_zoomStack[1] m_zoomStack[1].nSelEnd "
             "m_zoomStack[1].dViewFraction m_zoomStack[0].nViewStart\n"
             "print m_ptMouse m_ptMouse.x m_ptMouse.y\n"
             "print m_strSourcePath m_strSavePath m_hIcon m_dwLastTick\n"
             "print m_bInitialDirSet m_nSelEnd m_szPaths[3] m_repairBuf[16383]\n");
    EXPECT_EQ(played.status, kEveryLineRan) << played.err;
    EXPECT_EQ(played.out,
              "m_envelope[2][100]=-123\n"
              "m_envelope[1][0]=7\n"
              "m_envelope[2][99]=0\n"
              "m_dLevelScale[0]=0.10000000000000001\n"
              "m_dLevelScale={0.10000000000000001, 0, 0, 2.5}\n"
              "m_zoomStack[1]={nColumnStep=4, nSelStart=8, nSelEnd=12, dViewFraction=0.25, "
              "nViewStart=4096}\n"
              "m_zoomStack[1].nSelEnd=12\n"
              "m_zoomStack[1].dViewFraction=0.25\n"
              "m_zoomStack[0].nViewStart=0\n"
              "m_ptMouse=(300, -2)\n"
              "m_ptMouse.x=300\n"
              "m_ptMouse.y=-2\n"
              "m_strSourcePath=\"C:\\\\a \\\"b\\\".wav\"\n"
              "m_strSavePath=\"\"\n"
              "m_hIcon=128\n"
              "m_dwLastTick=4294967295\n"
              "m_bInitialDirSet=1\n"
              "m_nSelEnd=-2147483648\n"
              "m_szPaths[3]=\"" +
                  rig.folder.Path() +
                  "tavrin.chm\"\n"
                  "m_repairBuf[16383]=0\n");
}

TEST(MemberPrintTest, AWholeTwoDimensionalArrayShowsRowByRow) {
    MainDialogRig rig;
    rig.Start();
    // The last element of the last row, so the 5 must close the printed text.
    rig.dlg.m_envelope[3][kColumns - 1] = 5;
    const Played played = Play(rig, "print m_envelope\n");
    ASSERT_EQ(played.status, kEveryLineRan) << played.err;
    const std::string& out = played.out;
    EXPECT_EQ(out.rfind("m_envelope={{0, 0, ", 0), 0u);
    EXPECT_EQ(out.substr(out.size() - 10), "0, 0, 5}}\n");
    EXPECT_EQ(std::count(out.begin(), out.end(), '{'), 5);
    // Four rows hold kColumns - 1 commas apiece and three more part the rows: 4 * (kColumns - 1) +
    // 3. With 10 columns that would be 36 + 3 = 39.
    EXPECT_EQ(std::count(out.begin(), out.end(), ','), 4 * kColumns - 1);
}

}  // namespace
