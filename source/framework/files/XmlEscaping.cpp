#include "source/framework/files/XmlEscaping.h"

#include "source/framework/files/XmlEntities.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
char const* StandardName(uint8_t c)
{
  switch (c)
  {
  case '&':
    return "amp";
  case '<':
    return "lt";
  case '>':
    return "gt";
  case '"':
    return "quot";
  default:
    return nullptr;
  }
}
} // namespace

bool AppendXmlEscaped(Buffer& buffer, char8 const* text, bool standardOnly)
{
  if (!text)
    return false;
  char8 const* run = text;
  char8 const* p = text;
  for (; *p; ++p)
  {
    uint8_t const c = static_cast<uint8_t>(*p);
    char reference[12];
    char const* name = nullptr;
    if (standardOnly)
    {
      name = StandardName(c);
      if (!name)
        continue;
    }
    else if (XmlEntity const* entity = XmlEscapeEntry(c))
      name = entity->name;
    else if (c >= 0x80 || c < 0x20)
    {
      // Line ends and tabs would be normalised away in an attribute; other control bytes and 8-bit
      // bytes are not characters of an XML document at all.
      std::snprintf(reference, sizeof reference, "&#x%x;", c);
    }
    else
      continue;
    if (p > run)
      buffer.put(run, static_cast<uint32>(p - run));
    if (name)
    {
      buffer.put(static_cast<uint8_t>('&'));
      buffer.put(name);
      buffer.put(static_cast<uint8_t>(';'));
    }
    else
      buffer.put(reference);
    run = p + 1;
  }
  if (p > run)
    buffer.put(run, static_cast<uint32>(p - run));
  return true;
}

bool AppendXmlEscapedUtf8(Buffer& buffer, char16 const* text)
{
  if (!text)
    return false;
  if (!*text)
    return true;
  std::u16string escaped;
  char16 const* source = text;
  for (char16 const* p = text; *p; ++p)
    if (*p < 0x80 && StandardName(static_cast<uint8_t>(*p)))
    {
      escaped.clear();
      for (char16 const* q = text; *q; ++q)
      {
        char const* name = *q < 0x80 ? StandardName(static_cast<uint8_t>(*q)) : nullptr;
        if (!name)
        {
          escaped += *q;
          continue;
        }
        escaped += u'&';
        for (char const* n = name; *n; ++n)
          escaped += static_cast<char16>(*n);
        escaped += u';';
      }
      source = escaped.c_str();
      break;
    }
  size_t const units = std::char_traits<char16>::length(source);
  std::vector<char8> bytes(units * 3 + 1);
  int32 const written =
      ConstString::wideStringToMultiByte(bytes.data(), source, static_cast<int32>(units * 3), kCP_Utf8);
  if (written <= 1)
    return false;
  return buffer.put(bytes.data(), static_cast<uint32>(written - 1));
}
} // namespace Tolvarine
