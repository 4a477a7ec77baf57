/*
 * Checks that ReadTokens splits one NUL-terminated text at a separator, appends the pieces to the
 * given list and leaves the stream ready for the next text.
 */
#include "core/runtime/TMemoryStream.h"
#include "core/runtime/TVector.h"
#include "core/text/TString.h"

#include <gtest/gtest.h>

TEST(TInputMemoryStreamReadTokens, SplitsOneTextKeepingEmptyPieces)
{
  char const bytes[] = "a, b,,c\0next";
  // sizeof counts the literal's own NUL: 8 bytes for the first text, 5 for "next".
  TInputMemoryStream in(bytes, sizeof bytes, ELittleEndian);
  TVector<TString<char>> tokens;
  tokens.Append(TString<char>("before"));
  EXPECT_EQ(in.ReadTokens(tokens, ","), 4);
  ASSERT_EQ(tokens.GetCount(), 5);
  EXPECT_STREQ(tokens[0].c_str(), "before");
  EXPECT_STREQ(tokens[1].c_str(), "a");
  EXPECT_STREQ(tokens[2].c_str(), " b"); // not trimmed
  EXPECT_STREQ(tokens[3].c_str(), "");
  EXPECT_STREQ(tokens[4].c_str(), "c");
  // The stream stands after the text's NUL.
  EXPECT_EQ(in.GetCurrentPosition(), 8u);
  TVector<TString<char>> rest;
  EXPECT_EQ(in.ReadTokens(rest, ","), 1);
  EXPECT_STREQ(rest[0].c_str(), "next");
}
