// Feeds outside bytes to the SDK base strings: widened from every code page and narrowed back, and as
// text to the number scanners, trim and the Unicode normalization forms. Nothing may crash or read past
// the text; a widening writes no more than the room it was given and answers the count it wrote.
// CI budget: 10000 runs
#include "platform/tolvarine/SdkString.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Tolvarine;

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

uint32 const kCodePages[] = {kCP_Default, kCP_MacRoman, kCP_ShiftJIS, kCP_ANSI,
                             kCP_MacCE,   kCP_Utf8,     kCP_US_ASCII, 7};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  std::string const bytes(reinterpret_cast<char const*>(data), size);
  std::string const text(bytes.c_str()); // up to the first zero, as the conversions read it
  for (uint32 codePage : kCodePages)
  {
    int32 const needed = ConstString::multiByteToWideString(nullptr, text.c_str(), 0, codePage);
    Check(needed >= 0);
    int32 const room = needed > 2 ? needed / 2 : 1;
    std::vector<char16> wide(size_t(room) + 1, 0xFFFF);
    int32 const written = ConstString::multiByteToWideString(wide.data(), text.c_str(), room, codePage);
    Check(written <= room + 1);
    Check(written == 0 || wide[size_t(written - 1)] == 0);
    int32 const most = ConstString::wideStringToMultiByte(nullptr, wide.data(), 0, codePage);
    std::vector<char8> narrow(size_t(most) + 1);
    int32 const back = ConstString::wideStringToMultiByte(narrow.data(), wide.data(), most, codePage);
    Check(back <= most + 1);

    String string(text.c_str());
    string.toWideString(codePage);
    string.toMultiByte(codePage);
  }

  String eight(bytes.data(), int32(bytes.size()), false);
  int64 value = 0;
  uint64 unsignedValue = 0;
  double real = 0;
  eight.scanInt64(value, 0, true);
  eight.scanUInt64(unsignedValue, 1, true);
  eight.scanFloat(real, 0, true);
  String trimmed(eight);
  trimmed.trim(String::CharGroup(size ? data[0] % 3 : 0));
  Check(trimmed.length() <= eight.length());

  String wide(text.c_str());
  wide.toWideString(kCP_Utf8);
  for (int form = 0; form < 4; ++form)
  {
    String normal(wide);
    normal.normalize(String::UnicodeNormalization(form));
    normal.trim(String::kNotAlpha);
    normal.scanFloat(real);
  }
  return 0;
}
