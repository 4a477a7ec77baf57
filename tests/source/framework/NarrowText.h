// A framework text as UTF-8, for comparing and printing in the framework tests.
#pragma once

#include "platform/tolvarine/SdkString.h"

#include <string>

namespace Tolvarine
{
inline std::string Narrow(String text)
{
  text.toMultiByte(kCP_Utf8);
  return text.text8() ? text.text8() : "";
}
} // namespace Tolvarine
