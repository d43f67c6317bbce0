/*
 * Checks which work folders outlive their object, using a given folder nested inside a temporary
 * one.
 */
#include "rig/work_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(WorkFolderTest, AGivenFolderStaysAndATemporaryOneGoesWithItsContent) {
    std::string temporary;
    {
        const WorkFolder outer;
        temporary = outer.Path();
        ASSERT_EQ(temporary.back(), '/');
        {
            // Neither level of this path exists beforehand, and it lacks the closing slash that
            // Path must add.
            const WorkFolder given(temporary + "given/inner");
            EXPECT_EQ(given.Path(), temporary + "given/inner/");
            std::ofstream(given.File("file")) << "x";
        }
        EXPECT_TRUE(std::filesystem::exists(temporary + "given/inner/file"));
    }
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

}  // namespace
