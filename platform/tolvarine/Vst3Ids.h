// The published identifiers of the SDK base's interfaces, as the four words of an FUID (bytes in
// storage order, most significant byte of each word first). Plug-ins built elsewhere ask for these.
#pragma once

#include <cstdint>

namespace Tolvarine
{
namespace Vst3Ids
{
struct TWords
{
  uint32_t l1, l2, l3, l4;
};

constexpr TWords kFUnknown{0x00000000, 0x00000000, 0xC0000000, 0x00000046};
constexpr TWords kIDependent{0xF52B7AAE, 0xDE72416D, 0x8AF18ACE, 0x9DD7BD5E};
constexpr TWords kIUpdateHandler{0xF5246D56, 0x86544D60, 0xB026AFB5, 0x7B697B37};
constexpr TWords kIUpdateManager{0x030B780C, 0xD6E6418D, 0x8CE00BC2, 0x09C834D4};
constexpr TWords kIStringResult{0x550798BC, 0x872049DB, 0x84920A15, 0x3B50B7A8};
constexpr TWords kIString{0xF99DB7A3, 0x0FC14821, 0x800B0CF9, 0x8E348EDF};
} // namespace Vst3Ids
} // namespace Tolvarine
