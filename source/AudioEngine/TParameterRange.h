// What an editor needs to show one parameter. The caller fills in the defaults (the constructor's
// values); a block overwrites what it knows and leaves the record alone for an index it does not.
#pragma once

#include <cstdint>

struct TParameterRange
{
  enum EKind : int32_t
  {
    EInteger = 1,
    EReal = 2,
    EText = 3,
    EData = 4,
    // A real number shown through the block's own text.
    ERealWithText = 5,
    EDouble = 6,
    // A stepped choice shown through the block's own text.
    EChoiceWithText = 7
  };

  int32_t kind = EReal;
  double minimum = 0.0;
  double maximum = 1.0;
  double step = 1.0;
  char const* unit = "";
  // 1: editors show the value without offering to type one in.
  int32_t entryHint = 0;
  uint8_t flagA = 0;
  uint8_t flagB = 0;
};
