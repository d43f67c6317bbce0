// From a time on the window's clock to the view of its frame, on plain values: the frame that a
// time names, the zoom-ins towards it or a click's frames, near the file's ends too, and the
// selection left around it or of the click's frames.

#include "zoom/time_zoom_path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

#include "app/start_arguments.h"
#include "zoom/view_arithmetic.h"

namespace {

TEST(TimeZoomPath, ATimeNamesTheFrameThatHoldsItsByteAt176480BytesASecond) {
    struct Case {
        double seconds;
        int32_t dataBytes;
        std::optional<int32_t> frame;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {0, 10584000, 0},
        // 2.525 x 176480 = 445612 exactly; 2525.733 x 176480 = 445741359.84.
        {2.525, 10584000, 445612},
        {2525.733, 10584000, std::nullopt},
        {2525.733, 635040000, 445741356},
        // 12.312 x 176480 = 2172821.76: truncated, then down to a whole frame.
        {12.312, 10584000, 2172820},
        // The bytes 0 to 3 are the first frame, 4 the second.
        {3.9999 / 176480, 10584000, 0},
        {4 / 176480.0, 10584000, 4},
        // The last frame of an hour, 635,039,996 to 635,039,999, and the end itself.
        {3598.368, 635040000, 635039984},
        {635039996 / 176480.0, 635040000, 635039996},
        {635040000 / 176480.0, 635040000, std::nullopt},
        {1e300, 635040000, std::nullopt},
        {-1 / 176480.0, 635040000, std::nullopt},
        {nan, 635040000, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameOffsetAt(c.seconds, c.dataBytes), c.frame)
            << c.seconds << " s of " << c.dataBytes << " bytes";
    }
}

// The view that a file of dataBytes shows once it is opened.
ViewOfData OpenedView(int32_t dataBytes) {
    return {dataBytes, 1.0, 0, ColumnStep(dataBytes, 1.0), 0};
}

// The whole road from the opened view: each zoom-in made, none rolled back, each view showing
// the target; the view it ends at.
ViewOfData Travel(int32_t dataBytes, int32_t target, const std::vector<ColumnSpan>& path) {
    ViewOfData view = OpenedView(dataBytes);
    for (const ColumnSpan& columns : path) {
        EXPECT_GE(columns.start, 0);
        EXPECT_GT(columns.end, columns.start);
        EXPECT_LE(columns.end, 625);
        const std::optional<ViewOfData> next = ViewAfterZoomIn(view, columns);
        if (!next) {
            ADD_FAILURE() << "the zoom-in on " << columns.start << ".." << columns.end
                          << " is rolled back at level " << view.zoomLevel;
            return view;
        }
        view = *next;
        EXPECT_TRUE(Shows(view, target)) << "at level " << view.zoomLevel;
    }
    return view;
}

// Every length and place: the first frame, the middle, the last frame, the last frame that the
// opened view shows, and frames in the last bytes that no view of a fine step reaches, where the
// truncated steps of the zoomed views cover a little less than their selections.
TEST(TimeZoomPath, EachZoomInKeepsTheFrameInViewUpToFourFramesAColumnNearBothEndsToo) {
    struct Case {
        const char* what;
        int32_t dataBytes;
        int32_t target;
        int32_t zoomIns;    // made by the path
        int32_t finalStep;  // of the view it ends at
    };
    const Case cases[] = {
        {"a second, its first frame", 176400, 0, 3, 12},
        {"a second, its middle", 176400, 88200, 3, 12},
        // 625 columns of 280 bytes: the last 1400 bytes are in none.
        {"a second, the last frame it shows", 176400, 174996, 4, 4},
        {"a minute, its middle", 10584000, 5292000, 4, 4},
        {"a minute, the last frame it shows", 10584000, 10582496, 4, 16},
        {"an hour, its first frame", 635040000, 0, 4, 4},
        {"an hour, a frame in its middle", 635040000, 445539380, 4, 4},
        {"an hour, 1000 bytes before its end", 635040000, 635039000, 4, 4},
        {"an hour, 16 bytes before its end", 635040000, 635039984, 2, 65772},
        {"an hour, its last frame, which no zoom-in keeps", 635040000, 635039996, 0, 1016064},
        {"the longest file, the last frame it shows", 2147483600, 2147482496, 4, 8},
        {"57 ms, four frames a column already", 10000, 5000, 0, 16},
        {"71 ms, one zoom-in", 12500, 12496, 1, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ColumnSpan> path = ZoomPathTo(OpenedView(c.dataBytes), c.target);
        EXPECT_EQ(static_cast<int32_t>(path.size()), c.zoomIns);
        const ViewOfData end = Travel(c.dataBytes, c.target, path);
        EXPECT_EQ(end.columnStep, c.finalStep);
        EXPECT_TRUE(Shows(end, c.target));
    }
}

TEST(TimeZoomPath, AFrameThatTheOpenedViewLeavesOutHasNoPath) {
    // 2496 bytes past the hour: the opened view's 625 columns of 1,016,064 bytes end at the hour.
    const ViewOfData opened = OpenedView(635042496);
    ASSERT_EQ(opened.columnStep, 1016064);
    EXPECT_TRUE(ZoomPathTo(opened, 635039996).size() == 4);
    EXPECT_FALSE(Shows(opened, 635040000));
    EXPECT_TRUE(ZoomPathTo(opened, 635040000).empty());
    // Too short for one frame a column: nothing is shown.
    EXPECT_TRUE(ZoomPathTo(OpenedView(2496), 0).empty());
}

// A time rounded to the millisecond, as the list of tavrin-clicks shows it, lies up to 88.24
// bytes from the click's first frame: the selection holds the longest click from each of them.
TEST(TimeZoomPath, TheSelectionHoldsTheLongestClickFromItsTimeInTheList) {
    for (const int32_t columnStep : {4, 8, 12, 16}) {
        // Every phase of the rounding: 45 ms of first frames, a millisecond being 44.12 frames.
        for (int32_t firstFrame = 445539380; firstFrame < 445539380 + 4 * 2000; firstFrame += 4) {
            char listed[32];
            std::snprintf(listed, sizeof listed, "%.3f", firstFrame * (1 / 176480.0));
            const std::optional<int32_t> target = FrameOffsetAt(*ParseSeconds(listed), 635040000);
            ASSERT_TRUE(target);
            // A view with the target in its middle.
            const ViewOfData view{635040000, 0.0, *target - 300 * columnStep, columnStep, 4};
            const ColumnSpan columns = SelectionAroundFrame(view, *target);
            const int64_t from = int64_t{view.viewStart} + int64_t{columns.start} * columnStep;
            const int64_t to = int64_t{view.viewStart} + int64_t{columns.end} * columnStep;
            ASSERT_LE(from, firstFrame) << columnStep << " bytes a column, listed " << listed;
            ASSERT_GE(to, firstFrame + 66 * 4)
                << columnStep << " bytes a column, listed " << listed;
            // Well within what the repair takes: three times the selection in 16384 bytes.
            ASSERT_LE(3 * (to - from), 16384);
        }
    }
}

// A click's frames from its first: every view on the way shows them all, and the selection is
// the columns from the one that shows the first frame to the one that shows the last, exactly
// the frames at one frame a column, which the views reach for up to 500 frames.
TEST(TimeZoomPath, TheFramesOfAClickStayInViewWholeAndAreSelectedInTheLeastColumns) {
    struct Case {
        const char* what;
        int32_t dataBytes;
        int32_t first;
        int32_t frames;
        int32_t zoomIns;
        int32_t finalStep;
    };
    const Case cases[] = {
        {"a second, one frame, its first", 176400, 0, 1, 4, 4},
        {"a second, one frame, the last it shows", 176400, 174996, 1, 4, 4},
        {"a minute, 30 frames in its middle", 10584000, 5292000, 30, 4, 4},
        {"a minute, 500 frames, the most at one frame a column", 10584000, 5292000, 500, 4, 4},
        {"a minute, 501 frames", 10584000, 5292000, 501, 4, 8},
        {"a minute, 1365 frames, the most that the repair takes", 10584000, 5292000, 1365, 4, 12},
        {"a minute, 100 frames ending where its view ends", 10584000, 10582100, 100, 4, 4},
        {"an hour, 30 frames at its start", 635040000, 0, 30, 4, 4},
        {"an hour, 30 frames 1000 bytes before its end", 635040000, 635039000, 30, 4, 4},
        {"the longest file, 100 frames near its end", 2147483600, 2147481496, 100, 4, 8},
        {"57 ms, 30 frames", 10000, 5000, 30, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DataSpan frames{c.first, c.first + 4 * c.frames};
        const std::vector<ColumnSpan> path = ZoomPathOnto(OpenedView(c.dataBytes), frames);
        EXPECT_EQ(static_cast<int32_t>(path.size()), c.zoomIns);
        const ViewOfData end = Travel(c.dataBytes, frames.first, path);
        EXPECT_TRUE(Travel(c.dataBytes, frames.end - 4, path).columnStep == end.columnStep);
        EXPECT_EQ(end.columnStep, c.finalStep);
        const ColumnSpan columns = SelectionOfFrames(end, frames);
        const int64_t from = int64_t{end.viewStart} + int64_t{columns.start} * end.columnStep;
        const int64_t to = int64_t{end.viewStart} + int64_t{columns.end} * end.columnStep;
        EXPECT_LE(from, frames.first);
        EXPECT_GT(from + end.columnStep, frames.first);
        EXPECT_GE(to, frames.end);
        EXPECT_LT(to - end.columnStep, frames.end);
        // The frames take at most four fifths of the columns.
        EXPECT_LE(columns.end - columns.start, 500);
    }
}

TEST(TimeZoomPath, FramesThatTheOpenedViewDoesNotShowWholeHaveNoPathAndTheShownAreSelected) {
    // The minute's view shows up to 10,582,500: 200 frames from 10,582,000 run past it.
    const ViewOfData opened = OpenedView(10584000);
    const DataSpan frames{10582000, 10582800};
    EXPECT_TRUE(ZoomPathOnto(opened, frames).empty());
    const ColumnSpan columns = SelectionOfFrames(opened, frames);
    EXPECT_EQ(columns.start, 624);
    EXPECT_EQ(columns.end, 625);
    EXPECT_TRUE(ZoomPathOnto(opened, {10582000, 10582000}).empty());
}

TEST(TimeZoomPath, TheSelectionAroundAFrameStaysWithinTheColumns) {
    const ViewOfData view{635040000, 0.0, 1000000, 4, 4};
    struct Case {
        int32_t target;
        ColumnSpan columns;
    };
    const Case cases[] = {
        // Column 300: 22 columns before it, 88 after it.
        {1001200, {278, 389}},
        {1000000, {0, 89}},
        {1000008, {0, 91}},
        {1002496, {602, 625}},
    };
    for (const Case& c : cases) {
        const ColumnSpan columns = SelectionAroundFrame(view, c.target);
        EXPECT_EQ(columns.start, c.columns.start) << c.target;
        EXPECT_EQ(columns.end, c.columns.end) << c.target;
    }
}

}  // namespace
