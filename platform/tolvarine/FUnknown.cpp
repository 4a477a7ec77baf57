/*
 * Converts 16-byte identifiers to and from raw bytes, 32-bit words and hexadecimal text, makes new
 * ones from system UUIDs, and adds to integers atomically. Both text forms go through one digit
 * writer that moves the caller's position along, while parsing goes through one digit reader. The
 * conversions keep no state outside the identifier itself.
 */
#include "platform/tolvarine/FUnknown.h"

#include <uuid/uuid.h>

namespace Tolvarine
{
namespace
{
int HexDigit(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Leaves out behind the last digit, so that callers can append separators or the terminator there.
// No zero is written here.
void PutHex(uint8_t const* bytes, int count, char*& out)
{
  static char const digits[] = "0123456789ABCDEF";
  for (int i = 0; i < count; ++i)
  {
    *out++ = digits[bytes[i] >> 4];
    *out++ = digits[bytes[i] & 15];
  }
}
} // namespace

bool FUID::generate()
{
  uuid_t uuid;
  uuid_generate(uuid);
  static_assert(sizeof(uuid_t) == sizeof(data), "a system UUID is 16 bytes");
  std::memcpy(data, uuid, sizeof(data));
  return isValid();
}

// Only the identifier with all 16 bytes zero, as the default constructor makes it, is invalid.
bool FUID::isValid() const
{
  for (uint8_t byte : data)
    if (byte)
      return true;
  return false;
}

void FUID::fromTUID(TUID const uid)
{
  std::memcpy(data, uid, sizeof(data));
}

void FUID::toTUID(TUID uid) const
{
  std::memcpy(uid, data, sizeof(data));
}

void FUID::to4Int(uint32& l1, uint32& l2, uint32& l3, uint32& l4) const
{
  l1 = getLong1();
  l2 = getLong2();
  l3 = getLong3();
  l4 = getLong4();
}

void FUID::toString(char* string) const
{
  if (!string)
    return;
  PutHex(data, 16, string);
  *string = 0;
}

bool FUID::fromString(char const* string)
{
  if (!string || std::strlen(string) != 32)
    return false;
  // Read everything first: a class id half made of garbage must not replace a good one.
  uint8_t bytes[16];
  for (int i = 0; i < 16; ++i)
  {
    int const high = HexDigit(string[2 * i]);
    int const low = HexDigit(string[2 * i + 1]);
    if (high < 0 || low < 0)
      return false;
    // The first digit of a pair is the upper half: "4F" gives 4 * 16 + 15 = 79.
    bytes[i] = static_cast<uint8_t>(high << 4 | low);
  }
  std::memcpy(data, bytes, sizeof(data));
  return true;
}

void FUID::toRegistryString(char* string) const
{
  if (!string)
    return;
  *string++ = '{';
  PutHex(data, 4, string);
  *string++ = '-';
  PutHex(data + 4, 2, string);
  *string++ = '-';
  PutHex(data + 6, 2, string);
  *string++ = '-';
  PutHex(data + 8, 2, string);
  *string++ = '-';
  PutHex(data + 10, 6, string);
  *string++ = '}';
  *string = 0;
}

int32 AtomicAdd32(int32& value, int32 delta)
{
  // The new value is answered, not the old one, so a caller that takes away the last count sees 0.
  return __atomic_add_fetch(&value, delta, __ATOMIC_SEQ_CST);
}
} // namespace Tolvarine
