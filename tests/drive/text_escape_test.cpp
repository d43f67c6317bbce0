#include "tools/drive/text_escape.h"

#include <gtest/gtest.h>

namespace {

TEST(TextEscapeTest, QuotesBackslashesAndLineBreaksAreEscapedAndTheRestIsKept) {
    EXPECT_EQ(Quoted(""), "\"\"");
    EXPECT_EQ(Quoted("C:\\dir\\\"a b\".wav"), "\"C:\\\\dir\\\\\\\"a b\\\".wav\"");
    EXPECT_EQ(Quoted("再生 'x'"), "\"再生 'x'\"");
    // A refusal and the file it names, on one line; a backslash before an n stays itself.
    EXPECT_EQ(Quoted("開けません\na.wav：WAV\\n"), "\"開けません\\na.wav：WAV\\\\n\"");
}

}  // namespace
