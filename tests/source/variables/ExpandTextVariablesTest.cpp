// Expansion for a set without document leaves every text as typed, byte for byte.
#include "source/variables/ExpandTextVariables.h"
#include "source/variables/TContextualVariableSet.h"
#include "source/variables/TTextVariableSet.h"

#include <gtest/gtest.h>

#include <string>

TEST(ExpandTextVariables, TextsComeBackAsTyped)
{
  TContextualVariableSet const set(0, GetTextVariableSet(), nullptr, nullptr, TFileName::null);
  std::string const texts[] = {
      "",
      "Plain title",
      "@name@ and %1",
      "100% sure",
      "Caf\xc3\xa9 @Date@ \xe2\x82\xac",
      "Broken \xff\xfe @name@", // not UTF-8: no replacement characters
  };
  for (std::string const& text : texts)
  {
    SCOPED_TRACE(text);
    TString<char> const expanded = ExpandTextVariables(set, TString<char>(text.c_str()));
    EXPECT_EQ(std::string(expanded.c_str(), expanded.GetLength()), text);
  }
}
