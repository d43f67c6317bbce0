/*
 * Checks how long a program folder lives: one named by the caller outlives its ProgramFolder
 * object with the files in it, while one made for std::nullopt disappears with its object, content
 * included.
 */
#include "tools/drive/program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(ProgramFolderTest, AGivenFolderStaysAndATemporaryOneGoesWithItsContent) {
    std::string temporary;
    {
        ProgramFolder outer(std::nullopt);
        temporary = outer.Path();
        ASSERT_EQ(temporary.back(), '/');
        {
            ProgramFolder given(temporary + "given/inner");
            EXPECT_EQ(given.Path(), temporary + "given/inner/");
            std::ofstream(given.Path() + "file") << "x";
        }
        EXPECT_TRUE(std::filesystem::exists(temporary + "given/inner/file"));
    }
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

}  // namespace
