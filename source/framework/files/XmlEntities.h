// The entity names the framework's XML reader decodes, each with its Mac OS Roman byte (the default)
// and its ISO-8859-1 byte, and the writer's escape table: a constant, there before anything runs,
// naming only the entities standard XML parsers know.
#pragma once

#include "platform/tolvarine/SdkString.h"

#include <cstring>

namespace Tolvarine
{
struct XmlEntity
{
  char const* name;
  uint8_t macRoman;
  uint8_t latin1;
  // Written by the escaping of attribute values.
  bool write;
};

constexpr int32 kXmlEntityCount = 130;
extern XmlEntity const kXmlEntities[kXmlEntityCount];

// The first entry named exactly so (case-sensitive), or null.
XmlEntity const* FindXmlEntity(char8 const* name, int32 length);

// Per byte value the entity the writer uses for it, or null: the entries with the write flag, that is
// exactly '"', '&', '<' and '>'. Built on first use from the constant table, never changed.
XmlEntity const* XmlEscapeEntry(uint8_t byte);
} // namespace Tolvarine
