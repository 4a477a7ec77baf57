// The base of every object that the device library and plug-ins exchange with the host: reference
// counting, interface queries by 16-byte identifier and the status codes. The identifiers are this
// system's own; both sides must be built from these headers.
#pragma once

#include <cstdint>
#include <cstring>

namespace Tolvarine
{
using tresult = int32_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;

// Status results: 0 success, 1 failure or a negative answer, -1 the interface is not offered.
enum : tresult
{
  kResultOk = 0,
  kResultTrue = 0,
  kResultFalse = 1,
  kNoInterface = -1
};

// An interface or class identifier: 16 bytes, compared byte for byte.
using TUID = uint8_t[16];

struct FUID
{
  uint8_t data[16];

  bool operator==(FUID const& other) const { return std::memcmp(data, other.data, 16) == 0; }
  bool operator!=(FUID const& other) const { return !(*this == other); }
  bool Equals(uint8_t const* other) const { return other && std::memcmp(data, other, 16) == 0; }
  // 32 upper-case hexadecimal digits; buffer holds at least 33 characters.
  void ToHex(char* buffer) const
  {
    static char const digits[] = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i)
    {
      buffer[2 * i] = digits[data[i] >> 4];
      buffer[2 * i + 1] = digits[data[i] & 15];
    }
    buffer[32] = 0;
  }
  static FUID FromBytes(uint8_t const* bytes)
  {
    FUID id{};
    if (bytes)
      std::memcpy(id.data, bytes, 16);
    return id;
  }
};

// Four 32-bit words, most significant byte first.
constexpr FUID MakeFuid(uint32 a, uint32 b, uint32 c, uint32 d)
{
  return FUID{{static_cast<uint8_t>(a >> 24), static_cast<uint8_t>(a >> 16), static_cast<uint8_t>(a >> 8),
               static_cast<uint8_t>(a), static_cast<uint8_t>(b >> 24), static_cast<uint8_t>(b >> 16),
               static_cast<uint8_t>(b >> 8), static_cast<uint8_t>(b), static_cast<uint8_t>(c >> 24),
               static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c),
               static_cast<uint8_t>(d >> 24), static_cast<uint8_t>(d >> 16), static_cast<uint8_t>(d >> 8),
               static_cast<uint8_t>(d)}};
}

// Every interface starts with these three operations. queryInterface adds a reference to what it
// answers; release deletes the object when the last reference goes (for counted objects).
class FUnknown
{
public:
  virtual tresult queryInterface(TUID const iid, void** object) = 0;
  virtual uint32 addRef() = 0;
  virtual uint32 release() = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65790A, 0x90000000, 0x00000001);
};

// The interface I of an object, with one reference added, or null.
template<class I> I* QueryInterface(FUnknown* object)
{
  void* result = nullptr;
  if (!object || object->queryInterface(I::iid.data, &result) != kResultOk)
    return nullptr;
  return static_cast<I*>(result);
}
} // namespace Tolvarine
