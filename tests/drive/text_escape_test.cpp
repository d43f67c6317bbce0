#include "tools/drive/text_escape.h"

#include <gtest/gtest.h>

namespace {

TEST(TextEscapeTest, QuotesAndBackslashesAreEscapedAndTheRestIsKept) {
    EXPECT_EQ(Quoted(""), "\"\"");
    EXPECT_EQ(Quoted("C:\\dir\\\"a b\".wav"), "\"C:\\\\dir\\\\\\\"a b\\\".wav\"");
    EXPECT_EQ(Quoted("再生 'x'"), "\"再生 'x'\"");
}

}  // namespace
