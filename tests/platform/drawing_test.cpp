/*
 * Checks how lines are painted by drawing on small in-memory surfaces and comparing the set of
 * pixels that changed, and the boxes given to the change listener, with expected ones. A line
 * starts at the current position, leaves out its end point, and moves the position to that end.
 * The first tests use worked pixel lists; the clipping tests compare a small surface with a larger
 * one, and the straight-line tests compare LineTo with PaintLineByRule on twin surfaces. The last
 * test covers the surface's own pixel access and fills.
 */
#include "platform/drawing_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/surface.h"

namespace platform {
namespace {

constexpr Rgb kWhite{255, 255, 255};
// Pen colours keep red in the lowest byte and blue in the third, so 0x00FF0000 is blue and equals
// kBlue once painted.
constexpr Pen kBluePen{0x00FF0000};
constexpr Rgb kBlue{0, 0, 255};

using Pixels = std::set<std::pair<int32_t, int32_t>>;

// Every pixel that is no longer the white background.
Pixels Painted(const Surface& surface) {
    // Pixels are told apart from the background by colour alone, so a line drawn in white would
    // not be found. The tests that use this draw with darker pens.
    Pixels painted;
    for (int32_t y = 0; y < surface.Height(); ++y) {
        for (int32_t x = 0; x < surface.Width(); ++x) {
            if (surface.Pixel(x, y) != kWhite) {
                painted.insert({x, y});
            }
        }
    }
    return painted;
}

// Takes the half-open range from..to, the same shape as a line running right. A line running left
// from 20 to 10 covers 20 down to 11 and so is Row(y, 11, 21).
Pixels Row(int32_t y, int32_t from, int32_t to) {
    Pixels row;
    for (int32_t x = from; x < to; ++x) {
        row.insert({x, y});
    }
    return row;
}

Pixels Column(int32_t x, int32_t from, int32_t to) {
    Pixels column;
    for (int32_t y = from; y < to; ++y) {
        column.insert({x, y});
    }
    return column;
}

// The surface is declared before dc, which is built on it. The listener captures this and is set
// in the constructor body, when changes already exists; it then collects one box per report.
class Drawing : public testing::Test {
  protected:
    Drawing() {
        surface.SetChangeListener([this](const Rect& r) { changes.push_back(r); });
    }

    void Line(Point from, Point to) {
        dc.MoveTo(from.x, from.y);
        dc.LineTo(to.x, to.y);
    }

    Surface surface{700, 200, kWhite};
    DrawingContext dc{surface, Point{0, 0}};
    std::vector<Rect> changes;
};

TEST_F(Drawing, HorizontalAndVerticalLinesPaintTheHalfOpenRange) {
    Line({0, 40}, {625, 40});
    EXPECT_EQ(Painted(surface), Row(40, 0, 625));
    EXPECT_EQ(dc.CurrentPosition(), (Point{625, 40}));

    // A second surface keeps the row painted above out of the comparison, because Painted scans
    // the whole surface.
    Surface other(700, 200, kWhite);
    DrawingContext column(other, Point{0, 0});
    column.MoveTo(300, 0);
    column.LineTo(300, 150);
    EXPECT_EQ(Painted(other), Column(300, 0, 150));
}

TEST_F(Drawing, LinesRunningBackwardsAlsoLeaveOutTheirEndPoint) {
    Line({20, 5}, {10, 5});
    EXPECT_EQ(Painted(surface), Row(5, 11, 21));
    // Going up from y 30 to 25 paints 30 down to 26, which is Column(50, 26, 31). The first line
    // is still on the surface, so the expected set holds both.
    Line({50, 30}, {50, 25});
    Pixels expected = Row(5, 11, 21);
    const Pixels column = Column(50, 26, 31);
    expected.insert(column.begin(), column.end());
    EXPECT_EQ(Painted(surface), expected);
}

TEST_F(Drawing, AZeroLengthLinePaintsAndReportsNothing) {
    Line({10, 10}, {10, 10});
    EXPECT_TRUE(Painted(surface).empty());
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(dc.CurrentPosition(), (Point{10, 10}));
}

TEST_F(Drawing, LinesContinueFromTheLastEndPoint) {
    dc.MoveTo(0, 0);
    dc.LineTo(3, 0);
    // The corner (3, 0) was left out as the end of the first line and is painted as the start of
    // this one, so joined lines have no gap. The new end (3, 2) stays unpainted.
    dc.LineTo(3, 2);
    Pixels expected = Row(0, 0, 3);
    expected.insert({3, 0});
    expected.insert({3, 1});
    EXPECT_EQ(Painted(surface), expected);
}

TEST_F(Drawing, ASlantedLinePaintsOneConnectedPixelPerStepOfItsLongerSide) {
    const std::pair<Point, Point> lines[] = {
        {{100, 100}, {107, 103}}, {{100, 100}, {95, 112}}, {{100, 100}, {91, 91}},
        {{100, 100}, {140, 99}},  {{100, 100}, {100, 96}}, {{100, 100}, {103, 150}},
        {{100, 100}, {60, 130}},
    };
    for (const auto& [from, to] : lines) {
        SCOPED_TRACE(testing::Message() << "to " << to.x << "," << to.y);
        Surface s(700, 200, kWhite);
        std::vector<Rect> reported;
        s.SetChangeListener([&](const Rect& r) { reported.push_back(r); });
        DrawingContext line(s, Point{0, 0});
        line.MoveTo(from.x, from.y);
        line.LineTo(to.x, to.y);

        const Pixels painted = Painted(s);
        // One pixel is painted per step along the longer side. From (100, 100) to (95, 112) the
        // sides are 5 and 12, so 12 pixels are expected, with the start among them and the end
        // not.
        const auto steps =
            static_cast<size_t>(std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)));
        EXPECT_EQ(painted.size(), steps);
        EXPECT_EQ(painted.count({from.x, from.y}), 1u);
        EXPECT_EQ(painted.count({to.x, to.y}), 0u);
        // Each pixel touches another, and all stay within the box of the two points.
        for (const auto& [x, y] : painted) {
            EXPECT_GE(x, std::min(from.x, to.x));
            EXPECT_LE(x, std::max(from.x, to.x));
            EXPECT_GE(y, std::min(from.y, to.y));
            EXPECT_LE(y, std::max(from.y, to.y));
            bool touches = false;
            for (int32_t ny = y - 1; ny <= y + 1; ++ny) {
                for (int32_t nx = x - 1; nx <= x + 1; ++nx) {
                    // Any of the eight surrounding pixels counts as touching, diagonals included;
                    // the pixel itself is skipped.
                    touches |= (nx != x || ny != y) && painted.count({nx, ny}) > 0;
                }
            }
            EXPECT_TRUE(touches || painted.size() == 1) << x << "," << y;
        }
        // Starts inside out, with left and top at the far edges and right and bottom at 0, so the
        // first pixel sets all four sides. Right and bottom are exclusive, hence the + 1.
        Rect box{700, 200, 0, 0};
        for (const auto& [x, y] : painted) {
            box = Rect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
        }
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0], box);
    }
}

TEST_F(Drawing, ASlantedLineRoundsToTheNearestPixelOfTheIdealLine) {
    // The offsets 0.4, 0.8, 1.2 and 1.6 round to 0, 1, 1 and 2, giving y 10, 11, 11 and 12 after
    // the start. The second line does the same with x falling: 29.6, 29.2, 28.8 and 28.4 become
    // 30, 29, 29 and 28.
    Line({10, 10}, {15, 12});  // y = 10 + 0.4 i
    Line({30, 10}, {28, 15});  // x = 30 - 0.4 i
    EXPECT_EQ(Painted(surface), (Pixels{{10, 10},
                                        {11, 10},
                                        {12, 11},
                                        {13, 11},
                                        {14, 12},
                                        {30, 10},
                                        {30, 11},
                                        {29, 12},
                                        {29, 13},
                                        {28, 14}}));
}

// A line whose x and y extents are equal, in each of the four diagonal directions.
TEST(DrawingDiagonals, PaintOnePixelPerStepFromTheStartAndReportTheirBox) {
    struct Case {
        Point to;
        Pixels pixels;
        Rect box;
    };
    // All four lines start at (10, 10) and take three steps. Towards (7, 13) the x values are 10,
    // 9 and 8, so the box runs from left 8 to an exclusive right of 11.
    const Case cases[] = {
        {{13, 13}, {{10, 10}, {11, 11}, {12, 12}}, {10, 10, 13, 13}},
        {{7, 13}, {{10, 10}, {9, 11}, {8, 12}}, {8, 10, 11, 13}},
        {{7, 7}, {{10, 10}, {9, 9}, {8, 8}}, {8, 8, 11, 11}},
        {{13, 7}, {{10, 10}, {11, 9}, {12, 8}}, {10, 8, 13, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.to.x << "," << c.to.y);
        Surface s(20, 20, kWhite);
        std::vector<Rect> reported;
        s.SetChangeListener([&](const Rect& r) { reported.push_back(r); });
        DrawingContext line(s, Point{0, 0});
        line.MoveTo(10, 10);
        line.LineTo(c.to.x, c.to.y);
        EXPECT_EQ(Painted(s), c.pixels);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0], c.box);
    }
}

TEST(DrawingDiagonals, CrossingTheSurfaceTheyPaintOnlyItsDiagonal) {
    const std::pair<Point, Point> lines[] = {
        {{-3, -3}, {12, 12}}, {{12, 12}, {-3, -3}}, {{12, -3}, {-3, 12}}, {{-3, 12}, {12, -3}}};
    for (const auto& [from, to] : lines) {
        SCOPED_TRACE(testing::Message()
                     << from.x << "," << from.y << " to " << to.x << "," << to.y);
        Surface s(10, 10, kWhite);
        DrawingContext line(s, Point{0, 0});
        line.MoveTo(from.x, from.y);
        line.LineTo(to.x, to.y);
        // When x and y change with the same sign, the line runs through pixels with x equal to y;
        // otherwise x + y is 9 along it, so the expected y is 9 - x. Both end points lie off the
        // surface, so the missing end pixel does not show.
        const bool falling = (to.x - from.x) * (to.y - from.y) > 0;
        Pixels expected;
        for (int32_t x = 0; x < 10; ++x) {
            expected.insert({x, falling ? x : 9 - x});
        }
        EXPECT_EQ(Painted(s), expected);
    }
}

// Where the ideal line passes halfway between two pixels, the one farther from the start is
// painted, so a line and its reverse differ there.
TEST_F(Drawing, HalfwayBetweenTwoPixelsTheOneFartherFromTheStartIsPainted) {
    // From (10, 10) to (14, 12) the ideal y after one step is 10.5, and 11 is painted, away from
    // the start. The reversed shape from (34, 12) has 11.5 after one step and also paints 11,
    // again the farther one.
    const std::pair<Point, Point> lines[] = {
        {{10, 10}, {14, 12}},
        {{34, 12}, {30, 10}},
        {{50, 10}, {52, 14}},
        {{72, 14}, {70, 10}},
    };
    for (const auto& [from, to] : lines) {
        Line(from, to);
    }
    EXPECT_EQ(Painted(surface), (Pixels{{10, 10},
                                        {11, 11},
                                        {12, 11},
                                        {13, 12},
                                        {34, 12},
                                        {33, 11},
                                        {32, 11},
                                        {31, 10},
                                        {50, 10},
                                        {51, 11},
                                        {51, 12},
                                        {52, 13},
                                        {72, 14},
                                        {71, 13},
                                        {71, 12},
                                        {70, 11}}));
}

TEST_F(Drawing, TheChangeListenerIsToldTheBoxOfThePaintedPixels) {
    Line({10, 20}, {30, 20});
    Line({5, 60}, {5, 50});
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], (Rect{10, 20, 30, 21}));
    // The line runs up from 60 to 50, so it covers y 51 to 60; the box is still given with top
    // below bottom in value, 51 to an exclusive 61.
    EXPECT_EQ(changes[1], (Rect{5, 51, 6, 61}));
}

TEST_F(Drawing, TheOriginOffsetsEveryCoordinate) {
    DrawingContext panel(surface, Point{123, 8});
    panel.MoveTo(0, 0);
    panel.LineTo(3, 0);
    // The origin is added to both coordinates, so (500, -2) lands on (623, 6). A negative
    // coordinate is fine as long as the sum is on the surface, and CurrentPosition stays free of
    // the origin.
    panel.MoveTo(500, -2);
    panel.LineTo(500, 0);
    EXPECT_EQ(panel.CurrentPosition(), (Point{500, 0}));
    Pixels expected = Row(8, 123, 126);
    expected.insert({623, 6});
    expected.insert({623, 7});
    EXPECT_EQ(Painted(surface), expected);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], (Rect{123, 8, 126, 9}));
}

TEST_F(Drawing, SelectPenReturnsThePreviousPenAndLinesTakeItsColour) {
    // SelectPen hands back the pen it replaces, and the first call shows that a new context starts
    // with the black one. Lines already painted keep their colour when the pen changes.
    EXPECT_EQ(dc.SelectPen(kBluePen), kBlackPen);
    Line({0, 0}, {2, 0});
    EXPECT_EQ(dc.SelectPen(Pen{0x000000FF}), kBluePen);
    Line({0, 1}, {2, 1});
    EXPECT_EQ(dc.SelectPen(kBlackPen), (Pen{0x000000FF}));
    Line({0, 2}, {2, 2});
    EXPECT_EQ(surface.Pixel(1, 0), kBlue);
    EXPECT_EQ(surface.Pixel(1, 1), (Rgb{255, 0, 0}));
    EXPECT_EQ(surface.Pixel(1, 2), (Rgb{0, 0, 0}));
}

TEST(DrawingClip, ALineCrossingTheEdgesPaintsOnlyItsPixelsOnTheSurface) {
    // The same lines on a surface large enough for all of them, shifted by (50, 50).
    const std::pair<Point, Point> lines[] = {
        {{-5, 3}, {15, 3}},  {{4, -20}, {4, 30}}, {{-3, -3}, {14, 14}},
        {{12, -4}, {-7, 9}}, {{-30, 2}, {40, 7}}, {{9, 9}, {20, 20}},
    };
    for (const auto& [from, to] : lines) {
        SCOPED_TRACE(testing::Message()
                     << from.x << "," << from.y << " to " << to.x << "," << to.y);
        Surface small(10, 10, kWhite);
        std::vector<Rect> reported;
        small.SetChangeListener([&](const Rect& r) { reported.push_back(r); });
        DrawingContext clipped(small, Point{0, 0});
        clipped.MoveTo(from.x, from.y);
        clipped.LineTo(to.x, to.y);

        // With the origin at (50, 50) these lines fit entirely on 110 by 110 pixels, so nothing is
        // clipped here. Cutting out the square from 50 to 59 gives what the small surface must
        // show, which fails if clipping moves the start of a slanted line and so changes its
        // rounding.
        Surface large(110, 110, kWhite);
        DrawingContext whole(large, Point{50, 50});
        whole.MoveTo(from.x, from.y);
        whole.LineTo(to.x, to.y);

        Pixels expected;
        for (const auto& [x, y] : Painted(large)) {
            if (x >= 50 && x < 60 && y >= 50 && y < 60) {
                expected.insert({x - 50, y - 50});
            }
        }
        EXPECT_EQ(Painted(small), expected);
        // Guards the table itself: a line that missed the small surface would compare two empty
        // sets and prove nothing.
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_GE(reported[0].left, 0);
        EXPECT_GE(reported[0].top, 0);
        EXPECT_LE(reported[0].right, 10);
        EXPECT_LE(reported[0].bottom, 10);
    }
}

TEST(DrawingClip, LinesOffTheSurfaceOrFarOutsidePaintNothingAndNeverWrap) {
    Surface s(10, 10, kWhite);
    std::vector<Rect> reported;
    s.SetChangeListener([&](const Rect& r) { reported.push_back(r); });
    DrawingContext dc(s, Point{0, 0});
    // Row -1 and column 10 lie just outside a surface whose coordinates run from 0 to 9. Nothing
    // is painted, and no empty box is reported either.
    dc.MoveTo(-5, -1);
    dc.LineTo(20, -1);
    dc.MoveTo(10, 0);
    dc.LineTo(10, 10);
    EXPECT_TRUE(Painted(s).empty());
    EXPECT_TRUE(reported.empty());

    // The length of 4000000000 does not fit in 32 bits, whose signed limit is 2147483647. The row
    // and the diagonal must still come out exact where they cross the surface.
    dc.MoveTo(-2000000000, 4);
    dc.LineTo(2000000000, 4);
    dc.MoveTo(-2000000000, -2000000000);
    dc.LineTo(2000000000, 2000000000);
    Pixels expected = Row(4, 0, 10);
    for (int32_t i = 0; i < 10; ++i) {
        expected.insert({i, i});
    }
    EXPECT_EQ(Painted(s), expected);
}

// A surface of its own, painted only by the line rule, beside the surface LineTo paints.
struct RuleAndLineTo {
    // The initialisers follow the order of declaration: byLineTo has to exist before dc, which
    // draws on it. The listeners capture this, so they are tied to the address of this object.
    RuleAndLineTo(int32_t width, int32_t height, Point origin)
        : byRule(width, height, kWhite),
          byLineTo(width, height, kWhite),
          dc(byLineTo, origin),
          origin(origin) {
        byRule.SetChangeListener([this](const Rect& r) { ruleBoxes.push_back(r); });
        byLineTo.SetChangeListener([this](const Rect& r) { lineToBoxes.push_back(r); });
    }

    // The line from from to to on both surfaces, in a colour of its own.
    void Line(Point from, Point to, uint32_t colorref) {
        // Coordinates are widened to 64 bits before adding or subtracting, because the random test
        // uses the full 32-bit range: INT32_MAX minus INT32_MIN is 4294967295. The rule takes a
        // start on the surface and an extent, so the origin goes into the start alone.
        PaintLineByRule(byRule, int64_t{origin.x} + from.x, int64_t{origin.y} + from.y,
                        int64_t{to.x} - from.x, int64_t{to.y} - from.y, RgbFromColorref(colorref));
        dc.SelectPen(Pen{colorref});
        dc.MoveTo(from.x, from.y);
        dc.LineTo(to.x, to.y);
    }

    bool Same() const {
        // Three bytes per pixel. Both surfaces and both box lists build up over all lines drawn so
        // far, so the reports must agree in number and order as well as in content.
        const size_t bytes = static_cast<size_t>(byRule.Width()) * byRule.Height() * 3;
        return std::equal(byRule.Data(), byRule.Data() + bytes, byLineTo.Data()) &&
               ruleBoxes == lineToBoxes;
    }

    Surface byRule;
    Surface byLineTo;
    DrawingContext dc;
    Point origin;
    std::vector<Rect> ruleBoxes;
    std::vector<Rect> lineToBoxes;
};

// Every horizontal and vertical line between points in and around a small surface, both ways,
// zero-length ones included, from two origins.
TEST(DrawingStraightLines, PaintWhatTheLineRulePaintsAtEveryStartAndEnd) {
    for (const Point origin : {Point{0, 0}, Point{-3, 2}}) {
        RuleAndLineTo both(7, 5, origin);
        // A new colour for each line makes a difference visible even where earlier lines already
        // painted the same pixels.
        uint32_t colour = 1;
        for (int32_t y = -3; y < 9; ++y) {
            for (int32_t x = -3; x < 11; ++x) {
                for (int32_t to = -3; to < 11; ++to) {
                    both.Line({x, y}, {to, y}, colour++);
                    // The same numbers with x and y exchanged give the vertical line. Whenever to
                    // equals x, both lines have zero length.
                    both.Line({y, x}, {y, to}, colour++);
                    ASSERT_TRUE(both.Same()) << "from " << x << "," << y << " to " << to;
                }
            }
        }
        // Ensures that a good part of the 4704 lines drawn per origin really reached the surface,
        // since two empty lists would also agree.
        EXPECT_GT(both.lineToBoxes.size(), 1000u);
    }
}

// Random lines of every direction on a panel-sized surface, many of them straight, some far
// outside it or near the ends of the coordinates.
TEST(DrawingStraightLines, PaintWhatTheLineRulePaintsOverManyRandomLines) {
    // A fixed seed repeats the same lines on each run with the same standard library, so a
    // reported line number can be found again.
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int32_t> nearby(-40, 680);
    std::uniform_int_distribution<int32_t> anywhere(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<int> kind(0, 9);
    RuleAndLineTo both(640, 160, Point{7, -5});
    for (uint32_t line = 0; line < 20000; ++line) {
        const int k = kind(random);
        // Kind 9 draws from the whole 32-bit range, the others from near the surface. The braces
        // of Point evaluate left to right, so x is drawn before y and the sequence is well
        // defined.
        const auto coordinate = [&] { return k == 9 ? anywhere(random) : nearby(random); };
        const Point from{coordinate(), coordinate()};
        Point to{coordinate(), coordinate()};
        // Kinds 0 to 3 become horizontal and 4 to 7 vertical, about eight lines in ten; 8 and 9
        // keep whatever direction they drew.
        if (k < 4) {
            to.y = from.y;
        } else if (k < 8) {
            to.x = from.x;
        }
        // The product wraps in unsigned arithmetic. As the factor is odd, no two of the 20000
        // lines get the same colour, even in the low 24 bits.
        both.Line(from, to, line * 2654435761u);
        ASSERT_TRUE(both.Same()) << "line " << line << ": " << from.x << "," << from.y << " to "
                                 << to.x << "," << to.y;
    }
}

TEST(SurfacePixels, OutsidePixelsReadAsBackgroundAndFillsAreClippedAndReported) {
    Surface s(4, 3, Rgb{1, 2, 3});
    std::vector<Rect> reported;
    s.SetChangeListener([&](const Rect& r) { reported.push_back(r); });
    s.SetPixel(-1, 0, kBlue);
    s.SetPixel(4, 0, kBlue);
    s.SetPixel(0, 3, kBlue);
    // Clipped to 4 by 3 pixels, this becomes columns 2 to 3 and rows 0 to 1, the box reported. The
    // fill after it starts at column 5, past the right edge, so like the three outside SetPixel
    // calls it reports nothing.
    s.Fill(Rect{2, -5, 9, 2}, kBlue);
    s.Fill(Rect{5, 0, 9, 2}, kWhite);

    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], (Rect{2, 0, 4, 2}));
    EXPECT_EQ(s.Pixel(-1, 0), (Rgb{1, 2, 3}));
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            const bool filled = x >= 2 && y < 2;
            EXPECT_EQ(s.Pixel(x, y), filled ? kBlue : (Rgb{1, 2, 3})) << x << "," << y;
        }
    }
    // Rows of width * 3 bytes, red first.
    EXPECT_EQ(s.Data()[0], 1);
    // Row 1, column 2 is pixel 6, whose bytes begin at 18; adding 2 gives its blue byte, 255 from
    // the fill.
    EXPECT_EQ(s.Data()[(1 * 4 + 2) * 3 + 2], 255);
}

}  // namespace
}  // namespace platform
