// The case flag of a regular expression as it stores it, for the tests that check it survives a copy,
// an archive or an attribute round trip.
#pragma once

#include "source/framework/files/FMemoryStream.h"
#include "source/framework/objects/CmRegularExpression.h"

#include <gtest/gtest.h>

namespace Tolvarine
{
// A 16-bit boolean after the text.
inline bool StoredCaseFlag(CmRegularExpression const& expression)
{
  FMemoryStream stream;
  EXPECT_TRUE(expression.WriteData(&stream));
  if (stream.size() < 2)
    return false;
  return (stream.data()[stream.size() - 1] | stream.data()[stream.size() - 2]) != 0;
}
} // namespace Tolvarine
