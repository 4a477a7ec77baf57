// Runs one check for each code-unit width (char, char16_t) under a trace that names the width, so a
// failure says which form broke.
#pragma once

#include <gtest/gtest.h>

// Calls check with a value of each code-unit type: the body reads the width from decltype.
template<class F> void ForBothWidths(F const& check)
{
  {
    SCOPED_TRACE("8-bit");
    check(char());
  }
  {
    SCOPED_TRACE("UTF-16");
    check(char16_t());
  }
}
