// The base of every object that the device library and plug-ins exchange with the host: reference
// counting, interface queries by 16-byte identifier and the status codes. FUnknown carries its
// published identifier; the device library's interfaces keep this system's own.
#pragma once

#include "platform/tolvarine/Vst3Ids.h"

#include <cstdint>
#include <cstring>

namespace Tolvarine
{
using tresult = int32_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;

// Status results: 0 success, 1 failure or a negative answer, 2 a bad argument, 3 not built, -1 the
// interface is not offered.
enum : tresult
{
  kResultOk = 0,
  kResultTrue = 0,
  kResultFalse = 1,
  kInvalidArgument = 2,
  kNotImplemented = 3,
  kNoInterface = -1
};

// An interface or class identifier: 16 bytes, compared byte for byte and kept in storage order
// (no swapping of the first groups). It stays a literal type, without virtual members, so that every
// interface's iid is a compile-time constant; only its 16 bytes cross a module boundary.
using TUID = uint8_t[16];

struct FUID
{
  uint8_t data[16];

  constexpr FUID() : data{} {}
  // l1 in bytes 0 to 3 ... l4 in bytes 12 to 15, each most significant byte first.
  constexpr FUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
      : data{static_cast<uint8_t>(l1 >> 24), static_cast<uint8_t>(l1 >> 16), static_cast<uint8_t>(l1 >> 8),
             static_cast<uint8_t>(l1),       static_cast<uint8_t>(l2 >> 24), static_cast<uint8_t>(l2 >> 16),
             static_cast<uint8_t>(l2 >> 8),  static_cast<uint8_t>(l2),       static_cast<uint8_t>(l3 >> 24),
             static_cast<uint8_t>(l3 >> 16), static_cast<uint8_t>(l3 >> 8),  static_cast<uint8_t>(l3),
             static_cast<uint8_t>(l4 >> 24), static_cast<uint8_t>(l4 >> 16), static_cast<uint8_t>(l4 >> 8),
             static_cast<uint8_t>(l4)}
  {
  }

  bool operator==(FUID const& other) const { return std::memcmp(data, other.data, 16) == 0; }
  bool operator!=(FUID const& other) const { return !(*this == other); }
  bool Equals(uint8_t const* other) const { return other && std::memcmp(data, other, 16) == 0; }

  // Fills the bytes from a new system UUID; false when the system gives none.
  bool generate();
  bool isValid() const;
  void fromTUID(TUID const uid);
  void toTUID(TUID uid) const;
  uint32 getLong1() const { return getLong(0); }
  uint32 getLong2() const { return getLong(4); }
  uint32 getLong3() const { return getLong(8); }
  uint32 getLong4() const { return getLong(12); }
  void to4Int(uint32& l1, uint32& l2, uint32& l3, uint32& l4) const;
  // 32 upper-case hexadecimal digits and a zero; the buffer holds at least 33 characters.
  void toString(char* string) const;
  // Exactly 32 hexadecimal digits (either case); anything else answers false and changes nothing.
  bool fromString(char const* string);
  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; the buffer holds at least 39 characters.
  void toRegistryString(char* string) const;

  static FUID FromBytes(uint8_t const* bytes)
  {
    FUID id;
    if (bytes)
      id.fromTUID(bytes);
    return id;
  }

private:
  uint32 getLong(int at) const
  {
    return static_cast<uint32>(data[at]) << 24 | static_cast<uint32>(data[at + 1]) << 16 |
           static_cast<uint32>(data[at + 2]) << 8 | static_cast<uint32>(data[at + 3]);
  }
};

// Four 32-bit words, most significant byte first.
constexpr FUID MakeFuid(uint32 a, uint32 b, uint32 c, uint32 d)
{
  return FUID(a, b, c, d);
}
constexpr FUID MakeFuid(Vst3Ids::TWords w)
{
  return FUID(w.l1, w.l2, w.l3, w.l4);
}

// Adds delta with a full memory barrier and answers the new value.
int32 AtomicAdd32(int32& value, int32 delta);

// Every interface starts with these three operations. queryInterface adds a reference to what it
// answers; release deletes the object when the last reference goes (for counted objects).
class FUnknown
{
public:
  virtual tresult queryInterface(TUID const iid, void** object) = 0;
  virtual uint32 addRef() = 0;
  virtual uint32 release() = 0;

  static constexpr FUID iid = MakeFuid(Vst3Ids::kFUnknown);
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
