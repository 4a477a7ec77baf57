#include "source/framework/translation/TranslationXmlHandler.h"

#include <cstring>

namespace Tolvarine
{
namespace
{
char8 const* Attribute(char8 const** attributes, char8 const* name)
{
  for (int32 i = 0; attributes && attributes[i] && attributes[i + 1]; i += 2)
    if (std::strcmp(attributes[i], name) == 0)
      return attributes[i + 1];
  return nullptr;
}

// Expat hands out well-formed UTF-8; anything else still decodes, as U+FFFD, and never reads past
// the count. The result ends in a 16-bit terminator that the fill does not count. Written straight
// into the block: a table's load is mostly this.
void DecodeUtf8(uint8_t const* bytes, uint32 count, Buffer& wide)
{
  wide.setFillSize(0);
  wide.grow((count + 1) * uint32(sizeof(char16)));
  char16* out = wide.str16();
  if (!out || wide.getSize() < (count + 1) * uint32(sizeof(char16)))
  {
    if (out && wide.getSize() >= sizeof(char16))
      *out = 0;
    return;
  }
  char16* const start = out;
  for (uint32 i = 0; i < count;)
  {
    uint32 c = bytes[i];
    if (c < 0x80)
    {
      *out++ = char16(c);
      ++i;
      continue;
    }
    uint32 const length = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > count)
    {
      *out++ = char16(0xFFFD);
      ++i;
      continue;
    }
    c &= 0x7Fu >> length;
    for (uint32 k = 1; k < length; ++k)
      c = (c << 6) | (bytes[i + k] & 0x3Fu);
    i += length;
    // Four bytes make one character beyond 0xFFFF, two 16-bit units: never more units than bytes.
    if (c >= 0x10000)
    {
      c -= 0x10000;
      *out++ = char16(0xD800 + (c >> 10));
      *out++ = char16(0xDC00 + (c & 0x3FF));
    }
    else
      *out++ = char16(c);
  }
  *out = 0;
  wide.setFillSize(uint32(out - start) * uint32(sizeof(char16)));
}

// The two-character sequences backslash-n and backslash-t become a line feed and a tab, in place.
void Unescape(Buffer& wide)
{
  char16* text = wide.str16();
  uint32 const count = wide.getFill() / uint32(sizeof(char16));
  uint32 out = 0;
  for (uint32 i = 0; i < count; ++i)
  {
    if (text[i] == u'\\' && i + 1 < count && (text[i + 1] == u'n' || text[i + 1] == u't'))
    {
      text[out++] = text[i + 1] == u'n' ? u'\n' : u'\t';
      ++i;
    }
    else
      text[out++] = text[i];
  }
  text[out] = 0;
  wide.setFillSize(out * uint32(sizeof(char16)));
}

bool IsEmptyText(Buffer const& buffer)
{
  return buffer.getFill() == 0 || !buffer.ptr();
}
} // namespace

void TranslationXmlHandlerNew::startElement(INewXmlParser* parser, char8 const* name,
                                            char8 const** attributes)
{
  if (!name)
    return;
  if (m_state == kInString)
    m_text.setFillSize(0);
  if (std::strcmp(name, "LanguageTable") == 0)
    m_state = kInLanguageTable;
  else if (std::strcmp(name, "StringTable") == 0)
    m_state = kInStringTable;
  else if (std::strcmp(name, "language") == 0)
  {
    if (m_state != kInLanguageTable)
    {
      parser->stop();
      return;
    }
    char8 const* code = Attribute(attributes, "key");
    if (!code)
      parser->stop();
    m_key.setFillSize(0);
    if (code)
      m_key.put(code, uint32(std::strlen(code)));
    m_key.put(char16(0));
    m_state = kInLanguage;
  }
  else if (std::strcmp(name, "String") == 0)
  {
    if (m_state != kInStringTable)
    {
      parser->stop();
      return;
    }
    if (char8 const* key = Attribute(attributes, "Key"))
    {
      DecodeUtf8(reinterpret_cast<uint8_t const*>(key), uint32(std::strlen(key)), m_key);
      Unescape(m_key);
      m_key.put(char16(0));
      m_key.setFillSize(m_key.getFill() - uint32(sizeof(char16)));
    }
    m_state = kInString;
  }
}

void TranslationXmlHandlerNew::characterData(INewXmlParser*, char8 const* text, int32 length)
{
  if ((m_state == kInLanguage || m_state == kInString) && text && length > 0)
    m_text.put(text, uint32(length));
}

void TranslationXmlHandlerNew::endElement(INewXmlParser* parser, char8 const* name)
{
  if (name && std::strcmp(name, "String") == 0)
    m_state = kInStringTable;
  else if (name)
  {
    if (!IsEmptyText(m_text))
      DecodeUtf8(m_text.bytes(), m_text.getFill(), m_text16);
    switch (m_state)
    {
    case kInLanguageTable:
    case kInStringTable:
      m_state = kOutside;
      break;
    case kInLanguage:
      if (std::strcmp(name, "language") != 0)
      {
        parser->stop();
        break;
      }
      if (m_receiver && m_registerLanguages && m_key.ptr() && m_key.str8()[0] && !IsEmptyText(m_text16))
        m_receiver->addLanguage(m_key.str8(), m_text16.str16());
      m_state = kInLanguageTable;
      break;
    case kInString:
      if (m_receiver && m_key.ptr() && m_key.str16()[0] && !IsEmptyText(m_text16))
      {
        Unescape(m_text16);
        if (m_receiver->addString(m_key.str16(), name, m_text16.str16()) ==
            ITranslationReceiver::kStopParsing)
          parser->stop();
      }
      break;
    default:
      break;
    }
  }
  m_text.setFillSize(0);
  m_text16.setFillSize(0);
}
} // namespace Tolvarine
