/*
 * Checks that Windows-1252 bytes survive the trip to UTF-8 and back, and that text without such a
 * form is refused whole.
 */
#include "editor/windows1252.h"

#include <gtest/gtest.h>

namespace zorbic {
namespace {

TEST(Windows1252Test, EveryByteRoundTripsThroughUtf8) {
  for (int byte = 1; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const std::string one(1, static_cast<char>(byte));
    const std::string utf8 = Windows1252ToUtf8(one);
    EXPECT_TRUE(IsUtf8(utf8));
    EXPECT_EQ(Utf8ToWindows1252(utf8), one);
    // A lone byte from 0x80 up is not valid UTF-8, so AsUtf8 converts it to several bytes; ASCII
    // stays one.
    EXPECT_EQ(AsUtf8(one).size() > 1, byte >= 0x80);
  }
  EXPECT_EQ(Windows1252ToUtf8("\x80\x99\xE9\x81"), "\u20AC\u2122\u00E9\u0081");
}

TEST(Windows1252Test, WhatHasNoFormIsRefused) {
  const std::string kNone[] = {
      "\u041C\u0438\u0440",  // Cyrillic
      "a\U0001F600",         // outside the basic plane
      "caf\xE9",             // not UTF-8 at all
      "\xC3",                // cut short
      "\xC0\xA9",            // overlong
      "\xED\xA0\x80",        // a surrogate
  };
  for (const std::string& text : kNone) {
    SCOPED_TRACE(text);
    // One bad character refuses everything, even the "a" before it.
    EXPECT_EQ(Utf8ToWindows1252(text), std::nullopt);
  }
  EXPECT_FALSE(IsUtf8("caf\xE9"));
  EXPECT_EQ(AsUtf8("caf\xE9"), "caf\u00E9");
  EXPECT_EQ(AsUtf8("caf\u00E9"), "caf\u00E9");
}

}  // namespace
}  // namespace zorbic
