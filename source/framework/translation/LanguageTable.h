// The languages a translator knows by index: English name, the code that detection matches and the
// code tables use. The two codes differ only for Chinese.
#pragma once

#include "platform/tolvarine/SdkString.h"

namespace Tolvarine
{
struct LanguageRow
{
  char16 const* name;
  char8 const* detectionCode;
  char8 const* code;
};

constexpr int32 kLanguageCount = 50;

// Row 0 is English, the language of the keys.
LanguageRow const* LanguageRows();
} // namespace Tolvarine
